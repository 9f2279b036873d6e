#pragma once
// The ligature and kern program of a dvips encoding file, given in its "% LIGKERN" comments.
//
// The rest of such a comment is a series of steps, each ended by " ;":
//   A B op C    a ligature: A followed by B becomes C, where op is one of METAFONT's
//               =: |=: |=:> =:| =:|> |=:| |=:|> |=:|>>   ("|" keeps the character on its side,
//               each ">" skips one resulting character before the scan goes on)
//   A {} B      the face's kern between A and B is removed; A, B or both may be "*", any glyph
//   || = N      the font's boundary character is slot N (0..255)
// Names are glyph names of the encoding; "||" as A or B in a ligature is the word boundary.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rastrum {

// The eight ligature operations, named as the PL format writes them.
enum class LigatureOp { Lig, LigKeepLeft, LigKeepLeftSkip, LigKeepRight, LigKeepRightSkip, LigKeepBoth,
                        LigKeepBothSkip, LigKeepBothSkipTwo };

// "LIG", "/LIG", "/LIG>", "LIG/", "LIG/>", "/LIG/", "/LIG/>", "/LIG/>>".
std::string_view PlLigatureName(LigatureOp op);

inline constexpr std::string_view kBoundaryName = "||";
inline constexpr std::string_view kAnyGlyph = "*";

struct NamedLigature {
    std::string left;  // a glyph name, or kBoundaryName
    std::string right;
    std::string result;
    LigatureOp op = LigatureOp::Lig;
    // In TeX's own sets: the characters of left, right and result, so that a slot holding one of
    // them under another name (uni2013 for endash) takes part too. Empty: by name alone.
    std::u32string characters = {};

    bool operator==(const NamedLigature&) const = default;
};

struct NamedKernRemoval {
    std::string left;  // a glyph name, or kAnyGlyph
    std::string right;

    bool operator==(const NamedKernRemoval&) const = default;
};

struct LigKernProgram {
    std::vector<NamedLigature> ligatures;  // in the order given
    std::vector<NamedKernRemoval> removedKerns;
    std::optional<int> boundaryChar;
    bool given = false;  // the file has a LIGKERN comment at all

    bool operator==(const LigKernProgram&) const = default;
};

// The step as a LIGKERN comment writes it: "A B |=: C".
std::string LigKernStepText(const NamedLigature& ligature);

// Adds the steps of one LIGKERN comment (the text after "LIGKERN") to `program`; nothing when
// every step reads, else the text of the fault ("step \"a b\" is not ...").
std::optional<std::string> AddLigKernSteps(std::string_view steps, LigKernProgram& program);

// TeX's usual ligatures by glyph name and character, for an encoding whose file gives no program:
// the dashes, the quotes, the guillemets and the inverted marks, as the Cork encoding's own file
// has them.
const std::vector<NamedLigature>& UsualTexLigatures();

// The f-ligatures (ff, fi, fl, ffi, ffl) by glyph name and character, which a TrueType face has
// as glyphs of its own where it has them at all: every encoding gets those whose three glyphs it
// holds, for a proportional face (a monospaced one's would be one cell wide).
const std::vector<NamedLigature>& FLigatures();

}  // namespace rastrum
