#pragma once
// Where Rastrum's files lie in a TEXMF tree, after the TeX Directory Structure, so that kpathsea
// finds them in TEXMFHOME or any other tree as they stand:
//
//   TREE/fonts/tfm/rastrum/NAME/NAME.tfm
//   TREE/fonts/pk/modeless/rastrum/NAME/dpiNNN/NAME.pk
//   TREE/fonts/map/rastrum/rastrum.map
//   TREE/fonts/enc/rastrum/NAME/dvips-NAME.enc        the glyph names dvips gives a bitmap font
//   TREE/fonts/enc/rastrum/NAME/rastrum-NAME.enc      the layout of the face's outlines in NAME
//   TREE/fonts/map/pdftex/rastrum/rastrum-FAMILY.map  pdfTeX's map of a LaTeX family's outlines
//   TREE/fonts/map/dvipdfmx/rastrum/rastrum-FAMILY-dvipdfmx.map   and dvipdfmx's
//   TREE/fonts/truetype/rastrum/FAMILY/LINK.ttf       a face pdfTeX cannot find by its own name
//   TREE/tex/latex/rastrum/FAMILY/                    the family's .fd, .sty and CMap files
//
// The files that other TeX programs look up by name alone (encodings, maps, faces) carry
// "rastrum" in their names, so that none hides a file of TeX's own.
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
// The resolution a dpiNNN folder of PkFolder stands for; nothing for any other name.
std::optional<int> ResolutionOfPkFolder(const std::filesystem::path& folder);
// The same two files in a folder laid out as a tree's fonts/ folder: VARTEXFONTS, where a font
// made on demand goes for a user who can write neither its tree nor TEXMFVAR.
std::filesystem::path TfmPathInFonts(const std::filesystem::path& fonts, const std::string& name);
std::filesystem::path PkPathInFonts(const std::filesystem::path& fonts, const std::string& name, int dpi);
std::filesystem::path FontMapPath(const std::filesystem::path& tree);
std::filesystem::path DvipsEncodingPath(const std::filesystem::path& tree, const std::string& name);
std::filesystem::path OutlineEncodingPath(const std::filesystem::path& tree, const std::string& name);
std::filesystem::path PdftexMapPath(const std::filesystem::path& tree, const std::string& family);
std::filesystem::path DvipdfmxMapPath(const std::filesystem::path& tree, const std::string& family);
std::filesystem::path FaceLinkFolder(const std::filesystem::path& tree, const std::string& family);
std::filesystem::path LatexFolder(const std::filesystem::path& tree);  // holds a folder per family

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
