#pragma once
// Big-endian numbers read from a span of bytes, as TrueType, OpenType and GF files store them.
//
// One policy for every reader: a read that does not fit in the bytes gives nothing
// (std::nullopt) and leaves the position where it was. What a structure cut short means is the
// caller's to say, and it differs by format: a face file whose directory reaches past its end is
// truncated, a GPOS lookup that cannot be read is not used, a 'kern' subtable ends where the
// table ends, a GF file cut inside a command is an error naming the offset. Nothing is read past
// the end, and no value is made up for bytes that are not there.
//
// A record is checked once and read into named fields:
//   const auto header = reader.Record<std::uint16_t, std::uint16_t, std::uint16_t>();
//   if (!header) return ...;
//   const auto [version, length, coverage] = *header;
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>

namespace rastrum {

// The field types a record holds: 8, 16 or 32 bits, signed (two's complement) or not.
template <typename T>
concept ByteField = std::integral<T> && !std::same_as<T, bool> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Size() const { return bytes_.size(); }
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return bytes_.size() - position_; }

    // Moves to `offset` (the end itself included); false, and no move, beyond the end.
    bool Seek(std::uint64_t offset) {
        if (offset > bytes_.size()) return false;
        position_ = static_cast<std::size_t>(offset);
        return true;
    }
    bool Skip(std::uint64_t count) { return count <= Remaining() && Seek(position_ + count); }

    // The next field, moving past it.
    template <ByteField T>
    std::optional<T> Next() {
        if (Remaining() < sizeof(T)) return std::nullopt;
        return Decode<T>();
    }

    // The next fields, in order, moving past them all; nothing unless all of them fit.
    template <ByteField... Fields>
    std::optional<std::tuple<Fields...>> Record() {
        if (Remaining() < (sizeof(Fields) + ...)) return std::nullopt;
        return std::tuple<Fields...>{Decode<Fields>()...};  // braced: decoded left to right
    }

    // The field at `offset`, without moving.
    template <ByteField T>
    std::optional<T> At(std::uint64_t offset) const {
        ByteReader from(bytes_);
        return from.Seek(offset) ? from.Next<T>() : std::nullopt;
    }

    // The next `count` bytes (0..4) as an unsigned number, moving past them (none: 0).
    std::optional<std::uint32_t> Unsigned(int count) {
        if (count < 0 || count > 4 || Remaining() < static_cast<std::size_t>(count)) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 8 | bytes_[position_++];
        return value;
    }

    // The next `count` bytes, moving past them.
    std::optional<std::span<const std::uint8_t>> Take(std::uint64_t count) {
        if (count > Remaining()) return std::nullopt;
        const auto taken = bytes_.subspan(position_, static_cast<std::size_t>(count));
        position_ += taken.size();
        return taken;
    }

    // A reader over the `count` bytes at `offset`, its position at their start: a table or a
    // subtable read on its own terms.
    std::optional<ByteReader> Part(std::uint64_t offset, std::uint64_t count) const {
        if (offset > bytes_.size() || count > bytes_.size() - offset) return std::nullopt;
        return ByteReader(bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
    }

private:
    template <ByteField T>
    T Decode() {
        std::make_unsigned_t<T> value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value = static_cast<std::make_unsigned_t<T>>(value << 8 | bytes_[position_++]);
        return static_cast<T>(value);
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace rastrum
