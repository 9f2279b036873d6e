#include "raster/kerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <harfbuzz/hb-ft.h>

#include <algorithm>
#include <map>
#include <memory>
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

// The codes of each glyph, as (glyph, code) sorted by glyph.
std::vector<std::pair<std::uint32_t, std::uint8_t>> CodesByGlyph(const CodeGlyphs& glyphs) {
    std::vector<std::pair<std::uint32_t, std::uint8_t>> codes;
    for (int code = 0; code < 256; ++code)
        if (glyphs[code] != 0) codes.emplace_back(glyphs[code], static_cast<std::uint8_t>(code));
    std::sort(codes.begin(), codes.end());
    return codes;
}

}  // namespace

std::vector<UnitKerningPair> ReadKernTablePairs(FT_Face face, const CodeGlyphs& glyphs) {
    if (!FT_HAS_KERNING(face)) return {};
    const KernTableReader kern(LoadKernTable(face));
    if (!kern.Has(0, 4) || kern.U16(0) != 0) return {};
    const auto codes = CodesByGlyph(glyphs);
    const auto codesOf = [&codes](std::uint32_t glyph) {
        return std::equal_range(codes.begin(), codes.end(), std::pair<std::uint32_t, std::uint8_t>(glyph, 0),
                                [](const auto& a, const auto& b) { return a.first < b.first; });
    };

    std::map<std::pair<std::uint8_t, std::uint8_t>, std::int32_t> amounts;
    std::size_t offset = 4;
    for (int table = 0, tables = kern.U16(2); table < tables && kern.Has(offset, 14); ++table) {
        const std::uint16_t length = kern.U16(offset + 2);
        const std::uint16_t coverage = kern.U16(offset + 4);
        const bool used = (coverage & ~0x0008u) == 0x0001;
        const bool overrides = (coverage & 0x0008) != 0;
        const std::size_t pairs = kern.U16(offset + 6);
        for (std::size_t pair = 0; used && pair < pairs && kern.Has(offset + 14 + pair * 6, 6); ++pair) {
            const std::size_t at = offset + 14 + pair * 6;
            const auto value = static_cast<std::int16_t>(kern.U16(at + 4));
            const auto [leftBegin, leftEnd] = codesOf(kern.U16(at));
            const auto [rightBegin, rightEnd] = codesOf(kern.U16(at + 2));
            for (auto left = leftBegin; left != leftEnd; ++left)
                for (auto right = rightBegin; right != rightEnd; ++right) {
                    std::int32_t& amount = amounts[{left->second, right->second}];
                    amount = overrides ? value : amount + value;
                }
        }
        if (length < 6) break;
        offset += length;
    }

    std::vector<UnitKerningPair> result;
    for (const auto& [codesPair, amount] : amounts)
        if (amount != 0) result.push_back({codesPair.first, codesPair.second, amount});
    return result;
}

std::vector<UnitKerningPair> ReadKerningPairs(FT_Face face, const CodeGlyphs& glyphs) {
    if (FT_HAS_KERNING(face)) return ReadKernTablePairs(face, glyphs);
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> hbFace(hb_ft_face_create_referenced(face),
                                                                       hb_face_destroy);
    return ReadGposKerningPairs(hbFace.get(), glyphs);
}

std::vector<KerningPair> ScaleKerningPairs(const std::vector<UnitKerningPair>& pairs, long double pixelsPerUnit) {
    std::vector<KerningPair> scaled;
    for (const UnitKerningPair& pair : pairs) {
        const std::int16_t amount = RoundTo<std::int16_t>(pair.amount * pixelsPerUnit);
        if (amount != 0) scaled.push_back({pair.first, pair.second, amount});
    }
    return scaled;
}

}  // namespace rastrum
