/*
 * Turns a FreeType face into a table of 256 glyph indices, through code page 1252 or through an
 * encoding's slots, and measures the face's cell. LookUpCodes chooses between the two ways.
 * Character lookups go through whichever map is selected on the face at that moment, so a map has
 * to be selected first, and LookUpCodes leaves its selection on the face. ReadFaceGlyphs opens a
 * file and joins the code page table and the cell into one result of plain numbers.
 */
#include "raster/face_codes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include "common/error.h"
#include "encoding/code_page.h"
#include "raster/freetype_face.h"

namespace rastrum {

namespace {

bool SelectSymbolMap(FT_Face face) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_SYMBOL_CS)
            return FT_Set_Charmap(face, map) == 0;
    }
    return false;
}

bool SelectUnicodeMap(FT_Face face) { return FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0; }

void LookUpCodePage(FT_Face face, FaceCodes& codes) {
    if (SelectSymbolMap(face)) {
        codes.charSet = kSymbolCharSet;
        // Code 0x41, for example, is looked up as U+F041.
        for (int code = 0; code < 256; ++code) codes.glyphs[code] = FT_Get_Char_Index(face, kSymbolBase + code);
        return;
    }
    if (!SelectUnicodeMap(face)) return;  // no Unicode map: every code is empty
    // A code that decodes to no character keeps the glyph 0 it was initialized with.
    for (int code = 0; code < 256; ++code)
        if (const std::optional<char32_t> character = DecodeCp1252(static_cast<std::uint8_t>(code)))
            codes.glyphs[code] = FT_Get_Char_Index(face, *character);
}

// Tries the glyph name before any character, since a name match needs no character map; 0 from
// either lookup means not found and moves on to the next try.
std::uint32_t GlyphOfSlot(FT_Face face, const EncodingSlot& slot, bool unicodeMap) {
    if (slot.glyphName.empty()) return 0;
    if (FT_HAS_GLYPH_NAMES(face)) {
        // FT_Get_Name_Index takes a writable string in older FreeType releases.
        std::string name = slot.glyphName;
        if (const FT_UInt glyph = FT_Get_Name_Index(face, name.data())) return glyph;
    }
    if (!unicodeMap) return 0;
    // The first reading with a glyph wins; readings of several characters are passed over, as one
    // lookup takes one character.
    for (const std::u32string& reading : slot.readings)
        if (reading.size() == 1)
            if (const FT_UInt glyph = FT_Get_Char_Index(face, reading.front())) return glyph;
    return 0;
}

// The glyphs of the slot's sequence, when the face has every one of them.
std::vector<std::uint32_t> GlyphsOfSequence(FT_Face face, const EncodingSlot& slot, bool unicodeMap) {
    const std::optional<std::u32string> sequence = slot.Sequence();
    if (!unicodeMap || !sequence || sequence->size() > kLongestSlotSequence) return {};
    std::vector<std::uint32_t> glyphs;
    for (const char32_t character : *sequence) {
        const FT_UInt glyph = FT_Get_Char_Index(face, character);
        // One missing character gives up the whole sequence, so that a slot is never built from
        // part of it.
        if (glyph == 0) return {};
        glyphs.push_back(glyph);
    }
    return glyphs;
}

}  // namespace

FaceCodes LookUpCodes(FT_Face face, const Encoding* encoding) {
    FaceCodes codes;
    if (!IsTexEncoding(encoding)) {
        LookUpCodePage(face, codes);
        return codes;
    }
    // The symbol map only settles the character set here: the Unicode map selected next takes its
    // place. If that selection fails, unicodeMap keeps both helpers from looking characters up in
    // the wrong map.
    if (SelectSymbolMap(face)) codes.charSet = kSymbolCharSet;
    const bool unicodeMap = SelectUnicodeMap(face);
    for (int slot = 0; slot < 256; ++slot) {
        const EncodingSlot& entry = encoding->table[slot];
        if (entry.IsCompoundWordMark()) continue;
        codes.glyphs[slot] = GlyphOfSlot(face, entry, unicodeMap);
        if (codes.glyphs[slot] != 0) continue;
        codes.sequences[slot] = GlyphsOfSequence(face, entry, unicodeMap);
        // The first glyph marks the slot as filled, because EmptySlots tests this table alone and
        // never sees the sequences.
        if (!codes.sequences[slot].empty()) codes.glyphs[slot] = codes.sequences[slot].front();
    }
    return codes;
}

std::uint32_t UnicodeGlyph(FT_Face face, char32_t character) {
    const FT_CharMap current = face->charmap;
    if (!SelectUnicodeMap(face)) return 0;
    const std::uint32_t glyph = FT_Get_Char_Index(face, character);
    // Puts the caller's map back, so that later lookups on the face read the same map as before.
    if (current != nullptr) FT_Set_Charmap(face, current);
    return glyph;
}

std::vector<std::uint8_t> EmptySlots(const Encoding& encoding, const CodeGlyphs& glyphs) {
    std::vector<std::uint8_t> empty;
    for (int slot = 0; slot < 256; ++slot)
        if (!encoding.table[slot].glyphName.empty() && !encoding.table[slot].IsCompoundWordMark() && glyphs[slot] == 0)
            empty.push_back(static_cast<std::uint8_t>(slot));
    return empty;
}

FaceCell CellOf(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (os2 != nullptr && os2->version == 0xFFFF) os2 = nullptr;  // FreeType's mark for "no OS/2 table"
    // A sum of 0 is no usable cell and falls through to the next table.
    if (os2 != nullptr && static_cast<long>(os2->usWinAscent) + os2->usWinDescent > 0)
        return {static_cast<std::uint32_t>(os2->usWinAscent + os2->usWinDescent), os2->usWinAscent};
    // The descender is signed, negative below the baseline, and so is subtracted: 1900 and -500
    // give a cell of 2400.
    if (hhea != nullptr && static_cast<long>(hhea->Ascender) - hhea->Descender > 0)
        return {static_cast<std::uint32_t>(hhea->Ascender - hhea->Descender), hhea->Ascender};
    return {face->units_per_EM, face->units_per_EM};
}

std::optional<FaceGlyphs> ReadFaceGlyphs(const std::string& file, int faceIndex) {
    std::optional<TrueTypeFace> opened;
    try {
        opened.emplace(file, faceIndex);
    } catch (const RastrumError&) {
        return std::nullopt;
    }
    FT_Face face = opened->Get();
    // Without an em size the last fallback of CellOf would yield a cell of height 0.
    if (face->units_per_EM == 0) return std::nullopt;
    FaceGlyphs glyphs;
    glyphs.unitsPerEm = face->units_per_EM;
    glyphs.glyphOfCode = LookUpCodes(face, nullptr).glyphs;
    const FaceCell cell = CellOf(face);
    glyphs.cellUnits = static_cast<int>(cell.cellUnits);
    glyphs.ascentUnits = cell.ascentUnits;
    return glyphs;
}

}  // namespace rastrum
