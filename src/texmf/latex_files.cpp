/*
 * Builds the text of a LaTeX family's .fd, .sty and ToUnicode CMap files as strings; writing them
 * to disk is left to the caller. The three texts are tied together by names. The .fd text calls a
 * macro that StyText defines and hands it the encoding's Token, and that macro opens the CMap
 * under the name CmapFileName gives. A change to the macro's name, the token or the file name must
 * therefore be made on both sides.
 */
#include "texmf/latex_files.h"

#include <cstdio>

#include "texmf/font_encodings.h"

namespace rastrum::texmf {

namespace {

// The csname of the package's ToUnicode hook, which the .fd files call when it is there.
std::string HookName(const std::string& family) { return "rastrum@" + family + "@tounicode"; }

// Pads with zeros to at least `digits` and never cuts a longer value: Hex(10, 2) gives "0A".
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The text as typed, in UTF-16 code units in hexadecimal.
std::string Utf16Hex(const std::u32string& text) {
    std::string hex;
    for (const char32_t character : TypedText(text)) {
        // Beyond the 16-bit range a character becomes a surrogate pair: U+1D400 leaves the offset
        // D400, whose upper bits give D835 and lower ten bits DC00, so "D835DC00" is added.
        if (character >= 0x10000) {
            const char32_t offset = character - 0x10000;
            hex += Hex(0xD800 + (offset >> 10), 4) + Hex(0xDC00 + (offset & 0x3FF), 4);
        } else {
            hex += Hex(character, 4);
        }
    }
    return hex;
}

// The result serves both as an option name of the package and as the start of \rmdefault,
// \sfdefault or \ttdefault, so it must stay one of these three.
const char* RoleDefault(FaceRole role) {
    switch (role) {
        case FaceRole::SansSerif: return "sf";
        case FaceRole::Typewriter: return "tt";
        case FaceRole::Roman: break;
    }
    return "rm";
}

}  // namespace

std::string LatexEncoding::Token() const {
    std::string token;
    // Changes ASCII capitals only, whatever the locale; digits pass through, so "T2A" gives "t2a".
    for (const char c : name) token += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return token;
}

bool LatexEncoding::IsTextEncoding() const { return name != "TS1"; }

std::string FdFileName(const std::string& family, const LatexEncoding& encoding) {
    return encoding.Token() + family + ".fd";
}

// StyText spells this name out again, with the macro argument #1 in the token's place.
std::string CmapFileName(const std::string& family, const LatexEncoding& encoding) {
    return family + encoding.Token() + ".cmap";
}

std::string FdText(const std::string& family, const std::string& faceFamily, const LatexEncoding& encoding,
                   const std::vector<FdEntry>& entries) {
    const std::string hook = HookName(family);
    std::string text = "% " + FdFileName(family, encoding) + ": the LaTeX family " + family + " in " + encoding.name +
                       ", TeX fonts made by Rastrum from " + faceFamily + ".\n";
    text += "\\ProvidesFile{" + FdFileName(family, encoding) + "}[Rastrum font definitions]\n";
    // The macro exists only when the package was loaded and pdfTeX writes PDF. \ifcsname tests for
    // it without defining it, so the .fd file also works alone or for DVI output.
    text += "\\DeclareFontFamily{" + encoding.name + "}{" + family + "}{\\ifcsname " + hook + "\\endcsname\\csname " +
            hook + "\\endcsname{" + encoding.Token() + "}\\fi}\n";
    for (const FdEntry& entry : entries) {
        text += "\\DeclareFontShape{" + encoding.name + "}{" + family + "}{" + entry.shape.series + "}{" +
                entry.shape.shape + "}{<-> ";
        // An entry without a TeX font must have its substitute filled in: m/n gives "ssub *
        // NAME/m/n", which stays within the same encoding.
        text += entry.texFont.empty() ? "ssub * " + family + "/" + entry.substitute.series + "/" + entry.substitute.shape
                                      : entry.texFont;
        text += "}{}\n";
    }
    text += "\\endinput\n";
    return text;
}

// T1 wins wherever it stands in the list; otherwise the first text encoding does, and null means
// there is none. The pointer leads into the caller's vector, and StyText compares it by address.
const LatexEncoding* DefaultEncoding(const std::vector<LatexEncoding>& encodings) {
    const LatexEncoding* first = nullptr;
    for (const LatexEncoding& encoding : encodings) {
        if (!encoding.IsTextEncoding()) continue;
        if (encoding.name == "T1") return &encoding;
        if (!first) first = &encoding;
    }
    return first;
}

std::string StyText(const std::string& family, const std::string& faceFamily, FaceRole role,
                    const std::vector<LatexEncoding>& encodings, const OutlineMaps& outlines) {
    const std::string roleName = "rastrum@" + family + "@role";
    const std::string bitmapsName = "rastrum@" + family + "@bitmaps";
    const std::string dvipdfmxName = "rastrum@" + family + "@dvipdfmx";
    const std::string hook = HookName(family);
    // fontenc makes the last encoding it loads the document's.
    const LatexEncoding* byDefault = DefaultEncoding(encodings);
    // The default goes last: T1, LY1, TS1 gives "LY1,T1". With no text encoding the list stays
    // empty and fontenc is not requested.
    std::string fontenc;
    for (const LatexEncoding& encoding : encodings)
        if (encoding.IsTextEncoding() && &encoding != byDefault) fontenc += encoding.name + ",";
    if (byDefault) fontenc += byDefault->name;

    std::string text = "% " + family + ".sty: " + faceFamily + " as the LaTeX family " + family +
                       ", TeX fonts made by Rastrum.\n"
                       "% Options: rm, sf, tt make it the roman, sans-serif or typewriter family (default: " +
                       RoleDefault(role) + ").\n";
    if (outlines.Any())
        text += "% Under pdfTeX (and with the option dvipdfmx, under dvipdfmx) the PDF file holds the face's own\n"
                "% outlines where they give the font as it is; the option bitmaps keeps every font as bitmaps.\n";
    text += "\\NeedsTeXFormat{LaTeX2e}\n";
    text += "\\ProvidesPackage{" + family + "}[Rastrum: " + faceFamily + "]\n";
    // The default role must be set before \ProcessOptions, so that an option can replace it.
    text += "\\expandafter\\def\\csname " + roleName + "\\endcsname{" + RoleDefault(role) + "}\n";
    for (const char* option : {"rm", "sf", "tt"})
        text += std::string("\\DeclareOption{") + option + "}{\\expandafter\\def\\csname " + roleName + "\\endcsname{" +
                option + "}}\n";
    if (outlines.Any()) {
        // An empty definition is enough: the tests below compare the name with \relax, which is
        // what \csname yields for an undefined one.
        text += "\\DeclareOption{bitmaps}{\\expandafter\\def\\csname " + bitmapsName + "\\endcsname{}}\n";
        text += "\\DeclareOption{dvipdfmx}{\\expandafter\\def\\csname " + dvipdfmxName + "\\endcsname{}}\n";
    }
    // Options run in the order they are declared, so with both rm and sf given, sf wins whichever
    // the user wrote first.
    text += "\\ProcessOptions\\relax\n";
    if (!fontenc.empty()) text += "\\RequirePackage[" + fontenc + "]{fontenc}\n";
    // The inner \csname expands to the role chosen by now, so "sf" makes the outer one \sfdefault;
    // the space before "default" is swallowed by TeX.
    text += "\\expandafter\\renewcommand\\csname\\csname " + roleName + "\\endcsname default\\endcsname{" + family + "}\n";
    // The text companion's symbols come from the family itself, not from the default family.
    for (const LatexEncoding& encoding : encodings)
        if (!encoding.IsTextEncoding())
            text += "\\ifx\\DeclareEncodingSubset\\@undefined\\else\\DeclareEncodingSubset{" + encoding.name + "}{" + family +
                    "}{0}\\fi\n";
    // The CMap of each encoding goes into the PDF file once, as a stream object, when a font of
    // the family is first loaded in that encoding; each font then names it in its dictionary.
    text += "\\ifx\\pdfoutput\\@undefined\\else\\ifnum\\pdfoutput>\\z@\n";
    text += "  \\expandafter\\def\\csname " + hook + "\\endcsname#1{%\n";
    text += "    \\expandafter\\ifx\\csname rastrum@" + family + "@cmap@#1\\endcsname\\relax\n";
    // \immediate writes the object at once, so that \pdflastobj on the next line holds its number.
    text += "      \\immediate\\pdfobj stream file {" + family + "#1.cmap}%\n";
    // \xdef stores the number itself, before later objects change \pdflastobj, and globally, since
    // a font may first be loaded inside a group.
    text += "      \\expandafter\\xdef\\csname rastrum@" + family + "@cmap@#1\\endcsname{\\the\\pdflastobj}%\n";
    text += "    \\fi\n";
    // \space is needed because TeX drops a plain space after \endcsname; object 12 gives
    // "/ToUnicode 12 0 R".
    text += "    \\pdffontattr\\font@name{/ToUnicode \\csname rastrum@" + family + "@cmap@#1\\endcsname\\space 0 R}}\n";
    // The "+" adds the family's map to those already in force instead of replacing them.
    if (!outlines.pdftexMap.empty())
        text += "  \\expandafter\\ifx\\csname " + bitmapsName + "\\endcsname\\relax\\pdfmapfile{+" + outlines.pdftexMap + "}\\fi\n";
    text += "\\else\n";
    // The first test acts in its \else branch and the second in its true branch: the special needs
    // the option dvipdfmx given and bitmaps absent.
    if (!outlines.dvipdfmxMap.empty())
        text += "  \\expandafter\\ifx\\csname " + dvipdfmxName + "\\endcsname\\relax\\else\\expandafter\\ifx\\csname " +
                bitmapsName + "\\endcsname\\relax\n    \\AtBeginDvi{\\special{pdf:mapfile " + outlines.dvipdfmxMap +
                "}}\\fi\\fi\n";
    text += "\\fi\\fi\n";
    text += "\\endinput\n";
    return text;
}

std::string CmapText(const std::string& family, const LatexEncoding& encoding) {
    const std::string name = "Rastrum-" + family + "-" + encoding.name;
    std::vector<std::string> mappings;
    // Empty slots get no mapping. Lines are collected first because each block states its count
    // ahead of them; slot 27 with the typed text "ff" gives "<1B> <00660066>".
    for (int slot = 0; slot < 256; ++slot)
        if (!encoding.text[static_cast<std::size_t>(slot)].empty()) {
            // Pieces appended one by one: g++ 12 at -O3 sees a false overlap in a sum of a literal
            // and strings.
            std::string mapping = "<";
            mapping += Hex(static_cast<unsigned>(slot), 2);
            mapping += "> <";
            mapping += Utf16Hex(encoding.text[static_cast<std::size_t>(slot)]);
            mapping += ">\n";
            mappings.push_back(std::move(mapping));
        }
    std::string text =
        "%!PS-Adobe-3.0 Resource-CMap\n"
        "%%DocumentNeededResources: ProcSet (CIDInit)\n"
        "%%IncludeResource: ProcSet (CIDInit)\n"
        "%%BeginResource: CMap (" + name + ")\n"
        "%%Title: (" + name + " TeX " + encoding.name + " 0)\n"
        "%%Version: 1.000\n"
        "%%EndComments\n"
        "/CIDInit /ProcSet findresource begin\n"
        "12 dict begin\n"
        "begincmap\n"
        "/CIDSystemInfo\n"
        "<< /Registry (TeX)\n"
        "/Ordering (" + encoding.name + ")\n"
        "/Supplement 0\n"
        ">> def\n"
        "/CMapName /" + name + " def\n"
        "/CMapType 2 def\n"
        "1 begincodespacerange\n"
        "<00> <FF>\n"
        "endcodespacerange\n";
    // A bfchar block holds at most 100 mappings.
    for (std::size_t first = 0; first < mappings.size(); first += 100) {
        // A full 256 mappings make blocks of 100, 100 and 56; with none, no block is written.
        const std::size_t count = std::min<std::size_t>(100, mappings.size() - first);
        text += std::to_string(count) + " beginbfchar\n";
        for (std::size_t i = first; i < first + count; ++i) text += mappings[i];
        text += "endbfchar\n";
    }
    // The two "end" lines close the two "begin" above, the 12-entry dictionary first and then
    // CIDInit.
    text +=
        "endcmap\n"
        "CMapName currentdict /CMap defineresource pop\n"
        "end\n"
        "end\n"
        "%%EndResource\n"
        "%%EOF\n";
    return text;
}

}  // namespace rastrum::texmf
