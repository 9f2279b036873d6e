/*
 * Holds the layout of Rastrum's files in a TEXMF tree in both directions: some functions build the
 * path of a file from a tree and a name, others take a path and tell the resolution, the tree or
 * whether it belongs to Rastrum. Both directions share the folder functions for TFM and PK files,
 * while the other folders are spelled out again in RastrumFolders, so a change to one of those
 * must be made in both places.
 */
#include "texmf/texmf_paths.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

// Rastrum's TFM and PK folders inside a tree's fonts/ folder.
const fs::path& TfmFolderInFonts() {
    static const fs::path folder = fs::path("tfm") / "rastrum";
    return folder;
}

const fs::path& PkFolderInFonts() {
    static const fs::path folder = fs::path("pk") / "modeless" / "rastrum";
    return folder;
}

constexpr std::string_view kResolutionPrefix = "dpi";

}  // namespace

fs::path TfmPathInFonts(const fs::path& fonts, const std::string& name) {
    return fonts / TfmFolderInFonts() / name / (name + ".tfm");
}

fs::path PkPathInFonts(const fs::path& fonts, const std::string& name, int dpi) {
    return fonts / PkFolderInFonts() / name / (std::string(kResolutionPrefix) + std::to_string(dpi)) / (name + ".pk");
}

std::optional<int> ResolutionOfPkFolder(const fs::path& folder) {
    const std::string name = folder.filename().string();
    if (!name.starts_with(kResolutionPrefix)) return std::nullopt;
    int dpi = 0;
    const char* end = name.data() + name.size();
    const auto [stop, error] = std::from_chars(name.data() + kResolutionPrefix.size(), end, dpi);
    // The number has to fill the rest of the name: "dpi600" gives 600, while "dpi", "dpi600x" and
    // a number too large for int give nothing.
    if (error != std::errc() || stop != end) return std::nullopt;
    return dpi;
}

fs::path TfmPath(const fs::path& tree, const std::string& name) { return TfmPathInFonts(tree / "fonts", name); }

fs::path PkFolder(const fs::path& tree, const std::string& name) { return tree / "fonts" / PkFolderInFonts() / name; }

fs::path PkPath(const fs::path& tree, const std::string& name, int dpi) { return PkPathInFonts(tree / "fonts", name, dpi); }

fs::path FontMapPath(const fs::path& tree) { return tree / "fonts" / "map" / "rastrum" / "rastrum.map"; }

fs::path DvipsEncodingPath(const fs::path& tree, const std::string& name) {
    // The prefix keeps this file apart from the one OutlineEncodingPath puts in the same folder.
    return tree / "fonts" / "enc" / "rastrum" / name / ("dvips-" + name + ".enc");
}

fs::path OutlineEncodingPath(const fs::path& tree, const std::string& name) {
    return tree / "fonts" / "enc" / "rastrum" / name / ("rastrum-" + name + ".enc");
}

fs::path PdftexMapPath(const fs::path& tree, const std::string& family) {
    return tree / "fonts" / "map" / "pdftex" / "rastrum" / ("rastrum-" + family + ".map");
}

fs::path DvipdfmxMapPath(const fs::path& tree, const std::string& family) {
    return tree / "fonts" / "map" / "dvipdfmx" / "rastrum" / ("rastrum-" + family + "-dvipdfmx.map");
}

fs::path FaceLinkFolder(const fs::path& tree, const std::string& family) {
    return tree / "fonts" / "truetype" / "rastrum" / family;
}

fs::path LatexFolder(const fs::path& tree) { return tree / "tex" / "latex" / "rastrum"; }

std::optional<fs::path> TreeOfFontMap(const fs::path& map) {
    // Normalised first, so that "." and ".." parts do not upset the comparison of names below.
    fs::path tree = map.lexically_normal();
    // Strips the known parts from the end upwards: /texmf/fonts/map/rastrum/rastrum.map leaves
    // /texmf.
    for (const char* expected : {"rastrum.map", "rastrum", "map", "fonts"}) {
        if (tree.filename() != expected) return std::nullopt;
        tree = tree.parent_path();
    }
    // A relative path that starts at "fonts" leaves no tree to name.
    if (tree.empty()) return std::nullopt;
    return tree;
}

// The folders below which files count as Rastrum's, relative to the tree. IsRastrumFile and
// IsRastrumFolder both judge by this list, so a new kind of file needs its folder here to be
// recognised.
const std::vector<fs::path>& RastrumFolders() {
    static const std::vector<fs::path> folders = {
        "fonts" / TfmFolderInFonts(), "fonts" / PkFolderInFonts(),  "fonts/map/rastrum",         "tex/latex/rastrum",
        "fonts/enc/rastrum",          "fonts/map/pdftex/rastrum",   "fonts/map/dvipdfmx/rastrum", "fonts/truetype/rastrum",
    };
    return folders;
}

namespace {

// Whether `path` begins with every part of `prefix` (is `prefix` or lies below it).
bool StartsWith(const fs::path& path, const fs::path& prefix) {
    // Compares whole parts, not characters: "fonts/pkx" does not begin with "fonts/pk". A path
    // shorter than the prefix fails.
    auto part = path.begin();
    for (const fs::path& wanted : prefix) {
        if (part == path.end() || *part != wanted) return false;
        ++part;
    }
    return true;
}

bool Inside(const fs::path& relative, const fs::path& folder) { return relative != folder && StartsWith(relative, folder); }

}  // namespace

bool IsRastrumFile(const fs::path& relative) {
    // The whole relative path is compared, so only the file database at the tree's root matches,
    // not one in a subfolder.
    if (relative == kFileDatabaseName) return true;
    return std::any_of(RastrumFolders().begin(), RastrumFolders().end(),
                       [&](const fs::path& folder) { return Inside(relative, folder); });
}

bool IsRastrumFolder(const fs::path& relative) {
    // An empty path is a prefix of every folder and would pass the test below.
    if (relative.empty()) return false;
    // Tested both ways, so that the parents count as well: "fonts" and "fonts/map" lead to
    // Rastrum's folders and "fonts/enc/rastrum/dvsr8" lies in one, while "fonts/map/dvips" does
    // neither.
    return std::any_of(RastrumFolders().begin(), RastrumFolders().end(),
                       [&](const fs::path& folder) { return StartsWith(relative, folder) || StartsWith(folder, relative); });
}

}  // namespace rastrum::texmf
