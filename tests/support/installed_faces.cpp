#include "support/installed_faces.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <vector>

namespace rastrum::testing {

namespace {

const FcChar8* Text(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

std::optional<std::string> FirstFile(FcConfig* config, const std::string& family, const std::string& style) {
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, Text(family));
    FcPatternAddString(pattern.get(), FC_STYLE, Text(style));
    FcPatternAddString(pattern.get(), FC_FONTFORMAT, Text("TrueType"));
    FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);  // not the condensed faces of the family
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FILE, nullptr),
                                                                             FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> found(
        FcFontList(config, pattern.get(), objects.get()), FcFontSetDestroy);
    FcChar8* file = nullptr;
    if (!found || found->nfont == 0 || FcPatternGetString(found->fonts[0], FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(file));
}

}  // namespace

std::optional<std::string> InstalledFaceFile(const std::string& family, const std::string& style) {
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    if (!config) return std::nullopt;
    const std::vector<std::string> styles = style.empty() ? std::vector<std::string>{"Book", "Regular"}
                                                          : std::vector<std::string>{style};
    for (const std::string& candidate : styles)
        if (auto file = FirstFile(config.get(), family, candidate)) return file;
    return std::nullopt;
}

std::string MissingFaceReason(const std::string& family, const std::string& style) {
    return family + (style.empty() ? "" : " " + style) + " is not installed (Debian: fonts-dejavu-core)";
}

}  // namespace rastrum::testing
