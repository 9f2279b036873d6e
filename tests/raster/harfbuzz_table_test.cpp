// The table of HarfBuzz's functions holds the library's own functions, each under its name, and
// leaves HarfBuzz's names alone: this file includes HarfBuzz's header before the table's and calls
// HarfBuzz directly beside the table.
#include <harfbuzz/hb.h>

#include <gtest/gtest.h>

#include "raster/harfbuzz.h"

namespace rastrum {
namespace {

void* AddressOf(auto function) { return reinterpret_cast<void*>(function); }

TEST(HarfBuzzTable, HoldsTheLibrarysFunctionsUnderTheirNames) {
    const HarfBuzzFunctions& hb = HarfBuzz();
    EXPECT_EQ(AddressOf(hb.set_create), AddressOf(&::hb_set_create));
    EXPECT_EQ(AddressOf(hb.set_union), AddressOf(&::hb_set_union));
    EXPECT_EQ(AddressOf(hb.face_get_upem), AddressOf(&::hb_face_get_upem));
    EXPECT_EQ(AddressOf(hb.shape_plan_execute), AddressOf(&::hb_shape_plan_execute));
    EXPECT_EQ(AddressOf(hb.ft_face_create_referenced), AddressOf(&::hb_ft_face_create_referenced));
}

TEST(HarfBuzzTable, WorksOnWhatHarfBuzzCalledDirectlyMade) {
    hb_set_t* const set = ::hb_set_create();
    ::hb_set_add(set, 7);
    EXPECT_TRUE(HarfBuzz().set_has(set, 7));
    EXPECT_FALSE(HarfBuzz().set_is_empty(set));
    HarfBuzz().set_destroy(set);
}

}  // namespace
}  // namespace rastrum
