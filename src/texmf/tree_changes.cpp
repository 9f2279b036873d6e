#include "texmf/tree_changes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/error.h"
#include "texmf/font_maker.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

enum class Kind { Add, Replace, Remove, Folder, Done };

struct JournalLine {
    Kind kind;
    fs::path path;  // inside the tree
};

namespace {

const std::string kTreeError = "Cannot write to the TEXMF tree: ";

fs::path JournalPath(const fs::path& tree) { return FontMapPath(tree).parent_path() / "rastrum.journal"; }

// Pieces appended one by one: g++ 12 at -O3 sees a false overlap in a sum of a literal and strings.
fs::path KeptPath(const fs::path& target) {
    std::string name = ".";
    name += target.filename().string();
    name += ".rastrum-old";
    return target.parent_path() / name;
}

bool Exists(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool IsLink(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// The temporary files OutputFile leaves beside `target` when killed: .NAME.XXXXXX.
void RemoveTemporariesOf(const fs::path& target) {
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += '.';
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) && !IsLink(entry.path()) &&
            !entry.is_directory(ignored))
            ::unlink(entry.path().c_str());
    }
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

// A path the journal may name: inside the tree, below its fonts folder or Rastrum's LaTeX folder
// (or one of the folders that lead to it), without "..".
bool InsideFonts(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return false;
    const fs::path latex = fs::path("tex") / "latex" / "rastrum";
    const std::string text = relative.generic_string();
    const bool inLatex = text == "tex" || text == "tex/latex" || text == latex.generic_string() ||
                         text.starts_with(latex.generic_string() + "/");
    if (*relative.begin() != "fonts" && !inLatex) return false;
    return std::none_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".." || part == "."; });
}

std::vector<JournalLine> ReadJournal(const fs::path& journal) {
    std::ifstream in(journal);
    if (!in) throw RastrumError("Cannot read " + journal.string() + ": " + std::strerror(errno));
    std::vector<JournalLine> lines;
    for (std::string line; std::getline(in, line);) {
        if (line == KindWord(Kind::Done)) lines.push_back({Kind::Done, {}});
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string word = line.substr(0, blank);
        const fs::path relative(line.substr(blank + 1));
        if (!InsideFonts(relative)) continue;
        for (Kind kind : {Kind::Add, Kind::Replace, Kind::Remove, Kind::Folder})
            if (word == KindWord(kind)) lines.push_back({kind, relative});
    }
    return lines;
}

// The install is done: the old files go, the folders emptied by removals, the journal last.
void FinishLines(const fs::path& tree, const std::vector<JournalLine>& lines) noexcept {
    for (const JournalLine& line : lines) {
        if (line.kind != Kind::Replace && line.kind != Kind::Remove) continue;
        const fs::path target = tree / line.path;
        ::unlink(KeptPath(target).c_str());
        if (line.kind == Kind::Remove) ::rmdir(target.parent_path().c_str());  // only when emptied
    }
    ::unlink(JournalPath(tree).c_str());
}

// Puts back what the lines name: new files go, old ones come back, folders made go when empty,
// the journal last. Safe to repeat: each step looks at what is there.
void UndoLines(const fs::path& tree, const std::vector<JournalLine>& lines) noexcept {
    std::vector<fs::path> folders;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const fs::path target = tree / line->path;
        switch (line->kind) {
            case Kind::Add:
                ::unlink(target.c_str());
                RemoveTemporariesOf(target);
                break;
            case Kind::Replace:
            case Kind::Remove:
                if (Exists(KeptPath(target))) ::rename(KeptPath(target).c_str(), target.c_str());
                RemoveTemporariesOf(target);
                break;
            case Kind::Folder: folders.push_back(target); break;
            case Kind::Done: break;
        }
    }
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return a.string().size() > b.string().size();
    });
    ::unlink(JournalPath(tree).c_str());  // the files are back: the folders made for the journal go too
    for (const fs::path& folder : folders) ::rmdir(folder.c_str());  // only when empty
}

// The folders of `folder` that are missing, the outermost first.
std::vector<fs::path> MissingFoldersOf(const fs::path& folder) {
    std::vector<fs::path> missing;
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
            throw RastrumError(kTreeError + at.string() + " is a symbolic link; Rastrum changes nothing through it");
        } else if (!S_ISDIR(status.st_mode)) {
            throw RastrumError(kTreeError + at.string() + " is not a folder");
        }
    }
    return missing;
}

void MakeOneFolder(const fs::path& folder) {
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        throw RastrumError(kTreeError + "cannot create " + folder.string() + ": " + std::strerror(errno));
}

void Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw RastrumError(kTreeError + "cannot rename " + from.string() + ": " + std::strerror(errno));
}

// A link made in one step: nothing to stage, and nothing half-made to clean up.
void MakeLink(const fs::path& linkTo, const fs::path& at) {
    if (::symlink(linkTo.c_str(), at.c_str()) != 0)
        throw RastrumError(kTreeError + "cannot make the link " + at.string() + ": " + std::strerror(errno));
}

}  // namespace

