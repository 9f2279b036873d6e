// Opening faces: by file, by family and style through fontconfig, and the errors for what
// cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "raster/face_codes.h"
#include "raster/face_role.h"
#include "raster_test_fonts.h"
#include "support/face_acceptance.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::TempDir;
using testing::TestFont;

// Turns either outcome into a string, so that a table can compare success and failure alike:
// "opened", or the text of the RastrumError. Any other exception passes through and fails the
// test.
std::string OpenError(const SelectedFont& font) {
    FreeTypeRasterizer rasterizer;
    try {
        rasterizer.Open(font, {600, 600});
    } catch (const RastrumError& error) {
        return error.what();
    }
    return "opened";
}

std::string OpenFileError(const std::string& file, int faceIndex = 0) {
    SelectedFont font;
    font.faceName = "by file";
    font.file = file;
    font.faceIndex = faceIndex;
    return OpenError(font);
}

// The file stays empty, so the face is looked up by family and style.
std::string OpenFamilyError(const std::string& family, const std::string& style) {
    SelectedFont font;
    font.faceName = family;
    font.style = style;
    return OpenError(font);
}

// A length beyond the end gives the whole file, since substr clamps it; a cut must therefore be
// shorter than the font to truncate it.
std::string Prefix(const std::string& file, std::size_t length) {
    return testing::ReadFile(file).substr(0, length);
}

// A BDF bitmap font: a font FreeType opens, but not a TrueType one.
const char* const kBdfFont =
    "STARTFONT 2.1\nFONT -misc-test-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n"
    "FONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\n"
    "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
    "FF\nFF\nFF\nFF\nFF\nFF\nFF\nFF\nENDCHAR\nENDFONT\n";

TEST(OpenFont, NamesTheFileThatCannotBeOpened) {
    // Without the installed face its path is empty, and there would be nothing to cut in half
    // below.
    RASTRUM_SKIP_WITHOUT_FACE(testing::kDejaVuSerif);
    TempDir dir;
    // This path is never written, unlike the ones after it.
    const std::string missing = dir.File("missing.ttf");
    const std::string empty = dir.File("empty.ttf");
    const std::string text = dir.File("text.ttf");
    const std::string halfDejaVu = dir.File("half.ttf");
    const std::string headerOnly = dir.File("header.ttf");
    const std::string bdf = dir.File("bitmap.bdf");
    testing::WriteFile(empty, "");
    testing::WriteFile(text, "This is not a font, only some text that is long enough to be read.\n");
    testing::WriteFile(halfDejaVu, Prefix(testing::kDejaVuSerif.file, 300000));
    // Twelve bytes are just the fixed header of a TrueType file; the table directory it announces
    // is gone.
    testing::WriteFile(headerOnly, Prefix(TestFont("RastrumTestBox.ttf"), 12));
    testing::WriteFile(bdf, kBdfFont);

    struct Case {
        std::string file;
        int faceIndex;
        std::string error;
    };
    // The last case asks for face 3 of a font that opens at index 0, so there the index is refused
    // and not the file.
    const Case cases[] = {
        {missing, 0, "Cannot open font file " + missing + ": no such file"},
        {empty, 0, "Cannot open font file " + empty + ": the file is empty"},
        {dir.Path().string(), 0, "Cannot open font file " + dir.Path().string() + ": it is a folder"},
        {text, 0, "Cannot open font file " + text + ": unknown file format"},
        {halfDejaVu, 0, "Cannot open font file " + halfDejaVu + ": the file is truncated"},
        {headerOnly, 0, "Cannot open font file " + headerOnly + ": the file is truncated"},
        {bdf, 0, "Not a TrueType font: " + bdf},
        {TestFont("RastrumTestBox.ttf"), 3, "Cannot open font file " + TestFont("RastrumTestBox.ttf") + ": invalid argument"},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenFileError(c.file, c.faceIndex), c.error);
}

TEST(OpenFont, RefusesEveryTruncationOfAFont) {
    TempDir dir;
    const std::string font = testing::ReadFile(TestFont("RastrumTestBox.ttf"));
    const std::string file = dir.File("cut.ttf");
    // The last table ends within the final 4 bytes (tables are padded to 4 bytes).
    for (std::size_t length = 1; length + 4 < font.size(); ++length) {
        // Each round overwrites the same file with one byte more. For a font of 1000 bytes the
        // lengths run from 1 to 995; adding 4 on the left of the comparison avoids an unsigned
        // underflow.
        testing::WriteFile(file, font.substr(0, length));
        // Only the start of the message is fixed, because the reason after it may vary with the
        // cut. "opened" does not contain the prefix, so rfind returns npos and the length is
        // reported.
        EXPECT_EQ(OpenFileError(file).rfind("Cannot open font file " + file + ": ", 0), 0u) << "length " << length;
    }
}

