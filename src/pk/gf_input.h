#pragma once
// A GF file in memory, read front to back from any offset, never past its end, through the one
// byte reader (common/byte_reader.h): a read of a byte the file does not hold, and every other
// fault a reader finds, is a RastrumError "Bad GF file: ..." whose detail names the offset.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/byte_reader.h"

namespace rastrum::pk {

class GfInput {
public:
    explicit GfInput(std::span<const std::uint8_t> bytes) : reader_(bytes) {}

    std::size_t Size() const { return reader_.Size(); }
    std::size_t Position() const { return reader_.Position(); }
    void MoveTo(std::size_t offset);

    std::uint8_t Byte() {
        if (const auto byte = reader_.Next<std::uint8_t>()) [[likely]] return *byte;
        FailAtEnd();
    }
    // `count` bytes (0..4), most significant first, as an unsigned number.
    std::uint32_t Unsigned(int count);
    // Four bytes as a signed number (two's complement).
    std::int32_t Quad();
    std::span<const std::uint8_t> Take(std::size_t count);

    [[noreturn]] void Fail(const std::string& what) const;

private:
    // A number cut by the end of the file: the error names the end, where the reading stopped.
    [[noreturn]] void FailAtEnd();

    ByteReader reader_;
};

}  // namespace rastrum::pk
