/*
 * Walks down from an open folder descriptor one path part at a time and does listing, deleting and
 * renaming relative to the descriptor it ends at. Every TreeFolder owns one descriptor, closed by
 * its destructor and handed over by a move, which leaves -1 behind. Root gives the first folder
 * and Below derives further ones from it. The stored path grows alongside the descriptor but
 * serves error messages, not file access.
 */
#include "texmf/tree_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/error.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

[[noreturn]] void Unsafe(const fs::path& at, const std::string& what) {
    throw RastrumError("Cannot change the TEXMF tree through " + at.string() + ": it is " + what, {}, ErrorKind::UnsafeTree);
}

}  // namespace

// Opened without O_NOFOLLOW, unlike the parts in Below, so the tree's own path may be or contain a
// symbolic link.
std::optional<TreeFolder> TreeFolder::Root(const fs::path& tree) {
    const int descriptor = ::open(tree.c_str(), kFolderFlags);
    if (descriptor < 0) return std::nullopt;
    return TreeFolder(descriptor, tree);
}

TreeFolder::TreeFolder(TreeFolder&& other) noexcept : descriptor_(other.descriptor_), path_(std::move(other.path_)) {
    other.descriptor_ = -1;
}

TreeFolder& TreeFolder::operator=(TreeFolder&& other) noexcept {
    // Without this test a self-assignment would close the descriptor and then lose it as -1.
    if (this != &other) {
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = other.descriptor_;
        path_ = std::move(other.path_);
        other.descriptor_ = -1;
    }
    return *this;
}

TreeFolder::~TreeFolder() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<TreeFolder> TreeFolder::Below(const fs::path& relative) const {
    // The walk starts from a duplicate, so this folder keeps its own descriptor, and an empty
    // `relative` simply returns the duplicate.
    TreeFolder at(::dup(descriptor_), path_);
    if (at.descriptor_ < 0) return std::nullopt;
    for (const fs::path& part : relative) {
        // A trailing slash gives an empty last part: "fonts/tfm/" yields "fonts", "tfm" and "".
        if (part.empty()) continue;
        const fs::path next = at.path_ / part;
        const int descriptor = ::openat(at.descriptor_, part.c_str(), kFolderFlags | O_NOFOLLOW);
        if (descriptor < 0) {
            const int error = errno;
            if (error == ENOENT) return std::nullopt;
            // The error number alone does not tell a link from a plain file here, so the entry
            // itself is looked at. Unsafe never returns, hence no breaks.
            switch (at.What(part.string())) {
                case Entry::Link: Unsafe(next, "a symbolic link");
                case Entry::Missing: return std::nullopt;
                case Entry::Folder: return std::nullopt;  // one this user cannot open: nothing to change there
                default: Unsafe(next, "not a folder");
            }
        }
        // The move assignment closes the parent's descriptor, which is no longer needed once
        // openat has used it.
        at = TreeFolder(descriptor, next);
    }
    return at;
}

TreeFolder::Entry TreeFolder::What(const std::string& name) const {
    struct stat status {};
    // Any failure of fstatat counts as Missing, not just an absent name.
    if (::fstatat(descriptor_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return Entry::Missing;
    if (S_ISLNK(status.st_mode)) return Entry::Link;
    if (S_ISDIR(status.st_mode)) return Entry::Folder;
    if (S_ISREG(status.st_mode)) return Entry::File;
    return Entry::Other;
}

std::vector<std::string> TreeFolder::Names() const {
    std::vector<std::string> names;
    // Opening "." afresh gives the listing its own read position and a descriptor that closedir
    // can close, leaving descriptor_ open. A dup would share the position, so a second listing
    // could start at the end.
    const int descriptor = ::openat(descriptor_, ".", kFolderFlags);
    if (descriptor < 0) return names;
    DIR* folder = ::fdopendir(descriptor);
    if (folder == nullptr) {
        ::close(descriptor);
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
    return names;
}

// With flags 0 unlinkat refuses a folder; RemoveEmptyFolder passes AT_REMOVEDIR for that.
bool TreeFolder::Unlink(const std::string& name) const { return ::unlinkat(descriptor_, name.c_str(), 0) == 0; }

bool TreeFolder::Rename(const std::string& from, const std::string& to) const {
    return ::renameat(descriptor_, from.c_str(), descriptor_, to.c_str()) == 0;
}

bool TreeFolder::RemoveEmptyFolder(const std::string& name) const {
    return ::unlinkat(descriptor_, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace rastrum::texmf
