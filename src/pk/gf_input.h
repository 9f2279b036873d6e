#pragma once
// A GF file in memory, read front to back from any offset, never past its end: every read of a
// byte the file does not hold, and every other fault a reader finds, is a RastrumError
// "Bad GF file: ..." whose detail names the offset.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace rastrum::pk {

class GfInput {
public:
    explicit GfInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }
    std::size_t Position() const { return position_; }
    void MoveTo(std::size_t offset);

    std::uint8_t Byte() {
        if (position_ >= bytes_.size()) [[unlikely]] FailAtEnd();
        return bytes_[position_++];
    }
    // `count` bytes (1..4), most significant first, as an unsigned number.
    std::uint32_t Unsigned(int count);
    // Four bytes as a signed number (two's complement).
    std::int32_t Quad() { return static_cast<std::int32_t>(Unsigned(4)); }
    std::span<const std::uint8_t> Take(std::size_t count);

    [[noreturn]] void Fail(const std::string& what) const;

private:
    [[noreturn]] void FailAtEnd() const;

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace rastrum::pk