// The rasterizer, the window's glyph table (ReadFaceGlyphs) and the LaTeX family's roles
// (RoleOfFace) open a face by one rule: a face with CFF outlines, and a file whose last table is
// cut short (which FreeType alone opens), are refused by every one of them alike.
TEST(OpenFont, EveryReaderOfAFaceTakesTheSameFaces) {
    TempDir dir;
    const std::optional<testing::FaceAcceptanceTable> table = testing::FaceAcceptanceCases(dir);
    // No table means that a face it needs is missing, which skips the test instead of failing it.
    if (!table) GTEST_SKIP() << testing::FaceAcceptanceMissing();
    {
        FT_Library library = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        FT_Face face = nullptr;
        // Proves the premise: FreeType alone accepts the cut file, so the refusals below are
        // stricter than its own. EXPECT rather than ASSERT lets the cleanup after it run, and the
        // face is null if opening failed.
        EXPECT_EQ(FT_New_Face(library, table->cutFile.c_str(), 0, &face), 0) << "FreeType refuses the cut file by itself";
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    // An empty error marks a face that all three readers must accept. Otherwise the rasterizer and
    // RoleOfFace must give this very text, while ReadFaceGlyphs only returns no value.
    for (const testing::FaceAcceptance& c : table->cases) {
        EXPECT_EQ(OpenFileError(c.file), c.error.empty() ? "opened" : c.error);
        EXPECT_EQ(ReadFaceGlyphs(c.file, 0).has_value(), c.error.empty()) << c.file;
        EXPECT_EQ(testing::ErrorOf([&] { RoleOfFace(c.file, 0, false); }).value_or(""), c.error);
    }
}

TEST(OpenFont, FindsAFamilyAndStyleThroughFontconfig) {
    RASTRUM_SKIP_WITHOUT_FACE(testing::kDejaVuSerif);
    FreeTypeRasterizer rasterizer;
    SelectedFont book;
    book.faceName = "DejaVu Serif";
    SelectedFont bold = book;
    bold.style = "Bold";
    std::unique_ptr<RenderContext> regular = rasterizer.Open(book, {600, 600});
    // Both contexts come from one rasterizer and are alive together.
    std::unique_ptr<RenderContext> heavy = rasterizer.Open(bold, {600, 600});
    std::unique_ptr<RenderContext> byFile = testing::OpenFontFile(testing::kDejaVuSerif.file, 100);
    // The negative height asks for an em of 100 pixels, the size OpenFontFile has already set for
    // the third context; the metrics compare only at equal sizes.
    regular->SetHeight(-100);
    heavy->SetHeight(-100);
    GlyphMetrics regularA, heavyA, fileA;
    regular->QueryGlyph('A', regularA);
    heavy->QueryGlyph('A', heavyA);
    byFile->QueryGlyph('A', fileA);
    // Equal metrics tie the lookup without a style to the regular file, and the wider bold advance
    // shows that the style was honoured.
    EXPECT_EQ(regularA, fileA);
    EXPECT_GT(heavyA.gmCellIncX, regularA.gmCellIncX);
}

TEST(OpenFont, ReportsAFaceThatIsNotInstalled) {
    EXPECT_EQ(OpenFamilyError("No Such Family", ""), "Font not found: No Such Family");
    EXPECT_EQ(OpenFamilyError("No Such Family", "Bold"), "Font not found: No Such Family Bold");
    // A known family with an unknown style must not fall back to a near match. The text is the
    // same when the family is absent, so no skip is needed.
    EXPECT_EQ(OpenFamilyError("DejaVu Serif", "Heavy"), "Font not found: DejaVu Serif Heavy");
}

TEST(OpenFont, RefusesAnInvalidResolution) {
    FreeTypeRasterizer rasterizer;
    SelectedFont font;
    font.file = TestFont("RastrumTestBox.ttf");
    // Each axis is tried alone with the other one valid, once with zero and once with a negative
    // value.
    EXPECT_THROW(rasterizer.Open(font, {0, 600}), RastrumError);
    EXPECT_THROW(rasterizer.Open(font, {600, -1}), RastrumError);
}

}  // namespace
}  // namespace rastrum
