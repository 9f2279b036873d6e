/*
 * Loads HarfBuzz with dlopen at the first lookup and finds its functions by name, throwing a
 * RastrumError when either step fails.
 */
#include "raster/harfbuzz.h"

#include <dlfcn.h>

#include <string>

#include "common/error.h"

namespace rastrum {

namespace {

void* HarfBuzzHandle() {
    // Initialised once, even with several threads; a failed load is remembered too and not tried
    // again.
    static void* const handle = ::dlopen(kHarfBuzzLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        throw RastrumError(std::string("Cannot load ") + kHarfBuzzLibrary + ", which reads a face's GPOS kerning",
                           reason != nullptr ? reason : "");
    }
    return handle;
}

}  // namespace

void* HarfBuzzFunction(const char* name) {
    void* const function = ::dlsym(HarfBuzzHandle(), name);
    if (function == nullptr) throw RastrumError(std::string(kHarfBuzzLibrary) + " has no function " + name);
    return function;
}

}  // namespace rastrum
