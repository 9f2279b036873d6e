/*
 * Asks fontconfig about the faces of one font file and hands back family, style and index of a
 * TrueType one. Both entry points turn away anything but a regular file before fontconfig reads
 * it; DescribeFaceFile then looks at one given index, while FindFaceOfStyle goes through the faces
 * in order until a style matches.
 */
#include "raster/face_file.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "raster/fontconfig_handles.h"

namespace rastrum {

namespace {

std::string StringOf(FcPattern* pattern, const char* object, int position = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, position, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

// stat follows symbolic links, so a link to a font file passes, while a directory, a pipe or a
// missing name does not.
bool IsRegularFile(const std::string& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The face `index` of `file` as fontconfig reads it; `faceCount` gets the number of faces in the file.
FontconfigPattern QueryFace(const std::string& file, int index, int& faceCount) {
    const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
    return FontconfigPattern(FcFreeTypeQuery(name, index, nullptr, &faceCount));
}

bool IsTrueType(FcPattern* pattern) { return pattern && StringOf(pattern, FC_FONTFORMAT) == "TrueType"; }

bool HasStyle(FcPattern* pattern, const std::string& style) {
    FcChar8* name = nullptr;
    // A face can carry several style names; the loop ends at the first position that holds none.
    for (int i = 0; FcPatternGetString(pattern, FC_STYLE, i, &name) == FcResultMatch; ++i)
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(style.c_str())) == 0) return true;
    return false;
}

FaceEntry EntryOf(FcPattern* pattern, const std::string& file, int index) {
    return FaceEntry{StringOf(pattern, FC_FAMILY), StringOf(pattern, FC_STYLE), file, index};
}

}  // namespace

std::optional<FaceEntry> DescribeFaceFile(const std::string& file, int index) {
    if (!IsRegularFile(file)) return std::nullopt;
    int faces = 0;
    const FontconfigPattern pattern = QueryFace(file, index, faces);
    if (!IsTrueType(pattern.get())) return std::nullopt;
    return EntryOf(pattern.get(), file, index);
}

FaceFileSearch FindFaceOfStyle(const std::string& file, const std::string& style) {
    FaceFileSearch search;
    if (!IsRegularFile(file)) return search;
    // This query also supplies the face count, so its pattern serves index 0 and the loop queries
    // again only from index 1.
    FontconfigPattern pattern = QueryFace(file, 0, search.faceCount);
    if (!pattern) return search;
    // With 1500 faces, indices 0 to 999 are looked at, while faceCount stays 1500 and Capped()
    // returns true.
    const int searched = std::min(search.faceCount, kMaxFacesSearched);
    for (int index = 0; index < searched; ++index) {
        int ignored = 0;
        if (index > 0) pattern = QueryFace(file, index, ignored);
        if (IsTrueType(pattern.get()) && HasStyle(pattern.get(), style)) {
            search.face = EntryOf(pattern.get(), file, index);
            return search;
        }
    }
    return search;
}

}  // namespace rastrum
