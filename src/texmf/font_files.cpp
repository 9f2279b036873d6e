/*
 * Finds the files of one TeX font in a tree and hands them over for removal. RemoveFontFiles
 * gathers candidates by way of ResolutionFolders and ResolutionEntry and drops those IsFileOrLink
 * does not find, while PkResolutions answers which sizes are there.
 */
#include "texmf/font_files.h"

#include <algorithm>
#include <optional>

#include "texmf/face_record.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

std::vector<fs::path> ResolutionFolders(const fs::path& tree, const std::string& name) {
    std::vector<fs::path> folders;
    std::error_code ignored;
    for (const fs::directory_entry& folder : fs::directory_iterator(PkFolder(tree, name), ignored))
        folders.push_back(folder.path());
    // A directory gives no set order; this one is by text, so dpi1200 comes before dpi600.
    std::sort(folders.begin(), folders.end());
    return folders;
}

fs::path ResolutionEntry(const fs::path& folder, const std::string& name) {
    std::error_code ignored;
    return fs::is_symlink(folder, ignored) ? folder : folder / (name + ".pk");
}

std::vector<int> PkResolutions(const fs::path& tree, const std::string& name) {
    std::vector<int> resolutions;
    for (const fs::path& folder : ResolutionFolders(tree, name)) {
        const std::optional<int> dpi = ResolutionOfPkFolder(folder);
        std::error_code ignored;
        if (dpi && fs::is_regular_file(folder / (name + ".pk"), ignored)) resolutions.push_back(*dpi);
    }
    // Sorted again as numbers, which puts 600 before 1200.
    std::sort(resolutions.begin(), resolutions.end());
    return resolutions;
}

bool IsFileOrLink(const fs::path& path) {
    std::error_code ignored;
    // Looks at the link itself, so a link whose target is gone still counts and can be removed.
    const fs::file_status status = fs::symlink_status(path, ignored);
    return fs::is_regular_file(status) || fs::is_symlink(status);
}

std::vector<fs::path> RemoveFontFiles(TreeChanges& changes, const fs::path& tree, const std::string& name) {
    std::vector<fs::path> files = {TfmPath(tree, name), FaceRecordPath(tree, name)};
    for (const fs::path& folder : ResolutionFolders(tree, name)) files.push_back(ResolutionEntry(folder, name));
    files.push_back(DvipsEncodingPath(tree, name));
    files.push_back(OutlineEncodingPath(tree, name));
    // Done before `changes` hears of a file, so the list returned matches the removals asked for.
    std::erase_if(files, [](const fs::path& file) { return !IsFileOrLink(file); });
    for (const fs::path& file : files) changes.Remove(file);
    return files;
}

}  // namespace rastrum::texmf
