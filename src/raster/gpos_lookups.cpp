/*
 * Walks the raw GPOS table from its header through the LookupList to each lookup in a given set
 * and its subtables, to tell whether their pair adjustments suit a chain of glyphs. Every read
 * goes through ByteReader copies over the blob that GposBytes holds, and one that yields nothing
 * leaves the answer at not chainable. Lookup flags are gathered along the way, apart from the test
 * of the subtables.
 */
#include "raster/gpos_lookups.h"

#include "raster/harfbuzz.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "common/byte_reader.h"

namespace rastrum {
namespace {

constexpr unsigned kPairAdjustment = 2;
constexpr unsigned kExtension = 9;
constexpr std::uint16_t kIgnoreBaseGlyphs = 0x0002;
// Ignore ligatures, ignore marks, use a mark filtering set, and the mark attachment type in the
// high byte.
constexpr std::uint16_t kSkipsNonBaseGlyphs = 0x0004 | 0x0008 | 0x0010 | 0xFF00;

// The bytes of the face's GPOS table, which HarfBuzz keeps while the blob lives.
class GposBytes {
public:
    // Holds a reference to the blob until destruction; readers point into its bytes, so this
    // object must outlive them.
    explicit GposBytes(hb_face_t* face)
        : blob_(HarfBuzz().face_reference_table(face, HB_OT_TAG_GPOS), HarfBuzz().blob_destroy) {}

    ByteReader Reader() const {
        unsigned length = 0;
        const char* data = HarfBuzz().blob_get_data(blob_.get(), &length);
        if (data == nullptr) return {};
        return ByteReader(std::span(reinterpret_cast<const std::uint8_t*>(data), length));
    }

private:
    std::unique_ptr<hb_blob_t, decltype(HarfBuzzFunctions::blob_destroy)> blob_;
};

// Whether the subtable at `subtable` of a lookup of type `type` adjusts pairs by their first
// glyph only.
bool FirstGlyphPairAdjustment(const ByteReader& gpos, std::uint64_t subtable, unsigned type) {
    // An extension only points to the real subtable, by a 32-bit offset counted from the extension
    // itself.
    if (type == kExtension) {
        ByteReader extension = gpos;
        const auto fields = extension.Seek(subtable) ? extension.Record<std::uint16_t, std::uint16_t, std::uint32_t>()
                                                     : std::nullopt;
        if (!fields) return false;
        const auto [posFormat, extensionLookupType, extensionOffset] = *fields;
        // Refusing a nested extension limits the recursion to one step, even where an offset leads
        // back to the same place.
        if (extensionLookupType == kExtension) return false;
        return FirstGlyphPairAdjustment(gpos, subtable + extensionOffset, extensionLookupType);
    }
    if (type != kPairAdjustment) return false;
    // Both PairPos formats have valueFormat2 at byte 6, so posFormat need not be read.
    const auto valueFormat2 = gpos.At<std::uint16_t>(subtable + 6);
    return valueFormat2 && *valueFormat2 == 0;
}

// The offset and header of lookup `index` of the LookupList at `lookupList`.
struct LookupHeader {
    std::uint64_t at = 0;
    std::uint16_t lookupType = 0;
    std::uint16_t lookupFlag = 0;
    std::uint16_t subTableCount = 0;
};

std::optional<LookupHeader> ReadLookupHeader(const ByteReader& gpos, std::uint64_t lookupList, std::uint32_t index) {
    // Past the 2-byte count, each entry takes 2 bytes: index 3 is read at lookupList + 8.
    const auto lookupOffset = gpos.At<std::uint16_t>(lookupList + 2 + 2 * std::uint64_t{index});
    if (!lookupOffset) return std::nullopt;
    ByteReader lookup = gpos;
    const std::uint64_t at = lookupList + *lookupOffset;
    const auto fields = lookup.Seek(at) ? lookup.Record<std::uint16_t, std::uint16_t, std::uint16_t>() : std::nullopt;
    if (!fields) return std::nullopt;
    const auto [lookupType, lookupFlag, subTableCount] = *fields;
    return LookupHeader{at, lookupType, lookupFlag, subTableCount};
}

}  // namespace

PairLookupTraits ReadPairLookupTraits(hb_face_t* face, const hb_set_t* lookups) {
    const HarfBuzzFunctions& hb = HarfBuzz();
    const GposBytes bytes(face);
    const ByteReader gpos = bytes.Reader();
    PairLookupTraits traits;
    const auto lookupList = gpos.At<std::uint16_t>(8);
    const auto lookupCount = lookupList ? gpos.At<std::uint16_t>(*lookupList) : std::nullopt;
    if (!lookupCount) return traits;
    // Kept apart from traits.chainable, so that an early return reports false even when the
    // lookups before it passed.
    bool chainable = true;
    for (hb_codepoint_t index = HB_SET_VALUE_INVALID; hb.set_next(lookups, &index);) {
        if (index >= *lookupCount) return traits;
        const std::optional<LookupHeader> lookup = ReadLookupHeader(gpos, *lookupList, index);
        if (!lookup) return traits;
        // Passing over base glyphs would pair a glyph with one beyond its neighbour in the chain.
        if (lookup->lookupFlag & kIgnoreBaseGlyphs) chainable = false;
        if (lookup->lookupFlag & kSkipsNonBaseGlyphs) traits.skipsNonBaseGlyphs = true;
        // Once chainable is false the subtables no longer matter, but the outer loop goes on,
        // since a later lookup's flags can still set skipsNonBaseGlyphs.
        for (std::uint32_t i = 0; i < lookup->subTableCount && chainable; ++i) {
            const auto subtableOffset = gpos.At<std::uint16_t>(lookup->at + 6 + 2 * std::uint64_t{i});
            chainable = subtableOffset &&
                        FirstGlyphPairAdjustment(gpos, lookup->at + *subtableOffset, lookup->lookupType);
        }
    }
    traits.chainable = chainable;
    return traits;
}

}  // namespace rastrum
