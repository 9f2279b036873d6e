#pragma once
// The encoding files Rastrum writes beside its fonts, in the form of a dvips encoding vector:
//
//   dvips-NAME.enc    what dvips looks up for a bitmap font it does not know, so that a PDF file
//                     made from its output can be searched: a PostScript array of 256 glyph
//                     names, one object on the operand stack, "[/uni0041 ... /.notdef]". Each
//                     name says what its slot stands for in Unicode (uniXXXX, uXXXXX; a slot that
//                     stands for several characters, an f-ligature or a sequence, joins their
//                     codes: uni00660069).
//   rastrum-NAME.enc  the font's layout in the face's own outlines, for pdfTeX and dvipdfmx to
//                     re-encode the face with: "/Name [ ... ] def". Each slot names the glyph the
//                     bitmap font has there, by a name that both find it by: the encoding's own
//                     glyph name or the face's, else uniXXXX of a character the face's Unicode
//                     map gives that glyph for; pdfTeX alone also takes index0xNNNN.
#include <array>
#include <optional>
#include <string>

#include "job/font_request.h"

namespace rastrum::texmf {

using SlotTexts = std::array<std::u32string, 256>;

// What a slot's text is when typed: an f-ligature (U+FB00 to U+FB04) as its letters.
std::u32string TypedText(const std::u32string& text);

// What each slot of the font stands for: the encoding's readings, or the character code page
// 1252 (a symbol face: U+F000 + code) gives it; through the code table `codeTable` when not
// empty. Nothing for a control character. Raises RastrumError when the face cannot be read.
SlotTexts SlotTextsOf(const SelectedFont& font, const std::string& codeTable);

std::string DvipsEncodingText(const SlotTexts& texts);

// The face's outlines in the layout of the font.
struct OutlineLayout {
    std::string postScriptName;  // empty: the face has none
    bool inCollection = false;  // the face is one of several in its file
    std::array<std::string, 256> glyphNames;  // ".notdef" where the font has no glyph
    bool dvipdfmxFindsAll = true;  // no glyph named index0xNNNN
};

// Raises RastrumError when the face cannot be read. `font.encoding` is a named encoding.
OutlineLayout OutlineLayoutOf(const SelectedFont& font);

std::string OutlineEncodingText(const std::string& texName, const OutlineLayout& layout);

}  // namespace rastrum::texmf
