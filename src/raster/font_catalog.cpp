/*
 * Answers lookups by asking fontconfig anew for its TrueType faces, copying them into ListedFace
 * records, and choosing or sorting among those; no list is kept between calls. A family and style
 * go through FindFaceEntry, which gathers candidates, takes the least by a key and lets EntryOf
 * restore the face's own spelling. The functions after the class take a face by file or by family
 * and turn an absent one into a RastrumError. The configuration loaded by the constructor belongs
 * to that catalog alone until its destructor.
 */
#include "raster/font_catalog.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

#include "common/error.h"
#include "raster/face_file.h"
#include "raster/fontconfig_handles.h"
#include "raster/render_context.h"

namespace rastrum {
namespace {

// One face as listed: all its family and style names (paired by position, as fontconfig pairs
// them by language), file, index and the properties that pick a family's regular face.
struct ListedFace {
    std::vector<std::string> families;
    std::vector<std::string> styles;
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
    int spacing = FC_PROPORTIONAL;
};

// Counts up until fontconfig reports no value at that position, so an absent property gives an
// empty vector. The strings belong to the pattern and are copied here, since the font set is freed
// when ListTrueType returns.
std::vector<std::string> Strings(FcPattern* pattern, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
        values.emplace_back(reinterpret_cast<const char*>(value));
    return values;
}

int Integer(FcPattern* pattern, const char* object, int fallback) {
    int value = fallback;
    // The result can go unread: fontconfig writes `value` on a match alone, so otherwise the
    // fallback stands.
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

bool IsVariableBase(FcPattern* pattern) {
    FcBool variable = FcFalse;
    return FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch && variable;
}

std::vector<ListedFace> ListTrueType(FcConfig* config) {
    FontconfigPattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
    // Names the properties the listed patterns carry. One left out here would read as absent below
    // and silently take its fallback. The null pointer ends the argument list.
    FontconfigObjectSet objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                         FC_SPACING, FC_VARIABLE, FC_FONTFORMAT, nullptr));
    FontconfigFontSet fonts(FcFontList(config, pattern.get(), objects.get()));
    std::vector<ListedFace> faces;
    if (!fonts) return faces;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        // A variable font is listed once as a whole and once per named instance; the instances
        // are the faces.
        if (IsVariableBase(font)) continue;
        ListedFace face;
        face.families = Strings(font, FC_FAMILY);
        face.styles = Strings(font, FC_STYLE);
        const std::vector<std::string> files = Strings(font, FC_FILE);
        // A face without a family cannot be asked for and one without a file cannot be opened.
        // ListTrueTypeFaces relies on this when it takes families.front().
        if (face.families.empty() || files.empty()) continue;
        face.file = files.front();
        face.index = Integer(font, FC_INDEX, 0);
        // The fallbacks are the regular values, so a face that leaves a property out is at
        // distance 0 from regular in RegularityKey.
        face.weight = Integer(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
        face.slant = Integer(font, FC_SLANT, FC_SLANT_ROMAN);
        face.width = Integer(font, FC_WIDTH, FC_WIDTH_NORMAL);
        face.spacing = Integer(font, FC_SPACING, FC_PROPORTIONAL);
        faces.push_back(std::move(face));
    }
    return faces;
}

int CompareIgnoringCase(const std::string& a, const std::string& b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(a.c_str()),
                              reinterpret_cast<const FcChar8*>(b.c_str()));
}

bool SameName(const std::string& a, const std::string& b) { return CompareIgnoringCase(a, b) == 0; }

// Whether the face carries `family` with `style` at the same position; an empty style matches
// every position that carries the family.
bool HasFamilyAndStyle(const ListedFace& face, const std::string& family, const std::string& style) {
    for (std::size_t i = 0; i < face.families.size(); ++i) {
        if (!SameName(face.families[i], family)) continue;
        if (style.empty()) return true;
        // A face can have fewer styles than families; a family past the last style then matches
        // with an empty style only.
        if (i < face.styles.size() && SameName(face.styles[i], style)) return true;
    }
    return false;
}

bool HasFamily(const ListedFace& face, const std::string& family) {
    return HasFamilyAndStyle(face, family, "");
}

bool HasStyle(const ListedFace& face, const std::string& style) {
    return std::any_of(face.styles.begin(), face.styles.end(),
                       [&](const std::string& name) { return SameName(name, style); });
}

// The lowest position any of the face's styles has among these names, or 5 when none is there:
// {"Medium", "Book"} gives min(4, 1) = 1.
int RegularStyleRank(const ListedFace& face) {
    static const std::array<const char*, 5> kRegularNames = {"Regular", "Book", "Roman", "Normal", "Medium"};
    int best = static_cast<int>(kRegularNames.size());
    for (const std::string& style : face.styles)
        for (std::size_t rank = 0; rank < kRegularNames.size(); ++rank)
            if (SameName(style, kRegularNames[rank])) best = std::min(best, static_cast<int>(rank));
    return best;
}

