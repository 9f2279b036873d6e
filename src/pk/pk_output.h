#pragma once
// The bytes of a PK file as they are made: numbers of 1 to 4 bytes, most significant first, in
// two's complement where signed; and nybbles, the high half of a byte first.
#include <cstdint>
#include <vector>

namespace rastrum::pk {

class PkOutput {
public:
    std::vector<std::uint8_t>& Bytes() { return bytes_; }
    std::size_t Size() const { return bytes_.size(); }

    void Byte(std::int64_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
    void Half(std::int64_t value) { Number(value, 2); }
    void Three(std::int64_t value) { Number(value, 3); }
    void Word(std::int64_t value) { Number(value, 4); }
    void Number(std::int64_t value, int count) {
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) Byte(value >> shift);
    }

    void Nybble(int value) {
        if (halfByte_) {
            Byte(pending_ | value);
            halfByte_ = false;
        } else {
            pending_ = value << 4;
            halfByte_ = true;
        }
    }
    // Writes a half-filled last byte of nybbles, its low half 0.
    void EndNybbles() {
        if (halfByte_) Byte(pending_);
        halfByte_ = false;
    }

private:
    std::vector<std::uint8_t> bytes_;
    int pending_ = 0;
    bool halfByte_ = false;
};

}  // namespace rastrum::pk
