#include "raster/kerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include "raster/harfbuzz.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "common/byte_reader.h"
#include "common/rounding.h"
#include "raster/gpos_kerning.h"

namespace rastrum {

namespace {

// 'kern' table, version 0: version, nTables (16 bits each), then subtables of
//   version, length, coverage (16 bits each; coverage bits 0 horizontal, 1 minimum,
//   2 cross-stream, 3 override, 8..15 format); format 0 goes on with nPairs, searchRange,
//   entrySelector, rangeShift (16 bits each), then the pairs: left glyph, right glyph (16 bits),
//   value (FWORD).
constexpr std::size_t kMaxSubtables = 32;
constexpr std::size_t kFormat0Header = 14;
constexpr std::size_t kPairBytes = 6;
constexpr unsigned kHorizontal = 0x0001;
constexpr unsigned kMinimum = 0x0002;
constexpr unsigned kOverride = 0x0008;

std::vector<std::uint8_t> LoadKernTable(FT_Face face) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('k', 'e', 'r', 'n'), 0, nullptr, &length) != 0) return {};
    std::vector<std::uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('k', 'e', 'r', 'n'), 0, bytes.data(), &length) != 0) return {};
    return bytes;
}

struct KernPair {
    std::uint16_t left = 0;
    std::uint16_t right = 0;
    std::int16_t value = 0;

    std::uint32_t Glyphs() const { return std::uint32_t{left} << 16 | right; }
};

// A subtable FreeType takes: its pairs (those that lie within it), whether it overrides, whether
// its pairs ascend (by left glyph, then right glyph; equal pairs may follow each other).
struct PairSubtable {
    std::vector<KernPair> pairs;
    bool overrides = false;
    bool ascending = false;
};

bool PairsAscend(const std::vector<KernPair>& pairs) {
    for (std::size_t pair = 1; pair < pairs.size(); ++pair)
        if (pairs[pair].Glyphs() < pairs[pair - 1].Glyphs()) return false;
    return !pairs.empty();
}

// The value FreeType finds for the pair of glyphs of entry `first`: in ascending pairs by its
// binary search (which, among equal pairs, lands where it lands), otherwise that entry's.
std::int16_t ValueOf(const PairSubtable& subtable, std::size_t first) {
    std::size_t at = first;
    if (subtable.ascending) {
        const std::uint32_t wanted = subtable.pairs[first].Glyphs();
        std::size_t low = 0, high = subtable.pairs.size();
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            at = middle;
            const std::uint32_t found = subtable.pairs[at].Glyphs();
            if (found == wanted) break;
            if (found < wanted) low = middle + 1;
            else high = middle;
        }
    }
    return subtable.pairs[at].value;
}

// The pairs of a format 0 subtable, `subtable` over its bytes (cut at the table's end): as many
// as its nPairs says and its bytes hold; nothing when its header does not fit.
std::optional<std::vector<KernPair>> ReadFormat0Pairs(ByteReader subtable) {
    subtable.Skip(6);  // version, length, coverage
    const auto header = subtable.Record<std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t>();
    if (!header) return std::nullopt;
    const auto [nPairs, searchRange, entrySelector, rangeShift] = *header;
    std::vector<KernPair> pairs(std::min<std::size_t>(nPairs, subtable.Remaining() / kPairBytes));
    for (KernPair& pair : pairs) {
        const auto [left, right, value] = *subtable.Record<std::uint16_t, std::uint16_t, std::int16_t>();
        pair = {left, right, value};
    }
    return pairs;
}

