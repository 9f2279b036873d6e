#pragma once
// Reading a TeX encoding as the command line names it:
//   ansi                  code page 1252, the face's own character set (the default);
//   T1 OT1 LY1 TS1 T2A    the dvips encoding files ec.enc, 7t.enc, q-texnansi-uni.enc,
//                         q-ts1-uni.enc and q-t2a-uni.enc of TeX Live;
//   a path (with a "/")   a dvips encoding file;
//   a file name           a dvips encoding file kpathsea finds (kpsewhich NAME).
//
// A dvips encoding file is a PostScript encoding vector, "/Name [ /glyph ... ] def" with exactly
// 256 glyph names ("/.notdef" for an empty slot); "%" starts a comment, and a comment whose first
// word is LIGKERN gives ligature steps (ligkern.h). Each glyph name is read through TeX Live's
// glyph lists, texglyphlist.txt before glyphlist.txt, found through kpathsea and read in place.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/encoding.h"
#include "encoding/glyph_list.h"

namespace rastrum {

// Finds a file of the TeX installation by its name (kpsewhich); nothing when there is none.
class TexFileFinder {
public:
    virtual ~TexFileFinder() = default;
    virtual std::optional<std::string> Find(const std::string& fileName) = 0;
};

// TeX Live's glyph lists, in the order an encoding's names are read through them.
inline constexpr std::array<std::string_view, 2> kTexGlyphListFiles = {"texglyphlist.txt", "glyphlist.txt"};

// The dvips encoding file of a short name (T1: ec.enc), if it is one.
std::optional<std::string_view> EncodingFileOfShortName(std::string_view name);

// texglyphlist.txt, then glyphlist.txt; raises RastrumError when either cannot be found or read.
GlyphNameList ReadTexGlyphLists(TexFileFinder& finder);

// The encoding vector in `text`, its names read through `glyphs`; `fileName` names the file in
// the errors. Raises RastrumError when the text is no encoding vector, has other than 256 entries,
// or has a LIGKERN comment that cannot be read.
Encoding ParseEncodingVector(std::string_view text, const std::string& fileName, const GlyphNameList& glyphs);

// The encoding `name` names (above); raises RastrumError when it names none, or its file cannot
// be read or is no encoding vector.
Encoding ReadEncoding(const std::string& name, TexFileFinder& finder);

}  // namespace rastrum
