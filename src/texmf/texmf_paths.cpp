#include "texmf/texmf_paths.h"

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

}  // namespace rastrum::texmf
