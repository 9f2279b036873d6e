#pragma once
// What a PK file needs from a GF file's end, read as gftopk reads it:
//   ..., post p ds cs hppp vppp min_m max_m min_n max_n, locators and specials, post_post q 131,
//   4 or more filler 223
// found backwards from the end: the filler (the last three bytes are never looked at), the id
// byte 131, q, and at q the post command. Each locator gives a character's escapement and width:
//   char_loc c[1] dx[4] dy[4] w[4] p[4]      char_loc0 c[1] dm[1] w[4] p[4]   (dx = 65536 dm)
// Specials and no_op among the locators are read over. The specials that close the file stand
// between the last character and post: from p (the byte after the last eoc) up to q.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pk/gf_input.h"

namespace rastrum::pk {

struct GfLocator {
    bool located = false;
    std::int32_t dx = 0;  // in pixels x 2^16
    std::int32_t dy = 0;
    std::int32_t tfmWidth = 0;  // a fix_word of the design size
};

struct GfPostamble {
    std::int32_t p = 0;       // the byte after the last eoc, where the closing specials start
    std::size_t postAt = 0;   // q
    std::int32_t designSize = 0;
    std::int32_t checkSum = 0;
    std::int32_t hppp = 0;
    std::int32_t vppp = 0;
    std::array<GfLocator, 256> locators{};  // by character code modulo 256
};

// Checks the first two bytes (pre, 131) and reads the postamble; leaves `input` anywhere.
GfPostamble ReadGfPostamble(GfInput& input);

// The texts of the xxx1..xxx4 specials between the last character and post, in file order (yyy
// and no_op read over); raises the GF error when anything else stands there.
std::vector<std::string> ReadGfClosingSpecials(GfInput& input, const GfPostamble& postamble);

}  // namespace rastrum::pk
