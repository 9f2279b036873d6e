#pragma once
// Which source codes of the face are converted, and under which destination code.
// Entry values: 0..255 the destination code, 256 (NotConverted) leave the code out.
#include <array>
#include <cstdint>

namespace rastrum {

inline constexpr std::int16_t NotConverted = 256;

class CodeMap {
public:
    CodeMap() { SetIdentity(); }

    void SetIdentity() {
        for (int code = 0; code < 256; ++code) entries_[code] = static_cast<std::int16_t>(code);
    }
    void Set(std::uint8_t source, std::int16_t entry) { entries_[source] = entry; }
    std::int16_t Entry(std::uint8_t source) const { return entries_[source]; }

    // The low 8 bits of the entry; 0 for a code that is not converted.
    std::uint8_t DestinationCode(std::uint8_t source) const {
        return static_cast<std::uint8_t>(entries_[source] & 0xFF);
    }
    // True when the high 8 bits of the entry are nonzero.
    bool IsSkipped(std::uint8_t source) const { return (entries_[source] & 0xFF00) != 0; }

private:
    std::array<std::int16_t, 256> entries_{};
};

}  // namespace rastrum
