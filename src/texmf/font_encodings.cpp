/*
 * Works out what each of a font's 256 slots stands for and writes it down as PostScript encoding
 * vectors. One path goes from SlotTextsOf, which gives the slots their Unicode text, to
 * DvipsEncodingText, which builds glyph names from that text without asking the face. The other
 * goes from OutlineLayoutOf, which looks for names that lead back to the very glyph of a slot, to
 * OutlineEncodingText. Both end in VectorBody, where the place in the array is the slot.
 */
#include "texmf/font_encodings.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

#include "codetable/code_map.h"
#include "codetable/code_table.h"
#include "common/error.h"
#include "encoding/code_page.h"
#include "raster/face_codes.h"
#include "raster/freetype_face.h"

namespace rastrum::texmf {

namespace {

std::string Hex(unsigned value, int digits) {
    // The width is a minimum and cuts nothing: 0x41 with 4 digits gives 0041, 0x1F600 with 5 gives
    // 1F600.
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

bool IsControl(char32_t character) { return character < 0x20 || (character >= 0x7F && character < 0xA0); }

// The uXXXXX name of a character beyond the Basic Multilingual Plane. Appended piece by piece:
// g++ 12 at -O3 sees a false overlap in "u" + Hex(...).
std::string LongName(char32_t character) {
    std::string name = "u";
    name += Hex(character, 5);
    return name;
}

// The glyph name that stands for `text` (the Adobe Glyph List's uniXXXX and uXXXXX forms).
std::string NameOfText(const std::u32string& text) {
    // An empty slot still needs an entry, since a name left out would move all later slots down by
    // one.
    if (text.empty()) return ".notdef";
    if (text.size() == 1 && text.front() > 0xFFFF) return LongName(text.front());
    std::string name = "uni";
    for (const char32_t character : text) {
        if (character > 0xFFFF) return LongName(text.front());  // the first character alone
        name += Hex(character, 4);
    }
    return name;
}

std::string NameOfCharacter(char32_t character) { return NameOfText(std::u32string(1, character)); }

// Whether the face finds `glyph` by the glyph name `name` in its own names.
bool NamesGlyph(FT_Face face, const std::string& name, std::uint32_t glyph) {
    if (name.empty() || !FT_HAS_GLYPH_NAMES(face)) return false;
    std::string writable = name;  // FT_Get_Name_Index takes a writable string in older releases
    // FreeType answers 0 for a name it does not know, so `glyph` must not be 0 here, or an unknown
    // name would pass as a match.
    return FT_Get_Name_Index(face, writable.data()) == glyph;
}

// The face's own name for the glyph, or empty when it holds a character that would break the
// vector or does not lead back to the glyph. The way back turns down a name that FreeType finds at
// another glyph first, and one cut to the buffer's 63 characters that the face does not know.
std::string OwnName(FT_Face face, std::uint32_t glyph) {
    if (!FT_HAS_GLYPH_NAMES(face)) return {};
    char name[64] = {};
    if (FT_Get_Glyph_Name(face, glyph, name, sizeof name) != 0) return {};
    const std::string text = name;
    for (const char c : text)
        if (c <= ' ' || c > '~' || c == '/' || c == '[' || c == ']' || c == '%') return {};
    return NamesGlyph(face, text, glyph) ? text : std::string();
}

std::string VectorBody(const std::array<std::string, 256>& names) {
    std::string body;
    for (std::size_t slot = 0; slot < names.size(); ++slot) {
        body += (slot % 8 == 0) ? "\n" : " ";
        body += "/" + names[slot];
    }
    return body + "\n";
}

}  // namespace

std::u32string TypedText(const std::u32string& text) {
    static const char* const kLetters[] = {"ff", "fi", "fl", "ffi", "ffl"};
    std::u32string typed;
    for (const char32_t character : text) {
        // U+FB03 less U+FB00 is 3, which picks "ffi", so one character becomes three.
        if (character >= 0xFB00 && character <= 0xFB04)
            for (const char* letter = kLetters[character - 0xFB00]; *letter; ++letter) typed += static_cast<char32_t>(*letter);
        else
            typed += character;
    }
    return typed;
}

SlotTexts SlotTextsOf(const SelectedFont& font, const std::string& codeTable) {
    SlotTexts source;
    // A named encoding without a code page gives its first reading and the face stays closed;
    // otherwise the face's character set decides how a code becomes a character.
    if (font.encoding && !font.encoding->codePage) {
        for (std::size_t slot = 0; slot < 256; ++slot)
            if (!font.encoding->table[slot].readings.empty()) source[slot] = font.encoding->table[slot].readings.front();
    } else {
        const TrueTypeFace face(font.file, font.faceIndex);
        const bool symbol = LookUpCodes(face.Get(), nullptr).charSet == kSymbolCharSet;
        for (int code = 0; code < 256; ++code) {
            const std::optional<char32_t> character =
                symbol ? std::optional<char32_t>(kSymbolBase + static_cast<char32_t>(code)) : DecodeCp1252(static_cast<std::uint8_t>(code));
            if (character) source[static_cast<std::size_t>(code)] = std::u32string(1, *character);
        }
    }
    // Emptied here, a control character is later named .notdef instead of, say, uni000A.
    for (std::u32string& text : source)
        if (text.size() == 1 && IsControl(text.front())) text.clear();
    if (codeTable.empty()) return source;
    CodeMap codes;
    NullMessageSink quiet;  // the conversion itself tells of the table's faults
    LoadCodeTable(codes, codeTable, quiet, Crosslinks::HigherKept);
    SlotTexts texts;
    // Codes are taken in rising order, so where two go to one slot the text of the higher stays; a
    // slot that no code reaches stays empty.
    for (int code = 0; code < 256; ++code) {
        const auto sourceCode = static_cast<std::uint8_t>(code);
        if (codes.Entry(sourceCode) == NotConverted || codes.IsSkipped(sourceCode)) continue;
        texts[codes.DestinationCode(sourceCode)] = source[sourceCode];
    }
    return texts;
}

std::string DvipsEncodingText(const SlotTexts& texts) {
    std::array<std::string, 256> names;
    // Ligatures are spelled out first: U+FB01 gives uni00660069, where NameOfText alone would give
    // uniFB01.
    for (std::size_t slot = 0; slot < texts.size(); ++slot) names[slot] = NameOfText(TypedText(texts[slot]));
    // No comment: dvips's reader of these files takes none.
    std::string text = "[";
    text += VectorBody(names);
    text += "]\n";
    return text;
}

OutlineLayout OutlineLayoutOf(const SelectedFont& font) {
    const TrueTypeFace open(font.file, font.faceIndex);
    FT_Face face = open.Get();
    OutlineLayout layout;
    if (const char* name = FT_Get_Postscript_Name(face)) layout.postScriptName = name;
    layout.inCollection = face->num_faces > 1;
    const FaceCodes codes = LookUpCodes(face, font.encoding.get());
    // For a slot with a glyph, the encoding's name is tried first, then a one-character reading
    // that the face maps to this glyph, then the face's own name. The encoding is read without a
    // null check, so it must be set.
    for (std::size_t slot = 0; slot < 256; ++slot) {
        const std::uint32_t glyph = codes.glyphs[slot];
        std::string& name = layout.glyphNames[slot];
        if (glyph == 0) {
            name = ".notdef";
            continue;
        }
        const EncodingSlot& encoded = font.encoding->table[slot];
        if (NamesGlyph(face, encoded.glyphName, glyph)) name = encoded.glyphName;
        for (const std::u32string& reading : encoded.readings)
            if (name.empty() && reading.size() == 1 && UnicodeGlyph(face, reading.front()) == glyph)
                name = NameOfCharacter(reading.front());
        if (name.empty()) name = OwnName(face, glyph);
        if (name.empty()) {
            // Glyph 300 becomes index0x012C; one such name clears the flag for the whole font.
            name = "index0x" + Hex(glyph, 4);
            layout.dvipdfmxFindsAll = false;
        }
    }
    return layout;
}

std::string OutlineEncodingText(const std::string& texName, const OutlineLayout& layout) {
    return "% rastrum-" + texName + ".enc: the glyphs of " + layout.postScriptName + " in the layout of the TeX font " +
           texName + ", made by Rastrum.\n/Rastrum" + texName + " [" + VectorBody(layout.glyphNames) + "] def\n";
}

}  // namespace rastrum::texmf
