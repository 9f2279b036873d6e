#pragma once
// Faces the rasterizer tests open: the small test fonts of tests/fonts (README.md there gives
// every box) and DejaVu Serif as fontconfig finds it installed.
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "raster/freetype_rasterizer.h"
#include "support/installed_faces.h"
#include "support/test_fonts.h"

namespace rastrum {

// The records of the interface, compared and printed field by field.
inline bool operator==(const GlyphMetrics& a, const GlyphMetrics& b) {
    return a.gmBlackBoxX == b.gmBlackBoxX && a.gmBlackBoxY == b.gmBlackBoxY &&
           a.gmptGlyphOriginX == b.gmptGlyphOriginX && a.gmptGlyphOriginY == b.gmptGlyphOriginY &&
           a.gmCellIncX == b.gmCellIncX && a.gmCellIncY == b.gmCellIncY;
}

inline void PrintTo(const GlyphMetrics& m, std::ostream* out) {
    *out << m.gmBlackBoxX << " x " << m.gmBlackBoxY << " at (" << m.gmptGlyphOriginX << ", "
         << m.gmptGlyphOriginY << "), advance " << m.gmCellIncX << " / " << m.gmCellIncY;
}

inline bool operator==(const AbcWidths& a, const AbcWidths& b) {
    return a.abcA == b.abcA && a.abcB == b.abcB && a.abcC == b.abcC;
}

inline void PrintTo(const AbcWidths& w, std::ostream* out) {
    *out << "A " << w.abcA << " B " << w.abcB << " C " << w.abcC;
}

inline void PrintTo(const KerningPair& p, std::ostream* out) {
    *out << "(" << p.wFirst << ", " << p.wSecond << ": " << p.iKernAmount << ")";
}

}  // namespace rastrum

namespace rastrum::testing {

// DejaVu Serif and DejaVu Serif Italic; their files are empty when the face is not installed.
inline const InstalledFace kDejaVuSerif{"DejaVu Serif"};
inline const InstalledFace kDejaVuSerifItalic{"DejaVu Serif", "Italic"};

// A face that a table of cases opens by its file: a test font of tests/fonts, always there, or
// one of the installed faces above, whose path is empty when it is not installed.
struct FaceFile {
    FaceFile(std::string testFont) : path(std::move(testFont)) {}
    FaceFile(const InstalledFace& face) : path(face.file), missingReason(face.MissingReason()) {}

    std::string path;
    std::string missingReason;
};

// Skips the test when `face` (an InstalledFace or a FaceFile) is not installed, naming it and
// its package.
#define RASTRUM_SKIP_WITHOUT_FACE(face)                                          \
    if (const ::rastrum::testing::FaceFile& rastrumFace_ = (face); rastrumFace_.path.empty()) \
    GTEST_SKIP() << rastrumFace_.missingReason

// The face of `file` at an em of `emPixels` pixels.
inline std::unique_ptr<RenderContext> OpenFontFile(const std::string& file, int emPixels,
                                                   DeviceResolution resolution = {600, 600}) {
    FreeTypeRasterizer rasterizer;
    SelectedFont font;
    font.faceName = "by file";
    font.file = file;
    std::unique_ptr<RenderContext> context = rasterizer.Open(font, resolution);
    context->SetHeight(-emPixels);
    return context;
}

}  // namespace rastrum::testing