// Read as a shaper reads it (HarfBuzz), the last subtable runs to the table's end whatever its
// length says: a 16-bit length cannot hold a long subtable, and fonts with more than 10,920 pairs
// in one (Open Sans) carry a length cut to 16 bits.
std::vector<PairSubtable> FindPairSubtables(ByteReader kern, KerningSource source) {
    std::vector<PairSubtable> found;
    const auto tableHeader = kern.Record<std::uint16_t, std::uint16_t>();
    if (!tableHeader) return found;
    const auto [version, nTables] = *tableHeader;
    const std::size_t count = std::min<std::size_t>(nTables, kMaxSubtables);
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t offset = kern.Position();
        const auto subtableHeader = kern.Record<std::uint16_t, std::uint16_t, std::uint16_t>();
        if (!subtableHeader) break;
        const auto [subtableVersion, lengthField, coverage] = *subtableHeader;
        const bool toTheEnd = source == KerningSource::AsAShaper && n + 1 == count;
        const std::size_t length = toTheEnd ? kern.Size() - offset : lengthField;
        if (length <= kFormat0Header) break;
        const std::size_t end = std::min(offset + length, kern.Size());
        const bool format0 = (coverage >> 8) == 0;
        if (format0 && (coverage & (kHorizontal | kMinimum)) == kHorizontal) {
            if (auto pairs = ReadFormat0Pairs(*kern.Part(offset, end - offset))) {
                const bool ascending = PairsAscend(*pairs);
                found.push_back({std::move(*pairs), (coverage & kOverride) != 0, ascending});
            }
        }
        kern.Seek(end);
    }
    return found;
}

// The codes of each glyph a kern table can name (16 bits), ascending: First, then Next until kNone.
class CodesOfGlyphs {
public:
    static constexpr std::int16_t kNone = -1;

    explicit CodesOfGlyphs(const CodeGlyphs& glyphs) {
        const std::uint32_t largest = std::min<std::uint32_t>(*std::max_element(glyphs.begin(), glyphs.end()), 0xFFFF);
        first_.assign(std::size_t{largest} + 1, kNone);
        next_.fill(kNone);
        for (int code = 255; code >= 0; --code) {
            const std::uint32_t glyph = glyphs[static_cast<std::size_t>(code)];
            if (glyph == 0 || glyph > largest) continue;
            next_[static_cast<std::size_t>(code)] = first_[glyph];
            first_[glyph] = static_cast<std::int16_t>(code);
        }
    }

    std::int16_t First(std::uint32_t glyph) const { return glyph < first_.size() ? first_[glyph] : kNone; }
    std::int16_t Next(std::int16_t code) const { return next_[static_cast<std::size_t>(code)]; }

private:
    std::vector<std::int16_t> first_;
    std::array<std::int16_t, 256> next_{};
};

constexpr std::size_t kCodePairs = 256 * 256;

std::size_t CodePair(std::int16_t left, std::int16_t right) {
    return static_cast<std::size_t>(left) << 8 | static_cast<std::size_t>(right);
}

// The value of every pair of codes (left code x 256 + right code), summed over the subtables.
// Codes that share a glyph share its entries: a pair of glyphs is spread over its pairs of codes
// once per subtable, at its first entry there, so the work is bounded by the entries read plus
// 65536 per subtable.
std::vector<std::int32_t> SumKernValues(const ByteReader& kern, const CodesOfGlyphs& codes, KerningSource source) {
    std::vector<std::int32_t> amounts(kCodePairs, 0);
    std::vector<std::uint8_t> setBy(kCodePairs, 0);  // the number of the subtable that set it
    std::uint8_t subtableNumber = 0;
    for (const PairSubtable& subtable : FindPairSubtables(kern, source)) {
        ++subtableNumber;
        for (std::size_t pair = 0; pair < subtable.pairs.size(); ++pair) {
            const std::int16_t firstLeft = codes.First(subtable.pairs[pair].left);
            const std::int16_t firstRight = codes.First(subtable.pairs[pair].right);
            if (firstLeft == CodesOfGlyphs::kNone || firstRight == CodesOfGlyphs::kNone) continue;
            // All pairs of codes of these two glyphs are set together: one tells for all.
            if (setBy[CodePair(firstLeft, firstRight)] == subtableNumber) continue;
            const std::int16_t value = ValueOf(subtable, pair);
            for (std::int16_t left = firstLeft; left != CodesOfGlyphs::kNone; left = codes.Next(left)) {
                for (std::int16_t right = firstRight; right != CodesOfGlyphs::kNone; right = codes.Next(right)) {
                    const std::size_t codePair = CodePair(left, right);
                    setBy[codePair] = subtableNumber;
                    amounts[codePair] = subtable.overrides ? value : amounts[codePair] + value;
                }
            }
        }
    }
    return amounts;
}

// Amounts in whole pixels. Rounding is dear and a face's pairs share a few amounts, so the last
// amount of each slot is kept.
class RoundedAmounts {
public:
    explicit RoundedAmounts(long double pixelsPerUnit) : pixelsPerUnit_(pixelsPerUnit) {}

