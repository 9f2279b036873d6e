/*
 * Opens a font file with FreeType and reads from it a glyph index for each of the 256 codes and
 * the measures of the face's cell. ReadFaceGlyphs opens the library and the face for one call
 * only; LookUpCodes and ReadCell copy plain numbers into the FaceGlyphs, so the result does not
 * depend on FreeType objects that are gone by then.
 */
#include "ui/face_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <memory>

#include "raster/code_page.h"

namespace rastrum::ui {

namespace {

constexpr char32_t kSymbolBase = 0xF000;

struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// On success the Symbol map stays selected in the face, and the FT_Get_Char_Index calls that
// follow rely on it.
bool SelectSymbolMap(FT_Face face) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_SYMBOL_CS)
            return FT_Set_Charmap(face, map) == 0;
    }
    return false;
}

void LookUpCodes(FT_Face face, FaceGlyphs& glyphs) {
    if (SelectSymbolMap(face)) {
        // Code 0x41, for example, is looked up as U+F041.
        for (int code = 0; code < 256; ++code) glyphs.glyphOfCode[code] = FT_Get_Char_Index(face, kSymbolBase + code);
        return;
    }
    // A face with neither map keeps 0 for all codes and is still returned, with its cell.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return;
    for (int code = 0; code < 256; ++code)
        if (const std::optional<char32_t> character = DecodeCp1252(static_cast<std::uint8_t>(code)))
            glyphs.glyphOfCode[code] = FT_Get_Char_Index(face, *character);
}

// FreeType marks a missing OS/2 table with version 0xFFFF. usWinDescent counts downwards as a
// positive number and is added, while the hhea descender is normally negative and is subtracted:
// 1900 and -500 give a cell of 2400. When neither table gives a positive height, the em square
// serves as the cell, all of it ascent.
void ReadCell(FT_Face face, FaceGlyphs& glyphs) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        glyphs.ascentUnits = os2->usWinAscent;
        glyphs.cellUnits = os2->usWinAscent + os2->usWinDescent;
    } else if (hhea != nullptr && hhea->Ascender - hhea->Descender > 0) {
        glyphs.ascentUnits = hhea->Ascender;
        glyphs.cellUnits = hhea->Ascender - hhea->Descender;
    } else {
        glyphs.ascentUnits = face->units_per_EM;
        glyphs.cellUnits = face->units_per_EM;
    }
}

}  // namespace

std::optional<FaceGlyphs> ReadFaceGlyphs(const std::string& file, int faceIndex) {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) return std::nullopt;
    const std::unique_ptr<FT_LibraryRec_, LibraryDone> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), file.c_str(), faceIndex, &rawFace) != 0) return std::nullopt;
    // Declared after the library so that it is destroyed first: FT_Done_FreeType also frees the
    // faces still open, and FT_Done_Face would then work on freed memory.
    const std::unique_ptr<FT_FaceRec_, FaceDone> face(rawFace);
    if (!FT_IS_SCALABLE(rawFace) || rawFace->units_per_EM == 0) return std::nullopt;
    FaceGlyphs glyphs;
    glyphs.unitsPerEm = rawFace->units_per_EM;
    LookUpCodes(rawFace, glyphs);
    ReadCell(rawFace, glyphs);
    return glyphs;
}

}  // namespace rastrum::ui
