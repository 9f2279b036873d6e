/*
 * Decodes code page 1252 by asking iconv for each of the 256 bytes once and keeping the answers in
 * a table. Decoding is then an index into that table, and encoding a search through it from byte 0
 * upwards. The first use of either builds the table and may throw RastrumError.
 */
#include "encoding/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/error.h"

namespace rastrum {
namespace {

class Converter {
public:
    // UCS-4LE is built into glibc's iconv: no conversion module is loaded for it.
    Converter() : handle_(iconv_open("UCS-4LE", "CP1252")) {
        // iconv_open reports failure as -1, not as null. Throwing here means the destructor does
        // not run, so iconv_close never gets that value.
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw RastrumError(std::string("Cannot decode code page 1252: ") + std::strerror(errno));
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    std::optional<char32_t> Decode(std::uint8_t byte) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        char input = static_cast<char>(byte);
        unsigned char output[4] = {};
        char* in = &input;
        char* out = reinterpret_cast<char*>(output);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof output;
        // Success needs all four output bytes filled; a byte iconv refuses becomes an empty entry
        // instead of an error.
        if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
            outLeft != 0)
            return std::nullopt;
        // Puts the little-endian bytes together: 0x80 decodes to AC 20 00 00, which gives U+20AC.
        return static_cast<char32_t>(output[0] | output[1] << 8 | output[2] << 16 |
                                     static_cast<char32_t>(output[3]) << 24);
    }

private:
    iconv_t handle_;
};

CodePageTable BuildCp1252Table() {
    Converter converter;
    CodePageTable table;
    for (int byte = 0; byte < 256; ++byte) table[byte] = converter.Decode(static_cast<std::uint8_t>(byte));
    return table;
}

}  // namespace

const CodePageTable& Cp1252Table() {
    // Built once, even when several threads ask first at the same time; if the build throws, the
    // next call tries again.
    static const CodePageTable table = BuildCp1252Table();
    return table;
}

std::optional<char32_t> DecodeCp1252(std::uint8_t byte) { return Cp1252Table()[byte]; }

std::optional<std::uint8_t> EncodeCp1252(char32_t character) {
    const CodePageTable& table = Cp1252Table();
    // An empty entry never equals a character, so undefined bytes are passed over.
    for (int byte = 0; byte < 256; ++byte)
        if (table[byte] == character) return static_cast<std::uint8_t>(byte);
    return std::nullopt;
}

}  // namespace rastrum
