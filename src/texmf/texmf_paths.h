#pragma once
// Where Rastrum's files lie in a TEXMF tree, after the TeX Directory Structure, so that kpathsea
// finds them in TEXMFHOME or any other tree as they stand:
//
//   TREE/fonts/tfm/rastrum/NAME/NAME.tfm
//   TREE/fonts/pk/modeless/rastrum/NAME/dpiNNN/NAME.pk
//   TREE/fonts/map/rastrum/rastrum.map
//
// An install changes nothing outside the folders of RastrumFolders() and the tree's ls-R file.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rastrum::texmf {

std::filesystem::path TfmPath(const std::filesystem::path& tree, const std::string& name);
std::filesystem::path PkFolder(const std::filesystem::path& tree, const std::string& name);  // holds the dpiNNN folders
std::filesystem::path PkPath(const std::filesystem::path& tree, const std::string& name, int dpi);
std::filesystem::path FontMapPath(const std::filesystem::path& tree);

// The tree that holds a font map found by kpathsea; nothing when the map does not lie where
// Rastrum puts its maps.
std::optional<std::filesystem::path> TreeOfFontMap(const std::filesystem::path& map);

// The folders, relative to a tree, whose files are Rastrum's own: an install makes, replaces and
// removes files only inside them (and its hidden names beside those files, which lie there too):
//   fonts/tfm/rastrum/  fonts/pk/modeless/rastrum/  fonts/map/rastrum/  tex/latex/rastrum/
//   fonts/enc/rastrum/  fonts/map/pdftex/rastrum/  fonts/map/dvipdfmx/rastrum/
//   fonts/truetype/rastrum/
const std::vector<std::filesystem::path>& RastrumFolders();

// The tree's file database, which installs may rewrite: ls-R at the root.
inline constexpr const char* kFileDatabaseName = "ls-R";

// Whether `relative` (a path inside a tree, without "." or "..") names a file an install may
// make, replace or remove: one inside a folder of RastrumFolders(), or ls-R at the root.
bool IsRastrumFile(const std::filesystem::path& relative);
// Whether `relative` names a folder an install may make (and remove when it is empty again): a
// folder of RastrumFolders(), one on the way to it (fonts, fonts/map), or one inside it.
bool IsRastrumFolder(const std::filesystem::path& relative);

}  // namespace rastrum::texmf
