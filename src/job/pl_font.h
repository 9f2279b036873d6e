#pragma once
// What the PL file of a conversion says, worked out by the conversion job and written as it
// stands by the PL writer: the header values, the kerning program and the characters. Codes are
// destination codes; lengths are in units of the design size (1.0 = one em).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoding/ligkern.h"

namespace rastrum {

struct PlHeader {
    std::string family;  // the face name
    std::string codingScheme;
    double designSize = 10.0;  // points
    double slant = 0.0;
    double space = 0.0;
    double stretch = 0.0;
    double shrink = 0.0;
    double xHeight = 0.5;
    double quad = 1.0;
    double extraSpace = 0.0;
    std::uint32_t checksum = 0;  // the GF file's, and so the PK file's
};

struct PlKern {
    std::uint8_t right = 0;
    long double amount = 0;

    bool operator==(const PlKern&) const = default;
};

// A ligature: the left character followed by `right` becomes `result`, the two replaced by it
// (LIG), or as another of METAFONT's operations keeps and skips them.
struct PlLigature {
    std::uint8_t right = 0;
    std::uint8_t result = 0;
    LigatureOp op = LigatureOp::Lig;

    bool operator==(const PlLigature&) const = default;
};

// The lig/kern steps of one left character: its ligatures first, so that a ligature wins over a
// kern of the same pair (TeX takes the first step that matches), then its kerns, each in the
// order they are written.
struct PlKernGroup {
    std::uint8_t left = 0;
    std::vector<PlKern> kerns;
    std::vector<PlLigature> ligatures = {};

    bool operator==(const PlKernGroup&) const = default;
};

enum class PlKerning {
    NoPairs,  // the face has no kerning pairs: a comment says so
    Omitted,  // the pairs could not be read (no memory): no kerning section at all
    Program,  // a LIGTABLE of `ligTable`, which may be empty; the only kind with ligatures
};

struct PlCharacter {
    std::uint8_t code = 0;
    float width = 0;
    float height = 0;
    float depth = 0;  // written only when not 0
    float italicCorrection = 0;  // written only when not 0
};

struct PlFont {
    PlHeader header;
    PlKerning kerning = PlKerning::NoPairs;
    std::vector<PlKernGroup> ligTable;  // one group a left code, steps only to characters of the font
    std::optional<std::uint8_t> boundaryChar;  // BOUNDARYCHAR: the code that stands for a word's ends
    std::vector<PlLigature> boundaryLigatures;  // the steps of the word boundary on the left
    std::vector<PlCharacter> characters;  // in the order they are written
};

}  // namespace rastrum