    std::int16_t Of(std::int32_t amount) {
        Slot& slot = slots_[static_cast<std::uint32_t>(amount) % slots_.size()];
        if (!slot.filled || slot.amount != amount) slot = {true, amount, RoundTo<std::int16_t>(amount * pixelsPerUnit_)};
        return slot.pixels;
    }

private:
    struct Slot {
        bool filled = false;
        std::int32_t amount = 0;
        std::int16_t pixels = 0;
    };
    long double pixelsPerUnit_;
    std::array<Slot, 256> slots_{};
};

// Keeps the `limit` pairs of the largest amounts (of equal amounts, those of the lower codes),
// still ascending by codes.
void KeepLargestAmounts(std::vector<KerningPair>& pairs, std::size_t limit) {
    const auto larger = [](const KerningPair& a, const KerningPair& b) {
        const int sizeA = std::abs(int{a.iKernAmount}), sizeB = std::abs(int{b.iKernAmount});
        if (sizeA != sizeB) return sizeA > sizeB;
        return std::pair(a.wFirst, a.wSecond) < std::pair(b.wFirst, b.wSecond);
    };
    std::nth_element(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(limit), pairs.end(), larger);
    pairs.resize(limit);
    std::sort(pairs.begin(), pairs.end(), [](const KerningPair& a, const KerningPair& b) {
        return std::pair(a.wFirst, a.wSecond) < std::pair(b.wFirst, b.wSecond);
    });
}

}  // namespace

std::vector<UnitKerningPair> ReadKernTablePairs(std::span<const std::uint8_t> table, const CodeGlyphs& glyphs,
                                                KerningSource source) {
    const std::vector<std::int32_t> amounts = SumKernValues(ByteReader(table), CodesOfGlyphs(glyphs), source);
    std::vector<UnitKerningPair> pairs;
    for (std::size_t codePair = 0; codePair < amounts.size(); ++codePair)
        if (amounts[codePair] != 0)
            pairs.push_back({static_cast<std::uint8_t>(codePair >> 8), static_cast<std::uint8_t>(codePair & 0xFF),
                             amounts[codePair]});
    return pairs;
}

std::vector<UnitKerningPair> ReadKernTablePairs(FT_Face face, const CodeGlyphs& glyphs, KerningSource source) {
    if (!FT_HAS_KERNING(face)) return {};
    return ReadKernTablePairs(LoadKernTable(face), glyphs, source);
}

std::vector<UnitKerningPair> ReadKerningPairs(FT_Face face, const CodeGlyphs& glyphs, KerningSource source) {
    const bool kernTable = FT_HAS_KERNING(face);
    if (kernTable && source == KerningSource::KernTableFirst) return ReadKernTablePairs(face, glyphs, source);
    FT_ULong gposLength = 0;  // a face without GPOS kerns without HarfBuzz, which is not loaded for it
    if (FT_Load_Sfnt_Table(face, TTAG_GPOS, 0, nullptr, &gposLength) != 0 || gposLength == 0)
        return ReadKernTablePairs(face, glyphs, source);
    const HarfBuzzFunctions& hb = HarfBuzz();
    const std::unique_ptr<hb_face_t, decltype(hb.face_destroy)> hbFace(hb.ft_face_create_referenced(face), hb.face_destroy);
    if (kernTable && !GposHasKerning(hbFace.get())) return ReadKernTablePairs(face, glyphs, source);
    return ReadGposKerningPairs(hbFace.get(), glyphs);
}

ScaledKerningPairs ScaleKerningPairs(const std::vector<UnitKerningPair>& pairs, long double pixelsPerUnit,
                                     std::size_t limit) {
    RoundedAmounts rounded(pixelsPerUnit);
    ScaledKerningPairs scaled;
    for (const UnitKerningPair& pair : pairs) {
        const std::int16_t amount = rounded.Of(pair.amount);
        if (amount != 0) scaled.kept.push_back({pair.first, pair.second, amount});
    }
    if (scaled.kept.size() > limit) {
        scaled.dropped = scaled.kept.size() - limit;
        KeepLargestAmounts(scaled.kept, limit);
    }
    return scaled;
}

}  // namespace rastrum
