/*
 * Reads GF specials and re-encodes them for the PK file. CopyGfSpecial consumes the operands even
 * without an output, so the input ends up behind the command either way.
 */
#include "pk/gf_specials.h"

#include "gf/gf_opcodes.h"
#include "pk/pk_opcodes.h"

namespace rastrum::pk {

std::span<const std::uint8_t> ReadGfSpecialText(std::uint8_t command, GfInput& input) {
    const int lengthBytes = command - gf::xxx1 + 1;
    const std::uint32_t length = input.Unsigned(lengthBytes);
    // A four-byte length is signed; one of 2^31 or more says nothing sensible.
    if (lengthBytes == 4 && length > 0x7FFFFFFFu) input.Fail("a special has a negative length");
    return input.Take(length);
}

void CopyGfSpecial(std::uint8_t command, GfInput& input, PkOutput* output) {
    if (command == gf::no_op) return;
    if (command == gf::yyy) {
        const std::int32_t value = input.Quad();
        if (output) {
            output->Byte(pk_yyy);
            output->Word(value);
        }
        return;
    }
    const auto text = ReadGfSpecialText(command, input);
    if (output) {
        // The PK command keeps the GF command's number of length bytes, even if fewer would do:
        // xxx2 with 300 bytes of text becomes pk_xxx1 + 1 = 241, then 01 2C, then the text.
        const int lengthBytes = command - gf::xxx1 + 1;
        output->Byte(pk_xxx1 + lengthBytes - 1);
        output->Number(static_cast<std::uint32_t>(text.size()), lengthBytes);
        output->Bytes().insert(output->Bytes().end(), text.begin(), text.end());
    }
}

}  // namespace rastrum::pk
