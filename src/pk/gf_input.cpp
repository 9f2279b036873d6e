/*
 * Moves a bounds-checked read position through the GF bytes and turns each fault into a
 * RastrumError that names the current offset.
 */
#include "pk/gf_input.h"

#include "common/error.h"

namespace rastrum::pk {

void GfInput::MoveTo(std::size_t offset) {
    if (offset > bytes_.size()) Fail("a pointer leads past the end of the file");
    position_ = offset;
}

void GfInput::FailAtEnd() const { Fail("the file ends inside a command"); }

std::uint32_t GfInput::Unsigned(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | Byte();
    return value;
}

std::span<const std::uint8_t> GfInput::Take(std::size_t count) {
    // position_ never exceeds the size, so this subtraction cannot wrap, whereas position_ + count
    // could.
    if (count > bytes_.size() - position_) FailAtEnd();
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
}

void GfInput::Fail(const std::string& what) const {
    throw RastrumError("Bad GF file: " + what, "at byte " + std::to_string(position_));
}

}  // namespace rastrum::pk
