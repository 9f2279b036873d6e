/*
 * Checks the conversion between bytes and characters of Windows code page 1252 in both directions:
 * chosen bytes and the whole 256-entry table when decoding, and characters inside and outside the
 * page when encoding.
 */
#include "encoding/code_page.h"

#include <gtest/gtest.h>

namespace rastrum {
namespace {

TEST(Cp1252, DecodesEveryDefinedByteAndNoUndefinedOne) {
    struct Case {
        std::uint8_t byte;
        std::optional<char32_t> character;
    };
    const Case cases[] = {
        {0x00, U'\0'},    {0x09, U'\t'},    {0x41, U'A'},     {0x7F, U'\x7F'},  {0x80, U'\u20AC'},
        {0x81, std::nullopt}, {0x8D, std::nullopt}, {0x8F, std::nullopt}, {0x90, std::nullopt},
        {0x9D, std::nullopt}, {0x82, U'\u201A'}, {0x8C, U'\u0152'}, {0x99, U'\u2122'}, {0x9F, U'\u0178'},
        {0xA0, U'\u00A0'}, {0xE9, U'\u00E9'}, {0xFF, U'\u00FF'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeCp1252(c.byte), c.character) << "byte " << int{c.byte};
    }

    // The sweep catches gaps the chosen cases don't look at: only 0x81, 0x8D, 0x8F, 0x90 and 0x9D
    // may lack a character.
    int undefined = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const std::optional<char32_t> character = Cp1252Table()[byte];
        if (!character) {
            ++undefined;
            continue;
        }
        // Outside 0x80..0x9F the code page is Latin-1.
        if (byte < 0x80 || byte > 0x9F) {
            EXPECT_EQ(*character, static_cast<char32_t>(byte));
        }
    }
    EXPECT_EQ(undefined, 5);
}

TEST(Cp1252, EncodesBackToTheByte) {
    EXPECT_EQ(EncodeCp1252(U' '), 0x20);
    EXPECT_EQ(EncodeCp1252(U'\u20AC'), 0x80);
    EXPECT_EQ(EncodeCp1252(U'\u0178'), 0x9F);
    EXPECT_EQ(EncodeCp1252(U'\u0081'), std::nullopt);  // Latin-1's control, not in the code page
    // One past the largest byte: cut to eight bits it would pass for 0x00.
    EXPECT_EQ(EncodeCp1252(U'\u0100'), std::nullopt);
}

}  // namespace
}  // namespace rastrum
