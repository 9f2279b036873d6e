#pragma once
// Rastrum's font map, TREE/fonts/map/rastrum/rastrum.map: one line per TeX font Rastrum installed
// in the tree, holding what it takes to make any resolution of that font again.
//
//   # comment
//   dvsr10 family="DejaVu Serif" style="Book" size=10 codetable="" ligatures=no made-by=rastrum
//   myfont file="/home/me/fonts/My Font.ttf" index=0 style="" size=12 codetable="/home/me/t.ctf" ligatures=yes made-by=rastrum
//
// A line is the TeX name and then key=value fields separated by blanks. A value is a word without
// blanks, or double-quoted text in which \" and \\ stand for a quote and a backslash. The keys:
//   family     the face's family as fontconfig names it, or else
//   file       the face's font file and index its face number inside it
//   style      the face's style; empty for the family's regular face
//   size       the design size in whole points
//   codetable  the code table file; empty for none
//   ligatures  yes or no: TeX's ligatures added to the kerning program
//   slant, extend, smallcaps
//              the glyphs reshaped (GlyphShape): a real shear and widening, yes for small
//              capitals; written only when they change the face
//   encoding   the TeX encoding (T1, a dvips encoding file's name or path); absent for code
//              page 1252
//   made-by    "rastrum" when Rastrum made the font; a line without it is never replaced
// Blank lines and lines beginning with "#" or "%" are comments. Unknown keys are ignored; an index
// or size that is not a whole number in range makes its line unusable, and asking for that font
// raises an error that names the line. When the map is rewritten every line stays as it stands except the lines of the fonts being replaced;
// the new map replaces the old one whole, by a rename.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "job/font_request.h"

namespace rastrum::texmf {

struct FontMapEntry {
    std::string texName;
    std::string family;  // empty when the face is a file
    std::string file;
    int faceIndex = 0;
    std::string style;
    int pointSize = 10;
    std::string codeTable;
    bool ligatures = false;
    GlyphShape shape;
    std::string encoding;  // empty: code page 1252
    bool madeByRastrum = false;

    bool operator==(const FontMapEntry&) const = default;
};

// The largest map read: some 50,000 fonts, far beyond any tree's, and little to read for each font
// made on demand.
inline constexpr std::size_t kMaxFontMapBytes = 4u << 20;

class FontMap {
public:
    // Reads the map; a missing file is an empty map. Raises RastrumError when the file exists and
    // cannot be read, is not a regular file (a FIFO, a device: nothing waits for a writer) or is
    // larger than kMaxFontMapBytes.
    static FontMap Read(const std::filesystem::path& path);
    // `source` names the map in messages.
    static FontMap Parse(const std::string& text, const std::string& source = "the font map");

    // The first line of `texName`; nothing when there is none. Raises RastrumError, naming the
    // line, when that line holds a value that is not usable.
    std::optional<FontMapEntry> Find(const std::string& texName) const;

    // The TeX names of the map's lines, in their order, each once.
    std::vector<std::string> TexNames() const;

    // Whether the first line of `texName` is usable and of a font Rastrum made.
    bool MadeByRastrum(const std::string& texName) const;
    // The usable lines of fonts Rastrum made, the first of each TeX name, in their order.
    std::vector<FontMapEntry> RastrumEntries() const;

    // Puts `entry` in place of the lines of its TeX name, or adds it at the end.
    void Put(const FontMapEntry& entry);
    // Takes out the lines of `texName`.
    void Remove(const std::string& texName);

    std::string Text() const;
    // Writes the whole map under a temporary name and renames it over `path`.
    void Write(const std::filesystem::path& path) const;

private:
    struct Line {
        std::string text;
        std::optional<FontMapEntry> entry;  // nothing for a comment
        std::string fault;  // why the entry is not usable; empty when it is
    };
    std::vector<Line> lines_;
};

// The face of a line as the user names it: "DejaVu Serif Bold", or the file (and the face's number
// in a collection).
std::string FaceOfEntry(const FontMapEntry& entry);

// The shape fields of a line as Put writes them, "slant=0.167 extend=0.9 smallcaps=yes"; empty for
// the face as it is.
std::string ShapeOfEntry(const GlyphShape& shape);

// The line of one font, as Put writes it; raises RastrumError when a value holds a control
// character, which no line can hold.
std::string FontMapLine(const FontMapEntry& entry);

}  // namespace rastrum::texmf