// Tuples compare from the left, so a smaller distance in weight beats any difference in slant: a
// regular italic (0, 100) comes before a medium upright (20, 0). File and index break the
// remaining ties, which keeps the choice independent of the order in which fontconfig lists the
// faces.
auto RegularityKey(const ListedFace& face) {
    return std::make_tuple(std::abs(face.weight - FC_WEIGHT_REGULAR), std::abs(face.slant - FC_SLANT_ROMAN),
                           std::abs(face.width - FC_WIDTH_NORMAL), RegularStyleRank(face), face.file,
                           face.index);
}

// For candidates whose style already matched by name: weight and slant are part of what was asked
// for, so the width nearest to normal decides, then the location.
auto LocationKey(const ListedFace& face) {
    return std::make_tuple(std::abs(face.width - FC_WIDTH_NORMAL), face.file, face.index);
}

// The candidate with the least key, or null when there are none. The pointer leads into the
// caller's list of faces and is good only as long as that list.
template <typename Key>
const ListedFace* Best(const std::vector<const ListedFace*>& candidates, Key key) {
    if (candidates.empty()) return nullptr;
    return *std::min_element(candidates.begin(), candidates.end(),
                             [&](const ListedFace* a, const ListedFace* b) { return key(*a) < key(*b); });
}

const std::string* NameLike(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& candidate : names)
        if (SameName(candidate, name)) return &candidate;
    return nullptr;
}

// The face's own spelling of `family`, and of `style` (empty: the style paired with the family).
FaceEntry EntryOf(const ListedFace& face, const std::string& family, const std::string& style) {
    FaceEntry entry{family, style, face.file, face.index};
    for (std::size_t i = 0; i < face.families.size(); ++i) {
        if (!SameName(face.families[i], family)) continue;
        entry.family = face.families[i];
        if (style.empty() && i < face.styles.size()) entry.style = face.styles[i];
        // The first position that carries the family decides, even if a later one carries it too.
        break;
    }
    // A style that was asked for is sought among all the face's styles and not just beside the
    // family, because FindFaceEntry also accepts the two at different positions.
    if (const std::string* own = style.empty() ? nullptr : NameLike(face.styles, style)) entry.style = *own;
    return entry;
}

}  // namespace

FontCatalog::FontCatalog() : FontCatalog(std::vector<std::string>{}) {}

FontCatalog::FontCatalog(const std::vector<std::string>& applicationFontDirs)
    : config_(FcInitLoadConfigAndFonts()) {
    if (!config_) throw RastrumError("Cannot read the font configuration");
    for (const std::string& dir : applicationFontDirs) {
        if (!FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(dir.c_str()))) {
            // The destructor does not run when the constructor throws, so the configuration is
            // released here.
            FcConfigDestroy(config_);
            throw RastrumError("Cannot read the font folder " + dir);
        }
    }
}

// Never null here, since the constructor throws without a configuration, and released once, since
// catalogs cannot be copied.
FontCatalog::~FontCatalog() { FcConfigDestroy(config_); }

bool FontCatalog::IsCurrent() const { return FcConfigUptoDate(config_) == FcTrue; }

std::optional<FaceLocation> FontCatalog::FindFace(const std::string& family, const std::string& style) const {
    const std::optional<FaceEntry> entry = FindFaceEntry(family, style);
    if (!entry) return std::nullopt;
    return FaceLocation{entry->file, entry->index};
}

std::optional<FaceEntry> FontCatalog::FindFaceEntry(const std::string& family, const std::string& style) const {
    const std::vector<ListedFace> faces = ListTrueType(config_);
    // These point into `faces`, so that vector must stay unchanged until EntryOf has copied the
    // chosen face.
    std::vector<const ListedFace*> candidates;
    const ListedFace* best = nullptr;
    if (style.empty()) {
        for (const ListedFace& face : faces)
            if (HasFamily(face, family)) candidates.push_back(&face);
        best = Best(candidates, RegularityKey);
    } else {
        for (const ListedFace& face : faces)
            if (HasFamilyAndStyle(face, family, style)) candidates.push_back(&face);
        // Tried only when no face pairs the two names, so a properly paired face is preferred to a
        // loose match.
        if (candidates.empty()) {
            // Family and style names that fontconfig does not pair by position.
            for (const ListedFace& face : faces)
                if (HasFamily(face, family) && HasStyle(face, style)) candidates.push_back(&face);
        }
        best = Best(candidates, LocationKey);
    }
    if (!best) return std::nullopt;
    return EntryOf(*best, family, style);
}

