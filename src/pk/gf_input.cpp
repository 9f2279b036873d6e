/*
 * Turns a failed read or seek of the byte reader into an exception, so that callers can use
 * results unchecked. Errors pass through Fail, which reports the reader's current position; a
 * number cut short first moves that position to the end.
 */
#include "pk/gf_input.h"

#include "common/error.h"

namespace rastrum::pk {

namespace {
constexpr const char* kEndsInsideCommand = "the file ends inside a command";
}

void GfInput::MoveTo(std::size_t offset) {
    if (!reader_.Seek(offset)) Fail("a pointer leads past the end of the file");
}

void GfInput::FailAtEnd() {
    reader_.Seek(reader_.Size());
    Fail(kEndsInsideCommand);
}

std::uint32_t GfInput::Unsigned(int count) {
    if (const auto value = reader_.Unsigned(count)) return *value;
    FailAtEnd();
}

std::int32_t GfInput::Quad() {
    if (const auto value = reader_.Next<std::int32_t>()) return *value;
    FailAtEnd();
}

// Unlike the number reads, this does not move to the end before failing.
std::span<const std::uint8_t> GfInput::Take(std::size_t count) {
    if (const auto taken = reader_.Take(count)) return *taken;
    Fail(kEndsInsideCommand);
}

void GfInput::Fail(const std::string& what) const {
    throw RastrumError("Bad GF file: " + what, "at byte " + std::to_string(reader_.Position()));
}

}  // namespace rastrum::pk
