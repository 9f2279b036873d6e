/*
 * Loads the HarfBuzz library with dlopen at the first call of HarfBuzz() and fills a table of
 * function pointers from it by dlsym. The table is built once and then shared by reference. A
 * missing library or function raises RastrumError before any caller sees a partly filled table.
 */
#include "raster/harfbuzz.h"

#include <dlfcn.h>

#include <string>

#include "common/error.h"

namespace rastrum {

namespace {

void* HarfBuzzHandle() {
    // The one dlopen result is kept, null included, so later calls throw without trying again;
    // dlerror may have no message left by then. The handle is never closed, which keeps the
    // looked-up pointers valid.
    static void* const handle = ::dlopen(kHarfBuzzLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        throw RastrumError(std::string("Cannot load ") + kHarfBuzzLibrary + ", which reads a face's GPOS kerning",
                           reason != nullptr ? reason : "");
    }
    return handle;
}

// Function is deduced from the member passed in, so the cast gives the address exactly the type
// HarfBuzz's header declares.
template <typename Function>
void LookUp(Function& function, const char* name) {
    void* const address = ::dlsym(HarfBuzzHandle(), name);
    if (address == nullptr) throw RastrumError(std::string(kHarfBuzzLibrary) + " has no function " + name);
    function = reinterpret_cast<Function>(address);
}

HarfBuzzFunctions LoadHarfBuzz() {
    HarfBuzzFunctions functions;
    // Each member is looked up under its own name, so that a member cannot get another's function.
#define RASTRUM_LOOK_UP(member) LookUp(functions.member, "hb_" #member)
    // Expands to LookUp(functions.blob_destroy, "hb_blob_destroy"). A member added to
    // HarfBuzzFunctions needs its own line here, or it stays null.
    RASTRUM_LOOK_UP(blob_destroy);
    RASTRUM_LOOK_UP(blob_get_data);
    RASTRUM_LOOK_UP(buffer_add_codepoints);
    RASTRUM_LOOK_UP(buffer_clear_contents);
    RASTRUM_LOOK_UP(buffer_create);
    RASTRUM_LOOK_UP(buffer_destroy);
    RASTRUM_LOOK_UP(buffer_get_glyph_infos);
    RASTRUM_LOOK_UP(buffer_get_glyph_positions);
    RASTRUM_LOOK_UP(buffer_set_segment_properties);
    RASTRUM_LOOK_UP(face_destroy);
    RASTRUM_LOOK_UP(face_get_glyph_count);
    RASTRUM_LOOK_UP(face_get_upem);
    RASTRUM_LOOK_UP(face_reference_table);
    RASTRUM_LOOK_UP(font_create);
    RASTRUM_LOOK_UP(font_create_sub_font);
    RASTRUM_LOOK_UP(font_destroy);
    RASTRUM_LOOK_UP(font_funcs_create);
    RASTRUM_LOOK_UP(font_funcs_destroy);
    RASTRUM_LOOK_UP(font_funcs_make_immutable);
    RASTRUM_LOOK_UP(font_funcs_set_nominal_glyph_func);
    RASTRUM_LOOK_UP(font_set_funcs);
    RASTRUM_LOOK_UP(font_set_scale);
    RASTRUM_LOOK_UP(ft_face_create_referenced);
    RASTRUM_LOOK_UP(ot_layout_collect_lookups);
    RASTRUM_LOOK_UP(ot_layout_get_glyph_class);
    RASTRUM_LOOK_UP(ot_layout_lookup_collect_glyphs);
    RASTRUM_LOOK_UP(set_create);
    RASTRUM_LOOK_UP(set_destroy);
    RASTRUM_LOOK_UP(set_has);
    RASTRUM_LOOK_UP(set_is_empty);
    RASTRUM_LOOK_UP(set_next);
    RASTRUM_LOOK_UP(set_union);
    RASTRUM_LOOK_UP(shape_plan_create_cached);
    RASTRUM_LOOK_UP(shape_plan_destroy);
    RASTRUM_LOOK_UP(shape_plan_execute);
#undef RASTRUM_LOOK_UP
    return functions;
}

}  // namespace

const HarfBuzzFunctions& HarfBuzz() {
    // Initialised once even when threads race here; if loading throws, the table stays unbuilt and
    // the next call starts over.
    static const HarfBuzzFunctions functions = LoadHarfBuzz();
    return functions;
}

}  // namespace rastrum
