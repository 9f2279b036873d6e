#include "texmf/tree_changes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/error.h"
#include "common/output_file.h"
#include "common/small_file.h"
#include "common/file_copy.h"
#include "texmf/texmf_paths.h"
#include "texmf/tree_folder.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

// Changes are queued as Add or Remove, and Apply turns an Add into Replace when the target exists,
// because undoing differs: an added file is deleted, a replaced one gets its old file back. Folder
// and Done occur only in journal lines.
enum class Kind { Add, Replace, Remove, Folder, Done };

struct JournalLine {
    Kind kind;
    fs::path path;  // inside the tree
};

namespace {

const std::string kTreeContext = "Cannot write to the TEXMF tree";

// A step of a change of the tree that failed, told as the tree's ("Cannot write to the TEXMF tree:
// cannot create F: Permission denied"). Any other error met while the tree changes gets the same
// context once, where the change is made (TreeChanges::Apply).
class TreeError : public RastrumError {
public:
    explicit TreeError(const RastrumError& step) : RastrumError(step.InContext(kTreeContext, ErrorKind::Io)) {}
};

// "<what> <path>: <the system's reason for errno>", told as the tree's.
TreeError TreeStepFailure(const std::string& what, const fs::path& path, int error) {
    return TreeError(RastrumError::AboutFile(what, path.string(), std::strerror(error)));
}

constexpr const char* kJournalName = "rastrum.journal";

fs::path JournalFolder() { return FontMapPath("").parent_path(); }  // relative to the tree
fs::path JournalPath(const fs::path& tree) { return tree / JournalFolder() / kJournalName; }

// Pieces appended one by one: g++ 12 at -O3 sees a false overlap in a sum of a literal and strings.
std::string KeptName(const std::string& name) {
    std::string kept = ".";
    kept += name;
    kept += ".rastrum-old";
    return kept;
}

bool Exists(const fs::path& path) {
    struct stat status {};
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

// The temporary files OutputFile leaves beside `name` when killed.
std::vector<std::string> TemporariesOf(const TreeFolder& folder, const std::string& name) {
    std::vector<std::string> temporaries;
    for (const std::string& entry : folder.Names())
        if (IsTemporaryNameOf(entry, name) && folder.What(entry) == TreeFolder::Entry::File) temporaries.push_back(entry);
    return temporaries;
}

void RemoveTemporariesOf(const TreeFolder& folder, const std::string& name) {
    for (const std::string& temporary : TemporariesOf(folder, name)) folder.Unlink(temporary);
}

const char* KindWord(Kind kind) {
    switch (kind) {
        case Kind::Add: return "add";
        case Kind::Replace: return "replace";
        case Kind::Remove: return "remove";
        case Kind::Folder: return "folder";
        case Kind::Done: return "done";
    }
    return "";
}

[[noreturn]] void RefuseJournal(const fs::path& journal, const std::string& why) {
    throw RastrumError("The journal " + journal.string() + " of an unfinished install is not one Rastrum wrote: " + why +
                           "; nothing in the tree is changed",
                       {}, ErrorKind::UnsafeTree);
}

// A path as a journal line gives it: parts between single "/", none "." or "..", not absolute.
bool IsPlainRelative(const std::string& text) {
    if (text.empty() || text.front() == '/' || text.back() == '/') return false;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t slash = text.find('/', begin);
        const std::string_view part = std::string_view(text).substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        begin = slash + 1;
    }
}

bool HasControlCharacter(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// One line of a journal; raises (RefuseJournal) unless it is a comment or a line Rastrum writes,
// naming only what an install may change (texmf_paths.h).
std::optional<JournalLine> ParseJournalLine(const std::string& line, const fs::path& journal, int number) {
    const auto refuse = [&](const std::string& why) { RefuseJournal(journal, "line " + std::to_string(number) + " " + why); };
    if (HasControlCharacter(line)) refuse("holds a control character");
    if (line.starts_with("#")) return std::nullopt;
    if (line == KindWord(Kind::Done)) return JournalLine{Kind::Done, {}};
    const std::size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    const std::string path = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    for (Kind kind : {Kind::Add, Kind::Replace, Kind::Remove, Kind::Folder}) {
        if (word != KindWord(kind)) continue;
        if (!IsPlainRelative(path)) refuse("names no path inside the tree (\"" + line + "\")");
        const bool allowed = kind == Kind::Folder ? IsRastrumFolder(path) : IsRastrumFile(path);
        if (!allowed) refuse("names " + path + ", which is not a file of Rastrum's");
        return JournalLine{kind, path};
    }
    RefuseJournal(journal, "line " + std::to_string(number) + " is not a step of an install (\"" + line + "\")");
}

std::vector<JournalLine> ParseJournal(const std::string& text, const fs::path& journal) {
    std::vector<JournalLine> lines;
    std::size_t begin = 0;
    for (int number = 1; begin < text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        if (std::optional<JournalLine> line = ParseJournalLine(text.substr(begin, end - begin), journal, number))
            lines.push_back(std::move(*line));
        begin = end + 1;
    }
    return lines;
}

// The journal in `folder`, read as the maps are: a regular file only, without waiting, no larger
// than kMaxJournalBytes.
std::vector<JournalLine> ReadJournal(const TreeFolder& folder) {
    const fs::path journal = folder.Path() / kJournalName;
    const SmallFile file = ReadSmallFileAt(folder.Descriptor(), kJournalName, kMaxJournalBytes, false);
    switch (file.result) {
        case SmallFile::Result::Read: return ParseJournal(file.content, journal);
        case SmallFile::Result::Missing: return {};
        case SmallFile::Result::TooLarge:
            RefuseJournal(journal, "it is larger than " + std::to_string(kMaxJournalBytes >> 20) + " MiB");
        case SmallFile::Result::Unreadable: break;
    }
    if (file.notRegularFile) RefuseJournal(journal, "it is " + file.failure);
    throw RastrumError("Cannot read " + journal.string() + ": " + file.failure, {}, ErrorKind::Io);
}

// Where a line's path lies: its folder, reached without a link, and its name there. Nothing when
// a folder of it is missing; raises RastrumError (UnsafeTree) when one is a link.
struct Place {
    TreeFolder folder;
    std::string name;
};

std::optional<Place> PlaceOf(const TreeFolder& root, const fs::path& relative) {
    std::optional<TreeFolder> folder = root.Below(relative.parent_path());
    if (!folder) return std::nullopt;
    return Place{std::move(*folder), relative.filename().string()};
}

std::optional<Place> PlaceOrNothing(const TreeFolder& root, const fs::path& relative) noexcept {
    try {
        return PlaceOf(root, relative);
    } catch (...) {
        return std::nullopt;  // through a link: nothing is changed there
    }
}

// Raises RefuseJournal when a line's path leads through a link: then no line is acted on.
void CheckReachable(const TreeFolder& root, const std::vector<JournalLine>& lines, const fs::path& journal) {
    for (const JournalLine& line : lines) {
        try {
            PlaceOf(root, line.path);
        } catch (const RastrumError& error) {
            if (error.Kind() != ErrorKind::UnsafeTree) throw;
            RefuseJournal(journal, std::string(KindWord(line.kind)) + " " + line.path.string() + " leads through a symbolic link");
        }
    }
}

void RemoveJournal(const TreeFolder& root) noexcept {
    if (const std::optional<Place> journal = PlaceOrNothing(root, JournalFolder() / kJournalName))
        journal->folder.Unlink(journal->name);
}

// Whether a removal failed for another reason than that the file or folder is gone already, or
// (a folder) not empty.
bool FailedToRemove(bool removed) { return !removed && errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST; }

// The install is done: the old files go, the folders emptied by removals, the journal last. When a
// removal fails, the journal stays, so that the next run finishes the work.
void FinishLines(const TreeFolder& root, const std::vector<JournalLine>& lines) noexcept {
    bool finished = true;
    for (const JournalLine& line : lines) {
        if (line.kind != Kind::Replace && line.kind != Kind::Remove) continue;
        if (const std::optional<Place> target = PlaceOrNothing(root, line.path))
            if (FailedToRemove(target->folder.Unlink(KeptName(target->name)))) finished = false;
        if (line.kind != Kind::Remove) continue;
        // The folders emptied go (also those a run killed midway emptied), up to Rastrum's own
        // folders, which stay.
        for (fs::path folder = line.path.parent_path(); IsRastrumFile(folder); folder = folder.parent_path())
            if (const std::optional<Place> place = PlaceOrNothing(root, folder))
                if (FailedToRemove(place->folder.RemoveEmptyFolder(place->name))) finished = false;
    }
    if (finished) RemoveJournal(root);
}

// Puts back what the lines name: new files go, old ones come back, folders made go when empty,
// the journal last. Safe to repeat: each step looks at what is there.
void UndoLines(const TreeFolder& root, const std::vector<JournalLine>& lines) noexcept {
    std::vector<fs::path> folders;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->kind == Kind::Folder) folders.push_back(line->path);
        if (line->kind == Kind::Folder || line->kind == Kind::Done) continue;
        const std::optional<Place> target = PlaceOrNothing(root, line->path);
        if (!target) continue;
        if (line->kind == Kind::Add) target->folder.Unlink(target->name);
        else if (target->folder.Has(KeptName(target->name))) target->folder.Rename(KeptName(target->name), target->name);
        RemoveTemporariesOf(target->folder, target->name);
    }
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return a.string().size() > b.string().size();
    });
    RemoveJournal(root);  // the files are back: the folders made for the journal go too
    for (const fs::path& folder : folders)
        if (const std::optional<Place> place = PlaceOrNothing(root, folder)) place->folder.RemoveEmptyFolder(place->name);
}

