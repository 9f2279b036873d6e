#pragma once
// The installed faces as fontconfig knows them: where the face of a family and style lives, and
// the TrueType faces (glyph outlines in a 'glyf' table, also inside collections) a font chooser
// offers.
#include <optional>
#include <string>
#include <vector>

#include "job/font_request.h"

struct _FcConfig;

namespace rastrum {

struct FaceLocation {
    std::string file;
    int index = 0;  // face index inside the file (with a named instance in the high 16 bits)

    bool operator==(const FaceLocation&) const = default;
};

struct FaceEntry {
    std::string family;
    std::string style;
    std::string file;
    int index = 0;

    bool operator==(const FaceEntry&) const = default;
};

// A face of a family with what sorts it among the family's styles, as fontconfig gives it.
struct FamilyFace {
    FaceEntry face;
    int weight = 80;  // FC_WEIGHT_REGULAR
    int slant = 0;  // FC_SLANT_ROMAN; 100 italic, 110 oblique
    int width = 100;  // FC_WIDTH_NORMAL
    bool monospace = false;

    bool operator==(const FamilyFace&) const = default;
};

class FontCatalog {
public:
    // The installed fonts. Each catalog reads a fontconfig configuration of its own and releases
    // it whole, leaving fontconfig's process-wide configuration to whoever else uses it.
    FontCatalog();
    // The installed fonts plus those in `applicationFontDirs`.
    explicit FontCatalog(const std::vector<std::string>& applicationFontDirs);
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    // The TrueType face of `family` (compared without case) whose style is `style`; an empty
    // style asks for the family's regular face: regular weight, upright, normal width, and among
    // equals the style named "Regular", "Book", "Roman", "Normal" or "Medium", in that order.
    std::optional<FaceLocation> FindFace(const std::string& family, const std::string& style) const;
    // The face FindFace finds, with its family and style as fontconfig spells them: "dejavu serif"
    // gives "DejaVu Serif". With an empty style, the style is the face's own (e.g. "Book").
    std::optional<FaceEntry> FindFaceEntry(const std::string& family, const std::string& style) const;

    // Every TrueType face as family and style (the first names fontconfig gives), file and index,
    // sorted by family, style, file and index. A face whose family is "System" is left out, since
    // that name means "no font chosen yet".
    std::vector<FaceEntry> ListTrueTypeFaces() const;

    // False once fontconfig's configuration files or font folders have changed since this catalog
    // read them: a new catalog then sees the fonts installed meanwhile.
    bool IsCurrent() const;

    // Every TrueType face of `family` (compared without case), each with the family's spelling and
    // the style paired with it, sorted by weight, width, slant, file and index.
    std::vector<FamilyFace> ListFamilyFaces(const std::string& family) const;

private:
    _FcConfig* config_;
};

// The face a command or a font map names, for convert, install and the fonts made on demand alike;
// each raises RastrumError, with the same words for all of them, when there is no such face.
//
// Whether `font` names a font file (it holds a "/" or a file of that name exists) rather than a family.
bool NamesFontFile(const std::string& font);
// The font to render: `face` at `pointSize` points, opened from its file with no other lookup.
SelectedFont SelectedFontOf(const FaceEntry& face, int pointSize);
// The first TrueType face of a font file, or the face of `style` among its first kMaxFacesSearched.
FaceEntry FaceOfFile(const std::string& file, const std::string& style);
// Face `index` of a font file.
FaceEntry FaceOfFileAt(const std::string& file, int index);
// An installed family in `style` (empty: its regular face), with family and style as fontconfig
// spells them: "dejavu serif" gives "DejaVu Serif".
FaceEntry FaceOfFamily(const FontCatalog& catalog, const std::string& family, const std::string& style);

}  // namespace rastrum