std::vector<FaceEntry> FontCatalog::ListTrueTypeFaces() const {
    std::vector<FaceEntry> entries;
    for (const ListedFace& face : ListTrueType(config_)) {
        if (SameName(face.families.front(), kNoFontFaceName)) continue;
        entries.push_back({face.families.front(), face.styles.empty() ? std::string() : face.styles.front(),
                           face.file, face.index});
    }
    std::sort(entries.begin(), entries.end(), [](const FaceEntry& a, const FaceEntry& b) {
        // Names are compared without case first, which keeps "Arial" and "arial" together in the
        // list. The exact comparison at the end then orders entries that differ only in case, file
        // or index, so the result is the same on each run.
        const int family = CompareIgnoringCase(a.family, b.family);
        if (family != 0) return family < 0;
        const int style = CompareIgnoringCase(a.style, b.style);
        if (style != 0) return style < 0;
        return std::tie(a.family, a.style, a.file, a.index) < std::tie(b.family, b.style, b.file, b.index);
    });
    return entries;
}

std::vector<FamilyFace> FontCatalog::ListFamilyFaces(const std::string& family) const {
    std::vector<FamilyFace> found;
    for (const ListedFace& face : ListTrueType(config_)) {
        if (!HasFamily(face, family)) continue;
        // The empty style makes EntryOf take the style at the family's own position, in the
        // language of the name asked for.
        found.push_back({EntryOf(face, family, ""), face.weight, face.slant, face.width, face.spacing == FC_MONO});
    }
    std::sort(found.begin(), found.end(), [](const FamilyFace& a, const FamilyFace& b) {
        // With slant after width, the upright and italic faces of one weight and width stand side
        // by side.
        return std::tie(a.weight, a.width, a.slant, a.face.file, a.face.index) <
               std::tie(b.weight, b.width, b.slant, b.face.file, b.face.index);
    });
    return found;
}

namespace {

// A file that can be opened (without waiting: a pipe does not) and is no folder.
void CheckFontFileOpens(const std::string& file) {
    std::error_code ignored;
    // Tested before opening, because opening a folder for reading succeeds on POSIX systems. An
    // error in this test counts as "no folder" and leaves the verdict to open().
    if (std::filesystem::is_directory(file, ignored))
        throw RastrumError("Cannot open font file " + file + ": " + std::strerror(EISDIR));
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) throw RastrumError("Cannot open font file " + file + ": " + std::strerror(errno));
    ::close(descriptor);
}

}  // namespace

bool NamesFontFile(const std::string& font) {
    std::error_code ignored;
    // A slash settles it without looking at the disk, so a mistyped path is reported as a file
    // that cannot be opened, not as an unknown family. Without a slash, a file of that name in the
    // working directory wins over a family of the same name.
    return font.find('/') != std::string::npos || std::filesystem::exists(font, ignored);
}

SelectedFont SelectedFontOf(const FaceEntry& face, int pointSize) {
    SelectedFont font;
    font.faceName = face.family;
    font.style = face.style;
    font.pointSize = pointSize;
    font.file = face.file;
    font.faceIndex = face.index;
    return font;
}

FaceEntry FaceOfFile(const std::string& file, const std::string& style) {
    CheckFontFileOpens(file);
    // Face 0 is described before any style is considered: a file that fails here is reported as no
    // TrueType font, not as one that lacks the style.
    const std::optional<FaceEntry> first = DescribeFaceFile(file, 0);
    if (!first) throw RastrumError("Not a TrueType font: " + file);
    if (style.empty()) return *first;
    const FaceFileSearch search = FindFaceOfStyle(file, style);
    if (search.face) return *search.face;
    // The search stopped before the last face, so the message says how far it went instead of
    // denying that the file has the style.
    if (search.Capped())
        throw RastrumError("Style " + style + " not found in the first " + std::to_string(kMaxFacesSearched) +
                           " of the " + std::to_string(search.faceCount) + " faces of " + file);
    throw RastrumError("Style " + style + " not found in " + file);
}

FaceEntry FaceOfFileAt(const std::string& file, int index) {
    CheckFontFileOpens(file);
    if (std::optional<FaceEntry> face = DescribeFaceFile(file, index)) return *face;
    throw RastrumError("No TrueType face " + std::to_string(index) + " in " + file);
}

FaceEntry FaceOfFamily(const FontCatalog& catalog, const std::string& family, const std::string& style) {
    if (std::optional<FaceEntry> face = catalog.FindFaceEntry(family, style)) return *face;
    // A second lookup without the style tells a family that lacks the style from a family that is
    // not installed.
    if (!style.empty() && catalog.FindFace(family, "")) throw RastrumError("Style " + style + " not found in " + family);
    throw RastrumError("Font not found: " + family);
}

}  // namespace rastrum