void UndoLines(const fs::path& tree, const std::vector<JournalLine>& lines) noexcept {
    if (const std::optional<TreeFolder> root = TreeFolder::Root(tree)) UndoLines(*root, lines);
}

// The folders of `folder` that are missing, the outermost first.
std::vector<fs::path> MissingFoldersOf(const fs::path& folder) {
    std::vector<fs::path> missing;
    // Climbs until something exists, or until the root or the start of a relative path. A link
    // counts as existing and ends the climb, where MissingFolders would raise an error.
    for (fs::path at = folder; !at.empty() && !Exists(at) && at != at.parent_path(); at = at.parent_path())
        missing.insert(missing.begin(), at);
    return missing;
}

// The folders between `tree` and `folder` (both included but the tree) that are missing, the
// outermost first; raises RastrumError when one of them is a link or not a folder.
std::vector<fs::path> MissingFolders(const fs::path& tree, const fs::path& folder) {
    std::vector<fs::path> missing;
    fs::path at = tree;
    for (const fs::path& part : folder.lexically_relative(tree)) {
        at /= part;
        struct stat status {};
        if (::lstat(at.c_str(), &status) != 0) {
            missing.push_back(at);
        } else if (S_ISLNK(status.st_mode)) {
            throw TreeError(RastrumError(at.string() + " is a symbolic link; Rastrum changes nothing through it"));
        } else if (!S_ISDIR(status.st_mode)) {
            throw TreeError(RastrumError(at.string() + " is not a folder"));
        }
    }
    return missing;
}

void MakeOneFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw TreeStepFailure("cannot create", folder, errno);
}

// The folder that holds `path` (a path under `tree`), reached from the tree's root without
// following a link; raises RastrumError when it is missing or a link is on the way.
TreeFolder FolderOf(const fs::path& tree, const fs::path& path) {
    const std::optional<TreeFolder> root = TreeFolder::Root(tree);
    std::optional<TreeFolder> folder = root ? root->Below(path.parent_path().lexically_relative(tree)) : std::nullopt;
    if (!folder) throw TreeStepFailure("cannot open", path.parent_path(), ENOENT);
    return std::move(*folder);
}

void MakeFolderInTree(const fs::path& tree, const fs::path& folder) {
    if (::mkdirat(FolderOf(tree, folder).Descriptor(), folder.filename().c_str(), 0777) != 0 && errno != EEXIST)
        throw TreeStepFailure("cannot create", folder, errno);
}

// Keeps the file at `target` under its hidden name beside it.
void KeepAside(const fs::path& tree, const fs::path& target) {
    const std::string name = target.filename().string();
    if (!FolderOf(tree, target).Rename(name, KeptName(name)))
        throw TreeStepFailure("cannot rename", target, errno);
}

// A file of the tree written whole or not at all, in its folder reached without a link.
std::unique_ptr<OutputFile> StagedFile(const fs::path& tree, const fs::path& target) {
    return std::make_unique<OutputFile>(FolderOf(tree, target).Descriptor(), target.filename().string(), target.string(),
                                        OutputFile::Durability::Synced);
}

