/*
 * Converts a whole GF file in memory into PK bytes and stores them. PackGfFile reads the postamble
 * first, because each character packet needs its locator, then returns to the front and walks the
 * file once, appending to a single PkOutput. WritePkFile wraps this between reading the input file
 * and committing the output file.
 */
#include "pk/pk_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/error.h"
#include "common/output_file.h"
#include "gf/gf_opcodes.h"
#include "pk/gf_character.h"
#include "pk/gf_input.h"
#include "pk/gf_postamble.h"
#include "pk/gf_specials.h"
#include "pk/pk_character.h"
#include "pk/pk_opcodes.h"
#include "pk/pk_output.h"

namespace rastrum {

namespace {

using namespace pk;

// The comment of the GF preamble at `input` (just after pre and its id byte), its leading
// blanks dropped, and the font-wide numbers of the postamble.
void WritePkPreamble(GfInput& input, const GfPostamble& postamble, PkOutput& output) {
    output.Byte(pk_pre);
    output.Byte(pk_id);
    std::size_t length = input.Byte();
    auto comment = input.Take(length);
    while (!comment.empty() && comment.front() == ' ') comment = comment.subspan(1);
    // Dropping blanks can only shorten the comment, so its length still fits in one byte; a
    // comment of blanks alone is written with length 0.
    output.Byte(static_cast<std::int64_t>(comment.size()));
    output.Bytes().insert(output.Bytes().end(), comment.begin(), comment.end());
    output.Word(postamble.designSize);
    output.Word(postamble.checkSum);
    output.Word(postamble.hppp);
    output.Word(postamble.vppp);
}

void WriteCharacter(std::uint8_t command, GfInput& input, const GfPostamble& postamble, PkOutput& output) {
    GfCharacter character = ReadGfCharacter(command, input, output);
    // The cast takes the code modulo 256, as the table is indexed: 321 uses entry 65, and -1 uses
    // entry 255.
    const GfLocator& locator = postamble.locators[static_cast<std::uint8_t>(character.code)];
    if (!locator.located) input.Fail("no character locator for character " + std::to_string(character.code));
    PackCharacter(character, locator, output);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw RastrumError("Unable to open " + path + ": " + std::strerror(errno));
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) throw RastrumError("Unable to read " + path + ": " + std::strerror(errno));
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> PackGfFile(std::span<const std::uint8_t> gf) {
    GfInput input(gf);
    const GfPostamble postamble = ReadGfPostamble(input);
    // Back to the byte after pre and its id, both checked by ReadGfPostamble; the preamble comment
    // starts here with its length.
    input.MoveTo(2);
    PkOutput output;
    WritePkPreamble(input, postamble, output);
    // Stops at the first post command, so the locators and specials behind it never reach the
    // output.
    for (;;) {
        const std::uint8_t command = input.Byte();
        if (command == gf::boc || command == gf::boc1)
            WriteCharacter(command, input, postamble, output);
        else if (IsGfSpecial(command))
            CopyGfSpecial(command, input, &output);
        else if (command == gf::post)
            break;
        else
            input.Fail("unexpected command " + std::to_string(command) + " between characters");
    }
    // The padding counts pk_post too: if the size is 1001 after it, three pk_no_op bytes bring it
    // to 1004.
    output.Byte(pk_post);
    while (output.Size() % 4 != 0) output.Byte(pk_no_op);
    return std::move(output.Bytes());
}

void WritePkFile(const std::string& gfPath, const std::string& pkPath) {
    const std::vector<std::uint8_t> gf = ReadWholeFile(gfPath);
    std::vector<std::uint8_t> pk;
    // Only the packing is inside the try, so an error in writing the output is not reported under
    // the GF file's path.
    try {
        pk = PackGfFile(gf);
    } catch (const RastrumError& error) {
        throw error.InContext(gfPath, error.Kind());
    }
    // Opened only once all the PK bytes exist, so a malformed GF file raises before the output is
    // touched. Commit has to follow the last write, as it puts the finished file in place.
    OutputFile file(pkPath);
    file.Write(pk);
    file.Commit();
}

}  // namespace rastrum
