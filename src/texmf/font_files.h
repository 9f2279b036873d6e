#pragma once
// The files of one TeX font that an install puts into a tree (texmf_paths.h): its TFM file, a PK
// file per resolution, the record of the face it was made from (face_record.h), the encoding
// through which dvips names its glyphs, and for a font of a LaTeX family the layout of the face's
// outlines.
#include <filesystem>
#include <string>
#include <vector>

#include "texmf/tree_changes.h"

namespace rastrum::texmf {

// The dpiNNN folders of the font's PK files, as they lie (a link among them too).
std::vector<std::filesystem::path> ResolutionFolders(const std::filesystem::path& tree, const std::string& name);

// What goes when the resolution of `folder` goes: a linked folder itself, nothing being removed
// through it; else the font's PK file in it.
std::filesystem::path ResolutionEntry(const std::filesystem::path& folder, const std::string& name);

// The resolutions whose PK file is there, in increasing order.
std::vector<int> PkResolutions(const std::filesystem::path& tree, const std::string& name);

// Whether `path` is a file or a symbolic link, what an install makes and so what may be removed;
// never a folder.
bool IsFileOrLink(const std::filesystem::path& path);

// Every file of the font that is in the tree, each to go in `changes`; returns those files.
std::vector<std::filesystem::path> RemoveFontFiles(TreeChanges& changes, const std::filesystem::path& tree,
                                                   const std::string& name);

}  // namespace rastrum::texmf