// A link made in one step, in its folder reached without a link: nothing to stage, and nothing
// half-made to clean up.
void MakeLink(const fs::path& tree, const fs::path& linkTo, const fs::path& at) {
    if (::symlinkat(linkTo.c_str(), FolderOf(tree, at).Descriptor(), at.filename().c_str()) != 0)
        throw TreeStepFailure("cannot make the link", at, errno);
}

}  // namespace

TreeLock::TreeLock(const fs::path& tree) {
    for (;;) {
        std::error_code error;
        if (!fs::is_directory(tree, error)) {
            folderMade_ = fs::create_directories(tree, error) || folderMade_;
            if (error) throw TreeError(RastrumError::AboutFile("cannot create", tree.string(), error.message()));
        }
        descriptor_ = ::open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor_ < 0) throw TreeStepFailure("cannot open", tree, errno);
        while (::flock(descriptor_, LOCK_EX) != 0)
            if (errno != EINTR) throw RastrumError("Cannot lock " + tree.string() + ": " + std::strerror(errno));
        // The folder may have been removed while this waited (an install that made it failed):
        // then the lock is of a folder no one else sees.
        struct stat locked {}, now {};
        if (::fstat(descriptor_, &locked) == 0 && ::stat(tree.c_str(), &now) == 0 && locked.st_dev == now.st_dev &&
            locked.st_ino == now.st_ino)
            return;
        ::close(descriptor_);
    }
}

// Closing the descriptor releases the lock.
TreeLock::~TreeLock() { ::close(descriptor_); }

void RecoverUnfinishedInstall(const fs::path& tree) {
    const std::optional<TreeFolder> root = TreeFolder::Root(tree);
    if (!root) return;
    const std::optional<TreeFolder> folder = root->Below(JournalFolder());
    if (!folder) return;
    RemoveTemporariesOf(*folder, kJournalName);  // of a journal being written when the install was killed
    switch (folder->What(kJournalName)) {
        case TreeFolder::Entry::Missing: return;
        case TreeFolder::Entry::Link: folder->Unlink(kJournalName); return;
        default: break;
    }
    const std::vector<JournalLine> lines = ReadJournal(*folder);
    CheckReachable(*root, lines, folder->Path() / kJournalName);
    const bool done = std::any_of(lines.begin(), lines.end(), [](const JournalLine& line) { return line.kind == Kind::Done; });
    if (done) FinishLines(*root, lines);  // killed while it removed the old files
    else UndoLines(*root, lines);
}

bool HasJournal(const fs::path& tree) {
    const std::optional<TreeFolder> root = TreeFolder::Root(tree);
    if (!root) return false;
    try {
        const std::optional<TreeFolder> folder = root->Below(JournalFolder());
        // A journal being written when the install was killed counts: its temporary file goes.
        return folder && (folder->Has(kJournalName) || !TemporariesOf(*folder, kJournalName).empty());
    } catch (const RastrumError&) {
        return false;  // through a link: no install of Rastrum writes there
    }
}

