#include "raster/gpos_lookups.h"

#include "raster/harfbuzz.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace rastrum {
namespace {

constexpr unsigned kPairAdjustment = 2;
constexpr unsigned kExtension = 9;
constexpr std::uint16_t kIgnoreBaseGlyphs = 0x0002;
constexpr std::uint16_t kSkipsNonBaseGlyphs = 0x0004 | 0x0008 | 0x0010 | 0xFF00;

class TableReader {
public:
    explicit TableReader(hb_blob_t* blob) {
        unsigned length = 0;
        data_ = reinterpret_cast<const std::uint8_t*>(HarfBuzz().blob_get_data(blob, &length));
        length_ = length;
    }

    std::optional<std::uint32_t> U16(std::uint64_t offset) const { return Read(offset, 2); }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const { return Read(offset, 4); }

private:
    std::optional<std::uint32_t> Read(std::uint64_t offset, int size) const {
        if (data_ == nullptr || offset + size > length_) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value = value << 8 | data_[offset + i];
        return value;
    }

    const std::uint8_t* data_ = nullptr;
    std::uint64_t length_ = 0;
};

// Whether the subtable at `subtable` of a lookup of type `type` adjusts pairs by their first
// glyph only.
bool FirstGlyphPairAdjustment(const TableReader& gpos, std::uint64_t subtable, unsigned type) {
    if (type == kExtension) {
        const auto extensionType = gpos.U16(subtable + 2);
        const auto extensionOffset = gpos.U32(subtable + 4);
        if (!extensionType || !extensionOffset || *extensionType == kExtension) return false;
        return FirstGlyphPairAdjustment(gpos, subtable + *extensionOffset, *extensionType);
    }
    if (type != kPairAdjustment) return false;
    const auto valueFormat2 = gpos.U16(subtable + 6);
    return valueFormat2 && *valueFormat2 == 0;
}

}  // namespace

PairLookupTraits ReadPairLookupTraits(hb_face_t* face, const hb_set_t* lookups) {
    const HarfBuzzFunctions& hb = HarfBuzz();
    const std::unique_ptr<hb_blob_t, decltype(hb.blob_destroy)> blob(hb.face_reference_table(face, HB_OT_TAG_GPOS),
                                                                    hb.blob_destroy);
    const TableReader gpos(blob.get());
    PairLookupTraits traits;
    const auto lookupList = gpos.U16(8);
    const auto lookupCount = lookupList ? gpos.U16(*lookupList) : std::nullopt;
    if (!lookupCount) return traits;
    bool chainable = true;
    for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb.set_next(lookups, &index);) {
        if (index >= *lookupCount) return traits;
        const auto lookupOffset = gpos.U16(*lookupList + 2 + 2 * std::uint64_t{index});
        if (!lookupOffset) return traits;
        const std::uint64_t lookup = *lookupList + *lookupOffset;
        const auto type = gpos.U16(lookup);
        const auto flags = gpos.U16(lookup + 2);
        const auto subtableCount = gpos.U16(lookup + 4);
        if (!type || !flags || !subtableCount) return traits;
        if (*flags & kIgnoreBaseGlyphs) chainable = false;
        if (*flags & kSkipsNonBaseGlyphs) traits.skipsNonBaseGlyphs = true;
        for (std::uint32_t i = 0; i < *subtableCount && chainable; ++i) {
            const auto subtableOffset = gpos.U16(lookup + 6 + 2 * std::uint64_t{i});
            chainable = subtableOffset && FirstGlyphPairAdjustment(gpos, lookup + *subtableOffset, *type);
        }
    }
    traits.chainable = chainable;
    return traits;
}

}  // namespace rastrum
