#include "raster/kerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <harfbuzz/hb-ft.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include FT_TRUETYPE_TABLES_H

#include "common/rounding.h"
#include "raster/gpos_kerning.h"

namespace rastrum {

namespace {

// 'kern' table, version 0: version, nTables (16 bits each), then subtables of
//   version, length (16 bits), coverage (bits 0 horizontal, 1 minimum, 2 cross-stream,
//   3 override, 8..15 format); format 0: nPairs, searchRange, entrySelector, rangeShift,
//   then nPairs of left glyph, right glyph (16 bits), value (FWORD).
// FreeType's kerning reads the horizontal, non-minimum, non-cross-stream format 0 subtables and
// sums their values (an override subtable replaces the sum); so does this.
class KernTableReader {
public:
    explicit KernTableReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    bool Has(std::size_t offset, std::size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }
    std::uint16_t U16(std::size_t offset) const {
        return static_cast<std::uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
    }
    std::size_t Size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

std::vector<std::uint8_t> LoadKernTable(FT_Face face) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('k', 'e', 'r', 'n'), 0, nullptr, &length) != 0) return {};
    std::vector<std::uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('k', 'e', 'r', 'n'), 0, bytes.data(), &length) != 0) return {};
    return bytes;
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

// One value of a subtable for a pair of codes, in the order of the table.
struct KernValue {
    std::uint16_t codes = 0;  // left code × 256 + right code
    bool overrides = false;
    std::int16_t value = 0;
};

std::vector<KernValue> ReadKernValues(const KernTableReader& kern, const CodesOfGlyphs& codes) {
    std::vector<KernValue> values;
    std::size_t offset = 4;
    for (int table = 0, tables = kern.U16(2); table < tables && kern.Has(offset, 14); ++table) {
        const std::uint16_t length = kern.U16(offset + 2);
        const std::uint16_t coverage = kern.U16(offset + 4);
        const bool used = (coverage & ~0x0008u) == 0x0001;
        const bool overrides = (coverage & 0x0008) != 0;
        const std::size_t pairs = kern.U16(offset + 6);
        for (std::size_t pair = 0; used && pair < pairs && kern.Has(offset + 14 + pair * 6, 6); ++pair) {
            const std::size_t at = offset + 14 + pair * 6;
            const std::int16_t firstRight = codes.First(kern.U16(at + 2));
            if (firstRight == CodesOfGlyphs::kNone) continue;
            const auto value = static_cast<std::int16_t>(kern.U16(at + 4));
            for (std::int16_t left = codes.First(kern.U16(at)); left != CodesOfGlyphs::kNone; left = codes.Next(left))
                for (std::int16_t right = firstRight; right != CodesOfGlyphs::kNone; right = codes.Next(right))
                    values.push_back({static_cast<std::uint16_t>(left << 8 | right), overrides, value});
        }
        if (length < 6) break;
        offset += length;
    }
    return values;
}

// Stable by codes, for the pairs come in the table's order of glyphs: by the right code, then by
// the left code, each a counting sort.
void SortByCodes(std::vector<KernValue>& values) {
    std::vector<KernValue> sorted(values.size());
    for (const int shift : {0, 8}) {
        std::array<std::size_t, 257> starts{};
        for (const KernValue& value : values) ++starts[((value.codes >> shift) & 0xFFu) + 1];
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (const KernValue& value : values) sorted[starts[(value.codes >> shift) & 0xFFu]++] = value;
        values.swap(sorted);
    }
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

}  // namespace

std::vector<UnitKerningPair> ReadKernTablePairs(FT_Face face, const CodeGlyphs& glyphs) {
    if (!FT_HAS_KERNING(face)) return {};
    const KernTableReader kern(LoadKernTable(face));
    if (!kern.Has(0, 4) || kern.U16(0) != 0) return {};
    std::vector<KernValue> values = ReadKernValues(kern, CodesOfGlyphs(glyphs));
    SortByCodes(values);
    // Each pair's values in the order of the table: an overriding one replaces the sum so far.
    std::vector<UnitKerningPair> result;
    for (auto value = values.begin(); value != values.end();) {
        const std::uint16_t codes = value->codes;
        std::int32_t amount = 0;
        for (; value != values.end() && value->codes == codes; ++value) amount = value->overrides ? value->value : amount + value->value;
        if (amount != 0) result.push_back({static_cast<std::uint8_t>(codes >> 8), static_cast<std::uint8_t>(codes & 0xFF), amount});
    }
    return result;
}

std::vector<UnitKerningPair> ReadKerningPairs(FT_Face face, const CodeGlyphs& glyphs) {
    if (FT_HAS_KERNING(face)) return ReadKernTablePairs(face, glyphs);
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> hbFace(hb_ft_face_create_referenced(face),
                                                                       hb_face_destroy);
    return ReadGposKerningPairs(hbFace.get(), glyphs);
}

std::vector<KerningPair> ScaleKerningPairs(const std::vector<UnitKerningPair>& pairs, long double pixelsPerUnit) {
    RoundedAmounts rounded(pixelsPerUnit);
    std::vector<KerningPair> scaled;
    for (const UnitKerningPair& pair : pairs) {
        const std::int16_t amount = rounded.Of(pair.amount);
        if (amount != 0) scaled.push_back({pair.first, pair.second, amount});
    }
    return scaled;
}

}  // namespace rastrum
