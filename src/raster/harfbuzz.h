#pragma once
// HarfBuzz, loaded when a face first needs it (one that kerns through GPOS) rather than at every
// start: a conversion of any other face loads neither it nor glib and graphite2. The library is
// Debian's shared one, so that its security fixes reach the program.
//
// Include this header, not HarfBuzz's, in the sources that call HarfBuzz: each function they call
// is named below and reached through a pointer looked up once. Raises RastrumError when the
// library cannot be loaded.
#include <harfbuzz/hb-ft.h>
#include <harfbuzz/hb-ot.h>
#include <harfbuzz/hb.h>

namespace rastrum {

// Its soname, named once in the build (the Debian package depends on the package that holds it).
inline constexpr const char* kHarfBuzzLibrary = RASTRUM_HARFBUZZ_SONAME;

// The address of HarfBuzz's function `name`, the library loaded at the first call.
void* HarfBuzzFunction(const char* name);

}  // namespace rastrum

#define RASTRUM_HARFBUZZ(name)                                                                          \
    (*[] {                                                                                              \
        static const auto function = reinterpret_cast<decltype(&::name)>(::rastrum::HarfBuzzFunction(#name)); \
        return function;                                                                                \
    }())

#define hb_blob_destroy RASTRUM_HARFBUZZ(hb_blob_destroy)
#define hb_blob_get_data RASTRUM_HARFBUZZ(hb_blob_get_data)
#define hb_buffer_add_codepoints RASTRUM_HARFBUZZ(hb_buffer_add_codepoints)
#define hb_buffer_clear_contents RASTRUM_HARFBUZZ(hb_buffer_clear_contents)
#define hb_buffer_create RASTRUM_HARFBUZZ(hb_buffer_create)
#define hb_buffer_destroy RASTRUM_HARFBUZZ(hb_buffer_destroy)
#define hb_buffer_get_glyph_infos RASTRUM_HARFBUZZ(hb_buffer_get_glyph_infos)
#define hb_buffer_get_glyph_positions RASTRUM_HARFBUZZ(hb_buffer_get_glyph_positions)
#define hb_buffer_set_segment_properties RASTRUM_HARFBUZZ(hb_buffer_set_segment_properties)
#define hb_face_destroy RASTRUM_HARFBUZZ(hb_face_destroy)
#define hb_face_get_glyph_count RASTRUM_HARFBUZZ(hb_face_get_glyph_count)
#define hb_face_get_upem RASTRUM_HARFBUZZ(hb_face_get_upem)
#define hb_face_reference_table RASTRUM_HARFBUZZ(hb_face_reference_table)
#define hb_font_create RASTRUM_HARFBUZZ(hb_font_create)
#define hb_font_create_sub_font RASTRUM_HARFBUZZ(hb_font_create_sub_font)
#define hb_font_destroy RASTRUM_HARFBUZZ(hb_font_destroy)
#define hb_font_funcs_create RASTRUM_HARFBUZZ(hb_font_funcs_create)
#define hb_font_funcs_destroy RASTRUM_HARFBUZZ(hb_font_funcs_destroy)
#define hb_font_funcs_make_immutable RASTRUM_HARFBUZZ(hb_font_funcs_make_immutable)
#define hb_font_funcs_set_nominal_glyph_func RASTRUM_HARFBUZZ(hb_font_funcs_set_nominal_glyph_func)
#define hb_font_set_funcs RASTRUM_HARFBUZZ(hb_font_set_funcs)
#define hb_font_set_scale RASTRUM_HARFBUZZ(hb_font_set_scale)
#define hb_ft_face_create_referenced RASTRUM_HARFBUZZ(hb_ft_face_create_referenced)
#define hb_ot_layout_collect_lookups RASTRUM_HARFBUZZ(hb_ot_layout_collect_lookups)
#define hb_ot_layout_get_glyph_class RASTRUM_HARFBUZZ(hb_ot_layout_get_glyph_class)
#define hb_ot_layout_lookup_collect_glyphs RASTRUM_HARFBUZZ(hb_ot_layout_lookup_collect_glyphs)
#define hb_set_create RASTRUM_HARFBUZZ(hb_set_create)
#define hb_set_destroy RASTRUM_HARFBUZZ(hb_set_destroy)
#define hb_set_has RASTRUM_HARFBUZZ(hb_set_has)
#define hb_set_is_empty RASTRUM_HARFBUZZ(hb_set_is_empty)
#define hb_set_next RASTRUM_HARFBUZZ(hb_set_next)
#define hb_set_union RASTRUM_HARFBUZZ(hb_set_union)
#define hb_shape_plan_create_cached RASTRUM_HARFBUZZ(hb_shape_plan_create_cached)
#define hb_shape_plan_destroy RASTRUM_HARFBUZZ(hb_shape_plan_destroy)
#define hb_shape_plan_execute RASTRUM_HARFBUZZ(hb_shape_plan_execute)
