#pragma once
// A folder of a TEXMF tree reached from the tree's root one name at a time, each opened with
// O_NOFOLLOW | O_DIRECTORY from the one before, so that no symbolic link inside the tree (planted
// by whoever can write one of its folders) leads a change out of the folder it names. The
// changes are made through the folder's descriptor (unlinkat, renameat), never by a path again.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rastrum::texmf {

class TreeFolder {
public:
    // The tree's root as its path names it; nothing when it is not there or is no folder.
    static std::optional<TreeFolder> Root(const std::filesystem::path& tree);

    TreeFolder(TreeFolder&& other) noexcept;
    TreeFolder& operator=(TreeFolder&& other) noexcept;
    ~TreeFolder();

    // The folder `relative` below this one (empty: this one again). Nothing when a part of it is
    // missing; raises RastrumError (ErrorKind::UnsafeTree) when a part is a symbolic link or no
    // folder.
    std::optional<TreeFolder> Below(const std::filesystem::path& relative) const;

    // What `name` in this folder is, without following a link.
    enum class Entry { Missing, File, Folder, Link, Other };
    Entry What(const std::string& name) const;
    bool Has(const std::string& name) const { return What(name) != Entry::Missing; }
    // The names in the folder, "." and ".." left out.
    std::vector<std::string> Names() const;

    // Each true when done: a file or a link itself goes; a file renamed within this folder; a
    // folder that is empty goes.
    bool Unlink(const std::string& name) const;
    bool Rename(const std::string& from, const std::string& to) const;
    bool RemoveEmptyFolder(const std::string& name) const;

    int Descriptor() const { return descriptor_; }
    // The folder's path, for messages.
    const std::filesystem::path& Path() const { return path_; }

private:
    TreeFolder(int descriptor, std::filesystem::path path) : descriptor_(descriptor), path_(std::move(path)) {}

    int descriptor_ = -1;
    std::filesystem::path path_;
};

}  // namespace rastrum::texmf
