#pragma once
// HarfBuzz, loaded when a face first needs it (one that kerns through GPOS) rather than at every
// start: a conversion of any other face loads neither it nor glib and graphite2. The library is
// Debian's shared one, so that its security fixes reach the program.
//
// The sources that call HarfBuzz call it through the table that HarfBuzz() returns: each member is
// the library's function of that name with "hb_" in front (HarfBuzz().set_union is hb_set_union),
// looked up once. HarfBuzz's own headers give the types and constants and are left as they are,
// so they may be included in any order.
#include <harfbuzz/hb-ft.h>
#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb.h>

namespace rastrum {

// Its soname, named once in the build (the Debian package depends on the package that holds it).
inline constexpr const char* kHarfBuzzLibrary = RASTRUM_HARFBUZZ_SONAME;

// The functions of HarfBuzz that Rastrum calls.
struct HarfBuzzFunctions {
    decltype(&::hb_blob_destroy) blob_destroy = nullptr;
    decltype(&::hb_blob_get_data) blob_get_data = nullptr;
    decltype(&::hb_buffer_add_codepoints) buffer_add_codepoints = nullptr;
    decltype(&::hb_buffer_clear_contents) buffer_clear_contents = nullptr;
    decltype(&::hb_buffer_create) buffer_create = nullptr;
    decltype(&::hb_buffer_destroy) buffer_destroy = nullptr;
    decltype(&::hb_buffer_get_glyph_infos) buffer_get_glyph_infos = nullptr;
    decltype(&::hb_buffer_get_glyph_positions) buffer_get_glyph_positions = nullptr;
    decltype(&::hb_buffer_set_segment_properties) buffer_set_segment_properties = nullptr;
    decltype(&::hb_face_destroy) face_destroy = nullptr;
    decltype(&::hb_face_get_glyph_count) face_get_glyph_count = nullptr;
    decltype(&::hb_face_get_upem) face_get_upem = nullptr;
    decltype(&::hb_face_reference_table) face_reference_table = nullptr;
    decltype(&::hb_font_create) font_create = nullptr;
    decltype(&::hb_font_create_sub_font) font_create_sub_font = nullptr;
    decltype(&::hb_font_destroy) font_destroy = nullptr;
    decltype(&::hb_font_funcs_create) font_funcs_create = nullptr;
    decltype(&::hb_font_funcs_destroy) font_funcs_destroy = nullptr;
    decltype(&::hb_font_funcs_make_immutable) font_funcs_make_immutable = nullptr;
    decltype(&::hb_font_funcs_set_nominal_glyph_func) font_funcs_set_nominal_glyph_func = nullptr;
    decltype(&::hb_font_set_funcs) font_set_funcs = nullptr;
    decltype(&::hb_font_set_scale) font_set_scale = nullptr;
    decltype(&::hb_ft_face_create_referenced) ft_face_create_referenced = nullptr;
    decltype(&::hb_ot_layout_collect_lookups) ot_layout_collect_lookups = nullptr;
    decltype(&::hb_ot_layout_get_glyph_class) ot_layout_get_glyph_class = nullptr;
    decltype(&::hb_ot_layout_lookup_collect_glyphs) ot_layout_lookup_collect_glyphs = nullptr;
    decltype(&::hb_set_create) set_create = nullptr;
    decltype(&::hb_set_destroy) set_destroy = nullptr;
    decltype(&::hb_set_has) set_has = nullptr;
    decltype(&::hb_set_is_empty) set_is_empty = nullptr;
    decltype(&::hb_set_next) set_next = nullptr;
    decltype(&::hb_set_union) set_union = nullptr;
    decltype(&::hb_shape_plan_create_cached) shape_plan_create_cached = nullptr;
    decltype(&::hb_shape_plan_destroy) shape_plan_destroy = nullptr;
    decltype(&::hb_shape_plan_execute) shape_plan_execute = nullptr;
};

// The table, filled at the first call, which loads the library; raises RastrumError when the
// library or one of the functions cannot be found.
const HarfBuzzFunctions& HarfBuzz();

}  // namespace rastrum
