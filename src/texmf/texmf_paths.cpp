#include "texmf/texmf_paths.h"

#include <algorithm>

namespace rastrum::texmf {

namespace fs = std::filesystem;

fs::path TfmPath(const fs::path& tree, const std::string& name) {
    return tree / "fonts" / "tfm" / "rastrum" / name / (name + ".tfm");
}

fs::path PkFolder(const fs::path& tree, const std::string& name) {
    return tree / "fonts" / "pk" / "modeless" / "rastrum" / name;
}

fs::path PkPath(const fs::path& tree, const std::string& name, int dpi) {
    return PkFolder(tree, name) / ("dpi" + std::to_string(dpi)) / (name + ".pk");
}

fs::path FontMapPath(const fs::path& tree) { return tree / "fonts" / "map" / "rastrum" / "rastrum.map"; }

fs::path DvipsEncodingPath(const fs::path& tree, const std::string& name) {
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
    fs::path tree = map.lexically_normal();
    for (const char* expected : {"rastrum.map", "rastrum", "map", "fonts"}) {
        if (tree.filename() != expected) return std::nullopt;
        tree = tree.parent_path();
    }
    if (tree.empty()) return std::nullopt;
    return tree;
}

const std::vector<fs::path>& RastrumFolders() {
    static const std::vector<fs::path> folders = {
        "fonts/tfm/rastrum",       "fonts/pk/modeless/rastrum", "fonts/map/rastrum",         "tex/latex/rastrum",
        "fonts/enc/rastrum",       "fonts/map/pdftex/rastrum",  "fonts/map/dvipdfmx/rastrum", "fonts/truetype/rastrum",
    };
    return folders;
}

namespace {

// Whether `path` begins with every part of `prefix` (is `prefix` or lies below it).
bool StartsWith(const fs::path& path, const fs::path& prefix) {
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
    if (relative == kFileDatabaseName) return true;
    return std::any_of(RastrumFolders().begin(), RastrumFolders().end(),
                       [&](const fs::path& folder) { return Inside(relative, folder); });
}

bool IsRastrumFolder(const fs::path& relative) {
    if (relative.empty()) return false;
    return std::any_of(RastrumFolders().begin(), RastrumFolders().end(),
                       [&](const fs::path& folder) { return StartsWith(relative, folder) || StartsWith(folder, relative); });
}

}  // namespace rastrum::texmf
