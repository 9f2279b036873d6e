#pragma once
// Changing a TEXMF tree so that the change is there whole or not at all, also when the process is
// killed or the disk is full midway, and so that installs and fonts made on demand in one tree
// take turns.
//
// Before its first change, an install writes a journal beside the font map,
// TREE/fonts/map/rastrum/rastrum.journal, naming every file it adds, replaces or removes and
// every folder it creates. A file replaced or removed is kept under a hidden name beside it
// (.NAME.rastrum-old) until the journal goes; removing the journal is the moment the install is
// done. A journal found under the tree's lock belongs to an install that did not finish: the next
// install or font made on demand puts the tree back as it was before that install began.
//
// Nothing is removed through a symbolic link: a link is removed itself, and no file is replaced
// or removed in a folder reached through a link inside the tree. Recovery reaches every file from
// the tree's root one folder at a time without following a link (tree_folder.h).
//
// A journal is trusted only as far as an install of Rastrum could have written it, whoever did:
// a regular file of at most kMaxJournalBytes, read without waiting, each line a comment ("#"),
// "done", or "add", "replace", "remove" or "folder" and a path inside the tree that names one of
// Rastrum's files or folders (texmf_paths.h), without control characters. A journal with any
// other line, or a line whose path leads through a link, is refused whole: the tree stays as it is.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/output_file.h"
#include "common/signal_cleanup.h"
#include "texmf/font_map.h"

namespace rastrum::texmf {

// The lock of a tree, held while it lives: one install or one font made on demand at a time looks
// at the tree and changes it. Makes the tree's folder when missing (FolderMade tells), so that it
// can be locked; raises RastrumError when it cannot.
class TreeLock {
public:
    explicit TreeLock(const std::filesystem::path& tree);
    ~TreeLock();
    TreeLock(const TreeLock&) = delete;
    TreeLock& operator=(const TreeLock&) = delete;

    bool FolderMade() const { return folderMade_; }

private:
    int descriptor_ = -1;
    bool folderMade_ = false;
};

// The largest journal read: far beyond the lines of any install (a LaTeX family of many fonts at
// many resolutions writes some hundred).
inline constexpr std::size_t kMaxJournalBytes = std::size_t{4} << 20;

// Puts the tree back as it was before an unfinished install (its journal); does nothing when there
// is none. Call under the tree's lock. Raises RastrumError when the journal cannot be read
// (ErrorKind::Io), and, changing nothing, when it is refused (ErrorKind::UnsafeTree: the text names
// the journal and the line).
void RecoverUnfinishedInstall(const std::filesystem::path& tree);

// Whether the tree holds a journal, or one being written when an install was killed, reached
// without a link (no install writes through one); makes nothing, takes no lock.
bool HasJournal(const std::filesystem::path& tree);

struct JournalLine;

// One install's (or uninstall's) changes to the tree, made by Apply under the tree's lock.
class TreeChanges {
public:
    explicit TreeChanges(std::filesystem::path tree);
    // Undoes what Apply did unless Done was called.
    ~TreeChanges();
    TreeChanges(const TreeChanges&) = delete;
    TreeChanges& operator=(const TreeChanges&) = delete;

    // `target` gets the content of the file `from`, or `text`.
    void Put(const std::filesystem::path& target, const std::filesystem::path& from);
    void PutText(const std::filesystem::path& target, std::string text);
    // `target` becomes a symbolic link to `linkTo`.
    void PutLink(const std::filesystem::path& target, const std::filesystem::path& linkTo);
    // `target` (a file, or a link itself) goes; nothing when there is none.
    void Remove(const std::filesystem::path& target);

    // Writes the journal, then every new file under a temporary name (synced), then moves the old
    // files aside and the new ones in place. Raises RastrumError ("Cannot write to the TEXMF tree:
    // ...") and puts the tree back as it was when any of it fails; a signal that ends the process
    // meanwhile does the same.
    void Apply();
    // The install is done: the old files go, and the folders emptied by removals up to Rastrum's
    // own folders (texmf_paths.h), then the journal. When one of them cannot be removed, the
    // journal stays, saying done, and the next run finishes the work.
    void Done();

private:
    struct Change;
    void WriteJournal(const std::vector<std::filesystem::path>& folders, bool done = false);
    std::vector<JournalLine> Lines() const;
    void Undo() noexcept;
    void UndoFiles() noexcept;  // leaves the clean-up registered: it may be running it

    std::filesystem::path tree_;
    std::vector<Change> changes_;
    std::vector<std::filesystem::path> foldersMade_;  // the outermost first
    bool applied_ = false;
    std::unique_ptr<OnSignal> undoneOnSignal_;
};

// The bytes of a file made on demand, written nowhere yet: they go to a temporary file beside the
// target, which is renamed over it.
struct MadeFile {
    std::vector<std::uint8_t> bytes;
};

// Puts the file that `make` makes from the font map line `entry` of the tree `tree` at `target`,
// unless a file is there already, taking turns with installs into the tree: `make` runs without
// the lock (fonts on demand are made side by side); its file goes in place under the lock, and
// only while the map still holds that line; when an install changed the line meanwhile, `make`
// runs again with the new one. The folders of `target` are made only when the file goes in.
// Returns whether it put the file (not when one was there). Raises RastrumError when the map no
// longer lists the font, the tree's journal is refused, or the file cannot be put in place. The
// folders it made go again when a signal ends the process before the file is in them.
bool PutMadeFile(const std::filesystem::path& tree, FontMapEntry entry, const std::filesystem::path& target,
                 const std::function<MadeFile(const FontMapEntry&)>& make);

}  // namespace rastrum::texmf
