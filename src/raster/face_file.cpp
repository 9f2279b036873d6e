#include "raster/face_file.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <sys/stat.h>

#include <memory>

namespace rastrum {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

std::string StringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

bool IsRegularFile(const std::string& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::optional<FaceEntry> DescribeFaceFile(const std::string& file, int index) {
    if (!IsRegularFile(file)) return std::nullopt;
    int faces = 0;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), index, nullptr, &faces));
    if (!pattern || StringOf(pattern.get(), FC_FONTFORMAT) != "TrueType") return std::nullopt;
    return FaceEntry{StringOf(pattern.get(), FC_FAMILY), StringOf(pattern.get(), FC_STYLE), file, index};
}

}  // namespace rastrum
