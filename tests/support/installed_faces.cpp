/*
 * Looks up font files through fontconfig by family, style and outline format, and words the reason
 * when a face is missing. The TrueType and CFF lookups share InstalledFileOfFormat, which loads a
 * configuration of its own for each lookup and tries one or two style names in turn through
 * FirstFile. Nothing is cached between lookups. The package names come from a fixed table and the
 * DejaVu rules, without asking the system.
 */
#include "support/installed_faces.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <utility>

namespace rastrum::testing {

namespace {

// Only casts: the pointer is good while the string lives unchanged.
const FcChar8* Text(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// Both parts count, so "DejaVu Serif Condensed" with "Bold" and "DejaVu Serif" with "Condensed
// Bold" are each taken as condensed. The match is case-sensitive.
bool NamesCondensed(const std::string& family, const std::string& style) {
    return (family + " " + style).find("Condensed") != std::string::npos;
}

// Empty counts as regular because the lookup tries Book and Regular for it; the two places must
// agree.
bool IsRegularStyle(const std::string& style) { return style.empty() || style == "Book" || style == "Regular"; }

// Lists the installed fonts that match every property of the pattern and takes the first.
// FcFontList does not substitute a similar font as FcFontMatch would, so an absent face gives
// nothing rather than another face's file.
std::optional<std::string> FirstFile(FcConfig* config, const std::string& family, const std::string& style,
                                     bool condensed, const std::string& format) {
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, Text(family));
    FcPatternAddString(pattern.get(), FC_STYLE, Text(style));
    FcPatternAddString(pattern.get(), FC_FONTFORMAT, Text(format));
    // "DejaVu Serif" "Bold" is also a style of the condensed faces, which list the family too.
    if (!condensed) FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    // Only the file property is asked for, so it is the only one that can be read from the
    // results.
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FILE, nullptr),
                                                                             FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> found(
        FcFontList(config, pattern.get(), objects.get()), FcFontSetDestroy);
    FcChar8* file = nullptr;
    if (!found || found->nfont == 0 || FcPatternGetString(found->fonts[0], FC_FILE, 0, &file) != FcResultMatch)
        return std::nullopt;
    // Copied because `file` points into the font set, which is freed on return.
    return std::string(reinterpret_cast<const char*>(file));
}

std::optional<std::string> InstalledFileOfFormat(const std::string& family, const std::string& style,
                                                 const std::string& format) {
    // A new configuration that belongs to this call, separate from fontconfig's current one, and
    // is released here.
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), FcConfigDestroy);
    if (!config) return std::nullopt;
    // Families differ in what they call their regular face: DejaVu says "Book", many others
    // "Regular". A style given by the caller is tried alone.
    const std::vector<std::string> styles = style.empty() ? std::vector<std::string>{"Book", "Regular"}
                                                          : std::vector<std::string>{style};
    // Condensed is judged from the caller's names, so the Book and Regular attempts share the same
    // width rule.
    for (const std::string& candidate : styles)
        if (auto file = FirstFile(config.get(), family, candidate, NamesCondensed(family, style), format)) return file;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> InstalledFaceFile(const std::string& family, const std::string& style) {
    return InstalledFileOfFormat(family, style, "TrueType");
}

std::optional<std::string> InstalledCffFaceFile(const std::string& family, const std::string& style) {
    return InstalledFileOfFormat(family, style, "CFF");
}

// fonts-dejavu-core holds the regular and bold faces of DejaVu Serif, Sans and Sans Mono;
// fonts-dejavu-extra every other DejaVu face (italic, oblique, condensed, light). The other
// families the tests use come each in a package of its own (Latin Modern's, an OpenType face with
// CFF outlines, with texlive-latex-base).
std::string DebianPackageOf(const std::string& family, const std::string& style) {
    static const std::map<std::string, std::string> kOthers = {
        {"Liberation Serif", "fonts-liberation2"}, {"Liberation Sans", "fonts-liberation2"},
        {"Liberation Mono", "fonts-liberation2"},  {"Carlito", "fonts-crosextra-carlito"},
        {"Lato", "fonts-lato"},                    {"Open Sans", "fonts-open-sans"},
        {"Latin Modern Roman", "fonts-lmodern"},
    };
    // These families are looked up without regard to style, before the DejaVu rules.
    if (const auto other = kOthers.find(family); other != kOthers.end()) return other->second;
    // rfind from position 0 is a prefix test; an unknown family ends here with an empty name.
    if (family.rfind("DejaVu ", 0) != 0) return "";
    // The family must match exactly: "DejaVu Sans" "Bold" is in core, while "DejaVu Sans"
    // "Oblique" and "DejaVu Sans Condensed" in any style are in extra.
    const bool coreFamily = family == "DejaVu Serif" || family == "DejaVu Sans" || family == "DejaVu Sans Mono";
    return coreFamily && (IsRegularStyle(style) || style == "Bold") ? "fonts-dejavu-core" : "fonts-dejavu-extra";
}

std::string MissingFaceReason(const std::string& family, const std::string& style) {
    const std::string package = DebianPackageOf(family, style);
    return family + (style.empty() ? "" : " " + style) + " is not installed" +
           (package.empty() ? "" : " (Debian: " + package + ")");
}

// Stops at the first missing face, and an empty list misses none. The lookup is the TrueType one,
// so a face installed only with CFF outlines is reported as missing.
std::optional<std::string> MissingFaces(const std::vector<FaceName>& faces) {
    for (const FaceName& face : faces)
        if (!InstalledFaceFile(face.family, face.style)) return MissingFaceReason(face.family, face.style);
    return std::nullopt;
}

// Members are initialized in the order the struct declares them, so `file` must stay declared
// after `family` and `style`, which its lookup reads.
InstalledFace::InstalledFace(std::string familyName, std::string styleName)
    : family(std::move(familyName)), style(std::move(styleName)), file(InstalledFaceFile(family, style).value_or("")) {}

}  // namespace rastrum::testing
