/*
 * Reads the end of a GF file: the font-wide numbers, a table of character locators and, on
 * request, the texts of the closing specials. ReadGfPostamble comes first; it has FindPostCommand
 * search backwards for post, then reads forward from there, handing each locator to ReadLocator.
 * ReadGfClosingSpecials needs the resulting p and postAt, which bound the stretch it reads. Both
 * move the shared input, so a caller has to reposition it before reading on.
 */
#include "pk/gf_postamble.h"

#include <string>

#include "pk/gf_specials.h"
#include "gf/gf_opcodes.h"

namespace rastrum::pk {

namespace {

// The offset of the post command, q, found behind the filler and the id byte at the end; leaves
// `input` behind post.
std::size_t FindPostCommand(GfInput& input) {
    const std::size_t size = input.Size();
    // Cannot wrap below zero, since ReadGfPostamble has already refused files shorter than 8
    // bytes.
    std::size_t at = size - 4;
    std::uint8_t last = 0;
    // In a file of 100 bytes with four fillers, byte 96 is filler and byte 95 the id; `at` ends at
    // 94, the last byte of q, which therefore starts at at - 3 = 91. The test for 0 stops the
    // search before `at` could wrap.
    do {
        if (at == 0) input.Fail("no identification byte behind the filler");
        input.MoveTo(at);
        last = input.Byte();
        --at;
    } while (last == gf::filler);
    if (last != gf::gf_id_byte) input.Fail("the last byte before the filler is " + std::to_string(last) + ", not 131");
    if (at < 5) input.Fail("no room for the postamble");
    input.MoveTo(at - 3);
    const std::int32_t q = input.Quad();
    // The sign is tested first, because a negative q would become a huge offset in the cast.
    if (q < 0 || static_cast<std::size_t>(q) > at - 3) input.Fail("the postamble pointer " + std::to_string(q) + " is out of range");
    input.MoveTo(static_cast<std::size_t>(q));
    if (input.Byte() != gf::post) input.Fail("the postamble pointer " + std::to_string(q) + " does not lead to post");
    return static_cast<std::size_t>(q);
}

void ReadLocator(std::uint8_t command, GfInput& input, GfPostamble& postamble) {
    const std::uint8_t code = input.Byte();
    // One byte indexes the table of 256 entries, so the code needs no range check.
    GfLocator& locator = postamble.locators[code];
    if (locator.located) input.Fail("a second locator for character " + std::to_string(code));
    if (command == gf::char_loc) {
        locator.dx = input.Quad();
        locator.dy = input.Quad();
    } else {
        // Scales whole pixels to the 2^16 units of dx: 30 becomes 1966080, and even 255 fits in 32
        // bits.
        locator.dx = input.Byte() * 65536;
        locator.dy = 0;
    }
    locator.tfmWidth = input.Quad();
    input.Quad();  // the pointer to the character: gftopk reads the characters in file order
    // Tells a character with a locator from an untouched entry, whose numbers are all 0; both the
    // duplicate check above and the PK writer rely on it.
    locator.located = true;
}

}  // namespace

GfPostamble ReadGfPostamble(GfInput& input) {
    if (input.Size() < 8) input.Fail("only " + std::to_string(input.Size()) + " bytes long");
    input.MoveTo(0);
    if (input.Byte() != gf::pre) input.Fail("the first byte is not pre");
    if (input.Byte() != gf::gf_id_byte) input.Fail("the identification byte is not 131");

    GfPostamble postamble;
    postamble.postAt = FindPostCommand(input);
    postamble.p = input.Quad();
    postamble.designSize = input.Quad();
    postamble.checkSum = input.Quad();
    postamble.hppp = input.Quad();
    postamble.vppp = input.Quad();
    input.Take(16);  // the bounds of all characters: the PK file holds each character's own

    // Only post_post ends the loop normally; running out of bytes raises an error. Specials get a
    // null output, so they are read past but not copied.
    for (;;) {
        const std::uint8_t command = input.Byte();
        if (command == gf::char_loc || command == gf::char_loc0)
            ReadLocator(command, input, postamble);
        else if (IsGfSpecial(command))
            CopyGfSpecial(command, input, nullptr);
        else if (command == gf::post_post)
            return postamble;
        else
            input.Fail("unexpected command " + std::to_string(command) + " in the postamble");
    }
}

std::vector<std::string> ReadGfClosingSpecials(GfInput& input, const GfPostamble& postamble) {
    // p equal to postAt is allowed and yields an empty list.
    if (postamble.p < 0 || static_cast<std::size_t>(postamble.p) > postamble.postAt)
        input.Fail("the pointer p " + std::to_string(postamble.p) + " is out of range");
    input.MoveTo(static_cast<std::size_t>(postamble.p));
    std::vector<std::string> texts;
    while (input.Position() < postamble.postAt) {
        const std::uint8_t command = input.Byte();
        if (!IsGfSpecial(command)) input.Fail("unexpected command " + std::to_string(command) + " before the postamble");
        // These two carry no text, and ReadGfSpecialText would misread their opcodes as a count of
        // length bytes.
        if (command == gf::yyy || command == gf::no_op) {
            CopyGfSpecial(command, input, nullptr);
            continue;
        }
        const auto text = ReadGfSpecialText(command, input);
        texts.emplace_back(text.begin(), text.end());
    }
    // The loop also stops when the last command has read beyond post, so only an exact landing
    // counts.
    if (input.Position() != postamble.postAt) input.Fail("a special runs into post");
    return texts;
}

}  // namespace rastrum::pk
