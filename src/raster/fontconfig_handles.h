#pragma once
// fontconfig's objects, each owned by a unique_ptr that frees it with its own destroy call.
#include <fontconfig/fontconfig.h>

#include <memory>

namespace rastrum {

struct FontconfigPatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontconfigObjectSetDeleter {
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontconfigFontSetDeleter {
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

using FontconfigPattern = std::unique_ptr<FcPattern, FontconfigPatternDeleter>;
using FontconfigObjectSet = std::unique_ptr<FcObjectSet, FontconfigObjectSetDeleter>;
using FontconfigFontSet = std::unique_ptr<FcFontSet, FontconfigFontSetDeleter>;

}  // namespace rastrum
