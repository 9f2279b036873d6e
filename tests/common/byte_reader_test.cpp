#include "common/byte_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rastrum {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One read from a reader over `bytes` that starts at `start`: the number it gives (as a 64-bit
// value; nothing when the read does not fit) and where the reader stands after it.
struct ReadCase {
    const char* what;
    Bytes bytes;
    std::size_t start;
    std::function<std::optional<std::int64_t>(ByteReader&)> read;
    std::optional<std::int64_t> value;
    std::size_t positionAfter;
};

template <typename T>
std::optional<std::int64_t> Widen(const std::optional<T>& value) {
    if (value) return static_cast<std::int64_t>(*value);
    return std::nullopt;
}

std::optional<std::int64_t> SizeOf(const std::optional<std::span<const std::uint8_t>>& taken) {
    if (taken) return static_cast<std::int64_t>(taken->size());
    return std::nullopt;
}

template <typename T>
std::function<std::optional<std::int64_t>(ByteReader&)> Next() {
    return [](ByteReader& reader) { return Widen(reader.Next<T>()); };
}

std::optional<std::int64_t> SumOfRecord(ByteReader& reader) {
    const auto record = reader.Record<std::uint8_t, std::int16_t, std::uint32_t>();
    if (!record) return std::nullopt;
    const auto [a, b, c] = *record;
    return std::int64_t{a} + b + c;
}

// A read that does not fit gives nothing and leaves the reader where it stood; one that fits
// moves past exactly its bytes. Numbers are big-endian, signed ones in two's complement.
TEST(ByteReaderTest, AReadThatDoesNotFitGivesNothingAndMovesNothing) {
    const Bytes four = {0x12, 0x34, 0xFF, 0xFE};
    const ReadCase cases[] = {
        {"u8", four, 0, Next<std::uint8_t>(), 0x12, 1},
        {"u16", four, 0, Next<std::uint16_t>(), 0x1234, 2},
        {"s16", four, 2, Next<std::int16_t>(), -2, 4},
        {"u32", four, 0, Next<std::uint32_t>(), 0x1234FFFE, 4},
        {"s32 of all ones", {0xFF, 0xFF, 0xFF, 0xFF}, 0, Next<std::int32_t>(), -1, 4},
        {"u8 at the end", four, 4, Next<std::uint8_t>(), std::nullopt, 4},
        {"u16 over the end", four, 3, Next<std::uint16_t>(), std::nullopt, 3},
        {"u32 over the end", four, 1, Next<std::uint32_t>(), std::nullopt, 1},
        {"u16 of nothing", {}, 0, Next<std::uint16_t>(), std::nullopt, 0},
        {"record", {1, 0xFF, 0xFF, 0, 0, 0, 2}, 0, SumOfRecord, 1 - 1 + 2, 7},
        {"record one byte short", {1, 0xFF, 0xFF, 0, 0, 0}, 0, SumOfRecord, std::nullopt, 0},
        {"unsigned of 3", four, 1, [](ByteReader& r) { return Widen(r.Unsigned(3)); }, 0x34FFFE, 4},
        {"unsigned of 0", four, 4, [](ByteReader& r) { return Widen(r.Unsigned(0)); }, 0, 4},
        {"unsigned over the end", four, 2, [](ByteReader& r) { return Widen(r.Unsigned(3)); }, std::nullopt, 2},
        {"unsigned of 5", Bytes(8, 0), 0, [](ByteReader& r) { return Widen(r.Unsigned(5)); }, std::nullopt, 0},
        {"take all", four, 1, [](ByteReader& r) { return SizeOf(r.Take(3)); }, 3, 4},
        {"take over the end", four, 1, [](ByteReader& r) { return SizeOf(r.Take(4)); }, std::nullopt, 1},
        {"take 2^64 - 1", four, 1, [](ByteReader& r) { return SizeOf(r.Take(~std::uint64_t{0})); }, std::nullopt, 1},
        {"at, without moving", four, 1, [](ByteReader& r) { return Widen(r.At<std::uint16_t>(2)); }, 0xFFFE, 1},
        {"at over the end", four, 1, [](ByteReader& r) { return Widen(r.At<std::uint16_t>(3)); }, std::nullopt, 1},
        {"at 2^64 - 1", four, 1, [](ByteReader& r) { return Widen(r.At<std::uint8_t>(~std::uint64_t{0})); }, std::nullopt, 1},
    };
    for (const ReadCase& c : cases) {
        ByteReader reader(c.bytes);
        ASSERT_TRUE(reader.Seek(c.start)) << c.what;
        EXPECT_EQ(c.read(reader), c.value) << c.what;
        EXPECT_EQ(reader.Position(), c.positionAfter) << c.what;
    }
}

// Moves and parts: the end itself is a place to stand, nothing beyond it is, and a part reaching
// past the end is refused whole, however large its numbers.
TEST(ByteReaderTest, MovesAndPartsStayInsideTheBytes) {
    const Bytes bytes = {1, 2, 3, 4, 5};
    const struct {
        std::uint64_t offset, count;
        bool fits;
    } parts[] = {{0, 5, true}, {5, 0, true}, {2, 3, true}, {2, 4, false}, {6, 0, false},
                 {1, ~std::uint64_t{0}, false}, {~std::uint64_t{0}, 2, false}};
    const ByteReader reader(bytes);
    for (const auto& part : parts) {
        const std::optional<ByteReader> found = reader.Part(part.offset, part.count);
        ASSERT_EQ(found.has_value(), part.fits) << part.offset << " + " << part.count;
        if (!found) continue;
        EXPECT_EQ(found->Size(), part.count) << part.offset << " + " << part.count;
        if (part.count > 0) {
            EXPECT_EQ(found->At<std::uint8_t>(0), bytes[part.offset]) << part.offset;
        }
        EXPECT_EQ(found->At<std::uint8_t>(part.count), std::nullopt) << "a part reads past its own end";
    }

    ByteReader moving(bytes);
    EXPECT_TRUE(moving.Seek(5));
    EXPECT_FALSE(moving.Seek(6));
    EXPECT_EQ(moving.Position(), 5u);
    EXPECT_TRUE(moving.Seek(1));
    EXPECT_FALSE(moving.Skip(5));
    EXPECT_EQ(moving.Position(), 1u);
    EXPECT_TRUE(moving.Skip(4));
    EXPECT_EQ(moving.Remaining(), 0u);
}

}  // namespace
}  // namespace rastrum
