#pragma once
// Where Rastrum's files lie in a TEXMF tree, after the TeX Directory Structure, so that kpathsea
// finds them in TEXMFHOME or any other tree as they stand:
//
//   TREE/fonts/tfm/rastrum/NAME/NAME.tfm
//   TREE/fonts/pk/modeless/rastrum/NAME/dpiNNN/NAME.pk
//   TREE/fonts/map/rastrum/rastrum.map
#include <filesystem>
#include <optional>
#include <string>

namespace rastrum::texmf {

std::filesystem::path TfmPath(const std::filesystem::path& tree, const std::string& name);
std::filesystem::path PkFolder(const std::filesystem::path& tree, const std::string& name);  // holds the dpiNNN folders
std::filesystem::path PkPath(const std::filesystem::path& tree, const std::string& name, int dpi);
std::filesystem::path FontMapPath(const std::filesystem::path& tree);

// The tree that holds a font map found by kpathsea; nothing when the map does not lie where
// Rastrum puts its maps.
std::optional<std::filesystem::path> TreeOfFontMap(const std::filesystem::path& map);

}  // namespace rastrum::texmf
