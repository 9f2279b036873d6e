#include "raster/face_role.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <memory>

#include "common/error.h"

namespace rastrum {

namespace {

constexpr FT_Byte kPanoseLatinText = 2;
constexpr FT_Byte kPanoseFirstSans = 11;  // normal sans
constexpr FT_Byte kPanoseLastSans = 15;  // rounded
constexpr int kIbmClassSansSerif = 8;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

bool IsSansSerif(const TT_OS2& os2) {
    if (os2.panose[0] == kPanoseLatinText && os2.panose[1] >= kPanoseFirstSans && os2.panose[1] <= kPanoseLastSans)
        return true;
    return (os2.sFamilyClass >> 8) == kIbmClassSansSerif;
}

}  // namespace

bool IsMonospaced(FT_Face face) {
    if (FT_IS_FIXED_WIDTH(face)) return true;
    FT_Fixed shared = 0;
    for (FT_Long glyph = 1; glyph < face->num_glyphs; ++glyph) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance) != 0 || advance == 0) continue;
        if (shared == 0) shared = advance;
        if (advance != shared) return false;
    }
    return shared != 0;
}

FaceRole RoleOfFace(const std::string& file, int faceIndex, bool monospace) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw RastrumError("Cannot start FreeType");
    const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> ownedLibrary(library);
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), faceIndex, &face) != 0) throw RastrumError("Cannot open font file " + file);
    const std::unique_ptr<FT_FaceRec_, FaceDeleter> ownedFace(face);
    if (monospace || IsMonospaced(face)) return FaceRole::Typewriter;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && IsSansSerif(*os2)) return FaceRole::SansSerif;
    return FaceRole::Roman;
}

}  // namespace rastrum
