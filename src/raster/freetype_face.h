#pragma once
// FreeType's library and faces, owned, and the one way Rastrum opens a face.
//
// A face is accepted when it is a TrueType face as the rasterizer renders it: its file is a
// regular file and not empty, its table directory and every table it declares lie inside the
// file (sfnt_directory.h), FreeType opens it as a scalable sfnt face, and its glyphs are
// outlines in 'glyf' and 'loca', without a 'CFF ' or 'CFF2' table. Any other face is refused
// with a RastrumError: "Cannot open font file FILE: REASON", or "Not a TrueType font: FILE".
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <span>
#include <string>

namespace rastrum {

struct FreeTypeLibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FreeTypeFaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FreeTypeLibrary = std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryDone>;
using FreeTypeFacePointer = std::unique_ptr<FT_FaceRec_, FreeTypeFaceDone>;

// FreeType's own text for `error`.
const char* FreeTypeErrorText(FT_Error error);

// A library of its own; RastrumError "Cannot start FreeType: REASON" when FreeType cannot start.
FreeTypeLibrary StartFreeType();

// An accepted face with the library it lives in.
class TrueTypeFace {
public:
    // Face `faceIndex` of `file`.
    TrueTypeFace(const std::string& file, int faceIndex);
    // Face `faceIndex` of `bytes`, a copy in memory of `file` (named in errors), which must
    // outlive the face.
    TrueTypeFace(const std::string& file, std::span<const FT_Byte> bytes, int faceIndex);

    FT_Face Get() const { return face_.get(); }

private:
    void Accept(const std::string& file) const;

    FreeTypeLibrary library_;
    FreeTypeFacePointer face_;
};

}  // namespace rastrum