TreeLock::TreeLock(const fs::path& tree) {
    for (;;) {
        std::error_code error;
        if (!fs::is_directory(tree, error)) {
            folderMade_ = fs::create_directories(tree, error) || folderMade_;
            if (error) throw RastrumError(kTreeError + "cannot create " + tree.string() + ": " + error.message());
        }
        descriptor_ = ::open(tree.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor_ < 0) throw RastrumError(kTreeError + "cannot open " + tree.string() + ": " + std::strerror(errno));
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

TreeLock::~TreeLock() { ::close(descriptor_); }

void RecoverUnfinishedInstall(const fs::path& tree) {
    const fs::path journal = JournalPath(tree);
    RemoveTemporariesOf(journal);  // of a journal being written when the install was killed
    if (!Exists(journal)) return;
    if (IsLink(journal)) {
        ::unlink(journal.c_str());
        return;
    }
    const std::vector<JournalLine> lines = ReadJournal(journal);
    const bool done = std::any_of(lines.begin(), lines.end(), [](const JournalLine& line) { return line.kind == Kind::Done; });
    if (done) FinishLines(tree, lines);  // killed while it removed the old files
    else UndoLines(tree, lines);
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

std::vector<JournalLine> TreeChanges::Lines() const {
    std::vector<JournalLine> lines;
    for (const fs::path& folder : foldersMade_) lines.push_back({Kind::Folder, folder.lexically_relative(tree_)});
    for (const Change& change : changes_) lines.push_back({change.kind, change.target.lexically_relative(tree_)});
    return lines;
}

void TreeChanges::Undo() noexcept {
    UndoFiles();
    undoneOnSignal_.reset();
}

void TreeChanges::UndoFiles() noexcept {
    const SignalCleanupHeld held;
    for (Change& change : changes_) change.staged.reset();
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
    OutputFile journal(JournalPath(tree_).string(), OutputFile::Durability::Synced);
    journal.Write(text);
    journal.Commit();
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
            MakeOneFolder(missing[i]);
            foldersMade_.push_back(missing[i]);
        }
        if (forJournal == missing.size()) WriteJournal(missing);
        for (Change& change : changes_) {
            if (change.kind == Kind::Remove || !change.linkTo.empty()) continue;
            change.staged = std::make_unique<OutputFile>(change.target.string(), OutputFile::Durability::Synced);
            if (change.from.empty()) change.staged->Write(change.text);
            else change.staged->Write(FileContent(change.from));
            change.staged->Finish();
        }
        for (Change& change : changes_) {
            const SignalCleanupHeld held;
            if (change.kind != Kind::Add) Rename(change.target, KeptPath(change.target));
            if (change.staged) change.staged->Commit();
            if (!change.linkTo.empty()) MakeLink(change.linkTo, change.target);
        }
    } catch (const RastrumError& error) {
        Undo();
        const std::string text = error.what();
        throw RastrumError(text.starts_with(kTreeError) ? text : kTreeError + text, error.Detail(), ErrorKind::Io);
    }
}

void TreeChanges::Done() {
    const SignalCleanupHeld held;  // a signal waits: the install is done once the journal says so
    try {
        WriteJournal(foldersMade_, true);
    } catch (const RastrumError& error) {
        Undo();
        throw RastrumError(kTreeError + error.what(), error.Detail(), ErrorKind::Io);
    }
    applied_ = false;
    undoneOnSignal_.reset();
    FinishLines(tree_, Lines());
}

bool PutMadeFile(const fs::path& tree, FontMapEntry entry, const fs::path& target,
                 const std::function<MadeFile(const FontMapEntry&)>& make) {
    for (;;) {
        if (Exists(target)) return false;
        const MadeFile made = make(entry);
        const TreeLock lock(tree);
        try {
            RecoverUnfinishedInstall(tree);
        } catch (const RastrumError&) {
            // a tree this user cannot change: its journal is another user's to recover
        }
        const std::optional<FontMapEntry> now = FontMap::Read(FontMapPath(tree)).Find(entry.texName);
        if (!now) throw RastrumError("The font map of " + tree.string() + " no longer lists " + entry.texName);
        if (*now != entry) {
            entry = *now;  // an install replaced the font meanwhile
            continue;
        }
        if (Exists(target)) return false;
        std::vector<fs::path> madeFolders;
        try {
            for (const fs::path& folder : MissingFoldersOf(target.parent_path())) {
                MakeOneFolder(folder);
                madeFolders.push_back(folder);
            }
            PublishFile(made.file, target);
        } catch (const RastrumError&) {
            for (auto folder = madeFolders.rbegin(); folder != madeFolders.rend(); ++folder) ::rmdir(folder->c_str());
            throw;
        }
        return true;
    }
}

}  // namespace rastrum::texmf