struct TreeChanges::Change {
    Kind kind;
    fs::path target;
    fs::path from;  // empty: `text`
    std::string text;
    fs::path linkTo;  // not empty: the target is a symbolic link to it
    std::unique_ptr<OutputFile> staged;
};

TreeChanges::TreeChanges(fs::path tree) : tree_(std::move(tree)) {}

TreeChanges::~TreeChanges() {
    if (applied_) Undo();
}

void TreeChanges::Put(const fs::path& target, const fs::path& from) { changes_.push_back({Kind::Add, target, from, {}, {}, {}}); }

void TreeChanges::PutText(const fs::path& target, std::string text) {
    changes_.push_back({Kind::Add, target, {}, std::move(text), {}, {}});
}

void TreeChanges::PutLink(const fs::path& target, const fs::path& linkTo) {
    changes_.push_back({Kind::Add, target, {}, {}, linkTo, {}});
}

void TreeChanges::Remove(const fs::path& target) { changes_.push_back({Kind::Remove, target, {}, {}, {}, {}}); }

// The journal's lines rebuilt from memory, so that undoing in this process need not read the file.
// Only folders made so far are listed, while the journal names them ahead.
std::vector<JournalLine> TreeChanges::Lines() const {
    std::vector<JournalLine> lines;
    for (const fs::path& folder : foldersMade_) lines.push_back({Kind::Folder, folder.lexically_relative(tree_)});
    for (const Change& change : changes_) lines.push_back({change.kind, change.target.lexically_relative(tree_)});
    return lines;
}

void TreeChanges::Undo() noexcept {
    {
        const SignalCleanupHeld held;
        for (Change& change : changes_) change.staged.reset();
    }
    UndoFiles();
    undoneOnSignal_.reset();
}

// The staged files are left to their own clean-ups: on a signal this runs on the signal's thread
// while the install's thread may be writing them.
void TreeChanges::UndoFiles() noexcept {
    const SignalCleanupHeld held;
    UndoLines(tree_, Lines());
    applied_ = false;
}

void TreeChanges::WriteJournal(const std::vector<fs::path>& folders, bool done) {
    std::string text = "# An install into this tree that has not finished; the next one puts the tree back as it was,\n"
                       "# or, once it says done, removes the old files.\n";
    for (const fs::path& folder : folders) text += std::string(KindWord(Kind::Folder)) + " " + folder.lexically_relative(tree_).string() + "\n";
    for (const Change& change : changes_)
        text += std::string(KindWord(change.kind)) + " " + change.target.lexically_relative(tree_).string() + "\n";
    if (done) text += std::string(KindWord(Kind::Done)) + "\n";
    const std::unique_ptr<OutputFile> journal = StagedFile(tree_, JournalPath(tree_));
    journal->Write(text);
    journal->Commit();
}

void TreeChanges::Apply() {
    std::vector<fs::path> missing = MissingFolders(tree_, JournalPath(tree_).parent_path());
    const std::size_t forJournal = missing.size();
    for (Change& change : changes_) {
        for (const fs::path& folder : MissingFolders(tree_, change.target.parent_path()))
            if (std::find(missing.begin(), missing.end(), folder) == missing.end()) missing.push_back(folder);
        const bool there = Exists(change.target);
        if (change.kind == Kind::Add && there) change.kind = Kind::Replace;
    }
    std::erase_if(changes_, [](const Change& change) { return change.kind == Kind::Remove && !Exists(change.target); });

    applied_ = true;
    undoneOnSignal_ = std::make_unique<OnSignal>([this] { UndoFiles(); });
    try {
        for (std::size_t i = 0; i < missing.size(); ++i) {
            if (i == forJournal) WriteJournal(missing);
            const SignalCleanupHeld held;
            MakeFolderInTree(tree_, missing[i]);
            foldersMade_.push_back(missing[i]);
        }
        if (forJournal == missing.size()) WriteJournal(missing);
        for (Change& change : changes_) {
            if (change.kind == Kind::Remove || !change.linkTo.empty()) continue;
            change.staged = StagedFile(tree_, change.target);
            if (change.from.empty()) change.staged->Write(change.text);
            else change.staged->Write(FileContent(change.from));
            change.staged->Finish();
        }
        for (Change& change : changes_) {
            const SignalCleanupHeld held;
            if (change.kind != Kind::Add) KeepAside(tree_, change.target);
            if (change.staged) change.staged->Commit();
            if (!change.linkTo.empty()) MakeLink(tree_, change.linkTo, change.target);
        }
    } catch (const TreeError&) {
        Undo();
        throw;
    } catch (const RastrumError& error) {
        Undo();
        throw TreeError(error);
    }
}

