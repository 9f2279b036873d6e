/*
 * Opens a face from a file or from bytes in memory and throws unless it has TrueType outlines, so
 * a constructed TrueTypeFace holds an accepted face. For a file, its kind, size and table extents
 * are checked before FreeType opens it; bytes in memory go straight to FreeType. Both ways end in
 * Accept.
 */
#include "raster/freetype_face.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <filesystem>
#include <system_error>

#include "common/error.h"
#include "raster/sfnt_directory.h"

namespace rastrum {
namespace {

[[noreturn]] void FailOpen(const std::string& file, const std::string& reason) {
    throw RastrumError("Cannot open font file " + file + ": " + reason);
}

void CheckIsFile(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status)) FailOpen(file, "no such file");
    // Comes before the test for a regular file, which a folder would fail too, to give the more
    // exact reason.
    if (fs::is_directory(status)) FailOpen(file, "it is a folder");
    if (!fs::is_regular_file(status)) FailOpen(file, "not a regular file");
    if (fs::file_size(file, error) == 0) FailOpen(file, "the file is empty");
}

bool HasTable(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    // With no buffer and a length of 0, FreeType only reports the table's length. A table that is
    // listed but empty counts as absent.
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

}  // namespace

// FreeType's error header is included once more, with macros that turn its list into the cases of
// a switch; dropping its include guard makes that possible. FT_ERROR_BASE strips the module bits,
// which the cases do not have.
const char* FreeTypeErrorText(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "unknown error";
}

FreeTypeLibrary StartFreeType() {
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library))
        throw RastrumError(std::string("Cannot start FreeType: ") + FreeTypeErrorText(error));
    return FreeTypeLibrary(library);
}

TrueTypeFace::TrueTypeFace(const std::string& file, int faceIndex) {
    CheckIsFile(file);
    library_ = StartFreeType();
    if (CheckSfntExtent(file, faceIndex) == SfntExtent::Truncated) FailOpen(file, "the file is truncated");
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library_.get(), file.c_str(), faceIndex, &face))
        FailOpen(file, FreeTypeErrorText(error));
    // Owned before Accept can throw. Members are destroyed in reverse order, so the face goes
    // before its library, as FreeType requires.
    face_.reset(face);
    Accept(file);
}

TrueTypeFace::TrueTypeFace(const std::string& file, std::span<const FT_Byte> bytes, int faceIndex)
    : library_(StartFreeType()) {
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Memory_Face(library_.get(), bytes.data(), static_cast<FT_Long>(bytes.size()),
                                                  faceIndex, &face))
        FailOpen(file, FreeTypeErrorText(error));
    face_.reset(face);
    Accept(file);
}

void TrueTypeFace::Accept(const std::string& file) const {
    FT_Face face = face_.get();
    if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || HasTable(face, TTAG_CFF) || HasTable(face, TTAG_CFF2) ||
        !HasTable(face, TTAG_glyf) || !HasTable(face, TTAG_loca))
        throw RastrumError("Not a TrueType font: " + file);
}

}  // namespace rastrum
