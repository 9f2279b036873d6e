#pragma once
// What the PL file of a conversion says, worked out by the conversion job and written as it
// stands by the PL writer: the header values, the kerning program and the characters. Codes are
// destination codes; lengths are in units of the design size (1.0 = one em).
#include <cstdint>
#include <string>
#include <vector>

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
};

struct PlKern {
    std::uint8_t right = 0;
    long double amount = 0;

    bool operator==(const PlKern&) const = default;
};

// The kerns of one left character, in the order they are written.
struct PlKernGroup {
    std::uint8_t left = 0;
    std::vector<PlKern> kerns;

    bool operator==(const PlKernGroup&) const = default;
};

enum class PlKerning {
    NoPairs,  // the face has no kerning pairs: a comment says so
    Omitted,  // the pairs could not be read (no memory): no kerning section at all
    Program,  // a LIGTABLE of `ligTable`, which may be empty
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
    std::vector<PlKernGroup> ligTable;  // one group a left code, kerns only to characters of the font
    std::vector<PlCharacter> characters;  // in the order they are written
};

}  // namespace rastrum