void TreeChanges::Done() {
    const SignalCleanupHeld held;  // a signal waits: the install is done once the journal says so
    try {
        WriteJournal(foldersMade_, true);
    } catch (const TreeError&) {
        Undo();
        throw;
    } catch (const RastrumError& error) {
        Undo();
        throw TreeError(error);
    }
    applied_ = false;
    undoneOnSignal_.reset();
    if (const std::optional<TreeFolder> root = TreeFolder::Root(tree_)) FinishLines(*root, Lines());
}

namespace {

bool Inside(const fs::path& tree, const fs::path& path) {
    const fs::path relative = path.lexically_relative(tree);
    return !relative.empty() && *relative.begin() != "..";
}

// Publishes `bytes` at `target`, written beside it and renamed, making the folders it needs; those
// folders go again when the file cannot be put there, also when a signal ends the process
// meanwhile. Inside `tree` each folder and the file are reached from the tree's root without
// following a link.
void PutInFoldersMade(const fs::path& tree, const std::vector<std::uint8_t>& bytes, const fs::path& target) {
    const bool inTree = Inside(tree, target);
    std::vector<fs::path> madeFolders;
    const auto removeMade = [&madeFolders]() noexcept {
        for (auto folder = madeFolders.rbegin(); folder != madeFolders.rend(); ++folder) ::rmdir(folder->c_str());
    };
    const OnSignal removedOnSignal([&] { removeMade(); });
    try {
        for (const fs::path& folder : inTree ? MissingFolders(tree, target.parent_path()) : MissingFoldersOf(target.parent_path())) {
            const SignalCleanupHeld held;
            if (inTree) MakeFolderInTree(tree, folder);
            else MakeOneFolder(folder);
            madeFolders.push_back(folder);
        }
        const std::unique_ptr<OutputFile> out =
            inTree ? StagedFile(tree, target) : std::make_unique<OutputFile>(target.string(), OutputFile::Durability::Synced);
        out->Write(bytes);
        out->Commit();
    } catch (const RastrumError&) {
        const SignalCleanupHeld held;
        removeMade();
        madeFolders.clear();
        throw;
    }
    const SignalCleanupHeld held;
    madeFolders.clear();  // filled: the folders stay
}

}  // namespace

bool PutMadeFile(const fs::path& tree, FontMapEntry entry, const fs::path& target,
                 const std::function<MadeFile(const FontMapEntry&)>& make) {
    for (;;) {
        if (Exists(target)) return false;
        const MadeFile made = make(entry);
        const TreeLock lock(tree);
        try {
            RecoverUnfinishedInstall(tree);
        } catch (const RastrumError& error) {
            // A tree this user cannot change: its journal is another user's to recover. A journal
            // refused leaves the tree as it is, with no file added either.
            if (error.Kind() == ErrorKind::UnsafeTree) throw;
        }
        const std::optional<FontMapEntry> now = FontMap::Read(FontMapPath(tree)).Find(entry.texName);
        if (!now) throw RastrumError("The font map of " + tree.string() + " no longer lists " + entry.texName);
        if (*now != entry) {
            entry = *now;  // an install replaced the font meanwhile
            continue;
        }
        if (Exists(target)) return false;
        PutInFoldersMade(tree, made.bytes, target);
        return true;
    }
}

}  // namespace rastrum::texmf
