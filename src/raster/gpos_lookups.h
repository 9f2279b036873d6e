#pragma once
// The headers of GPOS lookups, read to tell whether pair adjustments can be read from a chain
// of glyphs (every glyph the right one of a pair and the left one of the next), which HarfBuzz's
// API does not tell.
//
// Layout (big-endian, offsets from the start of the structure named):
//   GPOS header:  majorVersion, minorVersion, scriptList, featureList, lookupList (2 each)
//   LookupList:   lookupCount, lookupCount offsets (2 each)
//   Lookup:       lookupType, lookupFlag, subTableCount, subTableCount offsets (2 each)
//   Extension:    posFormat (1), extensionLookupType (2 each), extensionOffset (4)
//   PairPos:      posFormat, coverage, valueFormat1, valueFormat2 (2 each), ...
#include <harfbuzz/hb.h>

namespace rastrum {

struct PairLookupTraits {
    // Every subtable is a pair adjustment (type 2, also behind an extension) that adjusts only the
    // first glyph (valueFormat2 0: the second glyph is left as it is and starts the next match),
    // and no lookup passes over base glyphs.
    bool chainable = false;
    // Some lookup passes over ligatures or marks (lookupFlag bits 0x0004, 0x0008, 0x0010, 0xFF00).
    bool skipsNonBaseGlyphs = false;
};

// The traits of the GPOS lookups `lookups` of `face`; a table that cannot be read as expected is
// not chainable.
PairLookupTraits ReadPairLookupTraits(hb_face_t* face, const hb_set_t* lookups);

}  // namespace rastrum
