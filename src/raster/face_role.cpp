/*
 * Settles the role of a face by two tests in a fixed order, the pitch first and the OS/2 table
 * second, so a monospaced sans-serif face counts as typewriter; roman is what remains.
 */
#include "raster/face_role.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "raster/freetype_face.h"

namespace rastrum {

namespace {

constexpr FT_Byte kPanoseLatinText = 2;
constexpr FT_Byte kPanoseFirstSans = 11;  // normal sans
constexpr FT_Byte kPanoseLastSans = 15;  // rounded
constexpr int kIbmClassSansSerif = 8;

bool IsSansSerif(const TT_OS2& os2) {
    if (os2.panose[0] == kPanoseLatinText && os2.panose[1] >= kPanoseFirstSans && os2.panose[1] <= kPanoseLastSans)
        return true;
    // The class sits in the high byte, the subclass in the low one: 0x0805 >> 8 gives 8.
    return (os2.sFamilyClass >> 8) == kIbmClassSansSerif;
}

}  // namespace

bool IsMonospaced(FT_Face face) {
    if (FT_IS_FIXED_WIDTH(face)) return true;
    FT_Fixed shared = 0;
    // Glyph 0 is the missing-glyph shape, whose width says nothing of the pitch, so the scan
    // starts at 1.
    for (FT_Long glyph = 1; glyph < face->num_glyphs; ++glyph) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance) != 0 || advance == 0) continue;
        if (shared == 0) shared = advance;
        if (advance != shared) return false;
    }
    // Still 0 when no glyph advances: such a face is not monospaced.
    return shared != 0;
}

FaceRole RoleOfFace(const std::string& file, int faceIndex, bool monospace) {
    const TrueTypeFace opened(file, faceIndex);
    FT_Face face = opened.Get();
    if (monospace || IsMonospaced(face)) return FaceRole::Typewriter;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && IsSansSerif(*os2)) return FaceRole::SansSerif;
    return FaceRole::Roman;
}

}  // namespace rastrum
