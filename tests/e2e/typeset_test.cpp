// DejaVu Serif made at 600 dpi, typeset by plain TeX and rendered by dvipng at the PK's own
// resolution (-Q 1: one device pixel a pixel, no smoothing) from a TEXMF tree of the test's own,
// with font generation off: what a TeX user sees on the page.
#include <gtest/gtest.h>
#include <png.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/gf_decoder.h"
#include "support/installed_faces.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFontName = "rstserif";
constexpr int kPointSize = 10;
constexpr int kDpi = 600;

// A 1-bit page as dvipng draws it, read through libpng as grey levels.
struct Page {
    int width = 0;
    int height = 0;
    std::vector<png_byte> grey;  // 0 black

    bool Black(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x] < 128; }
    bool ColumnBlack(int x) const {
        for (int y = 0; y < height; ++y)
            if (!Black(x, y)) return false;
        return true;
    }
    // The lowest row with a black pixel in columns [first, last], or -1.
    int LowestBlackRow(int first, int last) const {
        for (int y = height - 1; y >= 0; --y)
            for (int x = first; x <= last; ++x)
                if (Black(x, y)) return y;
        return -1;
    }
};

std::optional<Page> ReadPage(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_GRAY;
    Page page;
    page.width = static_cast<int>(image.width);
    page.height = static_cast<int>(image.height);
    page.grey.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, page.grey.data(), 0, nullptr)) return std::nullopt;
    return page;
}

// The columns of the first and the last black run in which every row is black: the two rules
// that frame a line.
struct Frame {
    int leftRuleEnd = -1;  // the first column after the left rule
    int rightRuleStart = -1;
};

Frame FindFrame(const Page& page) {
    Frame frame;
    int x = 0;
    while (x < page.width && !page.ColumnBlack(x)) ++x;
    while (x < page.width && page.ColumnBlack(x)) ++x;
    frame.leftRuleEnd = x;
    x = page.width - 1;
    while (x >= 0 && !page.ColumnBlack(x)) --x;
    while (x >= 0 && page.ColumnBlack(x)) --x;
    frame.rightRuleStart = x + 1;
    return frame;
}

// The face's own widths, in its units: advances of the characters, the kerning between them
// (FreeType's reading of the face's 'kern' table) and the advance of the space for each blank.
struct DesignWidth {
    long units = 0;
    int unitsPerEm = 0;
    int words = 0;
};

DesignWidth MeasureDesign(const std::string& fontFile, const std::string& text) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    DesignWidth width;
    if (FT_Init_FreeType(&library) != 0) return width;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0) {
        width.unitsPerEm = face->units_per_EM;
        FT_UInt previous = 0;
        width.words = text.empty() ? 0 : 1;
        for (const char c : text) {
            const FT_UInt glyph = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
            FT_Fixed advance = 0;
            FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance);
            width.units += advance;
            FT_Vector kern{};
            if (previous != 0 && c != ' ' && FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern) == 0)
                width.units += kern.x;
            previous = c == ' ' ? 0 : glyph;
            if (c == ' ') ++width.words;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return width;
}

// The font made by the command line, compiled and packed into a TEXMF tree of its own.
class TypesetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> file = testing::InstalledFaceFile("DejaVu Serif");
        if (!file) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
        fontFile_ = *file;
        const testing::ToolRun convert =
            testing::RunTool(RASTRUM_CLI,
                             {"convert", fontFile_, "--size", std::to_string(kPointSize), "--dpi", std::to_string(kDpi),
                              "--name", kFontName},
                             dir_.Path().string());
        ASSERT_EQ(convert.exitCode, 0) << convert.errors;

        const fs::path tfmDir = texmf_ / "fonts" / "tfm" / "rastrum";
        const fs::path pkDir = texmf_ / "fonts" / "pk" / "modeless" / "rastrum" / ("dpi" + std::to_string(kDpi));
        fs::create_directories(tfmDir);
        fs::create_directories(pkDir);
        testing::ExpectCompilesToTfm(dir_.File(std::string(kFontName) + ".pl"), (tfmDir / (std::string(kFontName) + ".tfm")).string());
        testing::ExpectPacksToPk(dir_.File(std::string(kFontName) + ".gf"), (pkDir / (std::string(kFontName) + ".pk")).string());
        const testing::ToolRun found = WithTexmf("kpsewhich", {"-dpi=" + std::to_string(kDpi), "-format=pk", kFontName});
        ASSERT_EQ(found.output, (pkDir / (std::string(kFontName) + ".pk")).string() + "\n") << found.errors;
    }

    // Runs a TeX tool with the tree as TEXMFHOME and no font generation.
    testing::ToolRun WithTexmf(const std::string& program, std::vector<std::string> arguments) {
        std::vector<std::string> command = {"TEXMFHOME=" + texmf_.string(), "TEXMFVAR=" + (dir_.Path() / "var").string(),
                                            "MKTEXPK=0", "MKTEXTFM=0", "MKTEXMF=0", program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return testing::RunTool("env", command, dir_.Path().string());
    }

    // Typesets `body` as one page in the font and returns it as dvipng draws it, cut to its
    // black pixels.
    std::optional<Page> Typeset(const std::string& body) {
        testing::WriteFile(dir_.File("page.tex"), "\\nopagenumbers\\parindent=0pt\\font\\r=" + std::string(kFontName) +
                                                      "\\r\n" + body + "\n\\bye\n");
        const testing::ToolRun tex = WithTexmf("tex", {"-interaction=nonstopmode", "page.tex"});
        EXPECT_EQ(tex.exitCode, 0) << tex.output;
        const testing::ToolRun png = WithTexmf("dvipng", {"-D", std::to_string(kDpi), "-Q", "1", "-T", "tight", "-o", "page.png", "page.dvi"});
        EXPECT_EQ(png.exitCode, 0) << png.output << png.errors;
        EXPECT_EQ(png.errors.find("not found"), std::string::npos) << png.errors;
        return ReadPage(dir_.File("page.png"));
    }

    testing::TempDir dir_;
    fs::path texmf_ = dir_.Path() / "texmf";
    std::string fontFile_;
};

TEST_F(TypesetTest, GlyphsRestOnTheBaseline) {
    // A rule standing on the baseline, a gap, then glyphs whose outlines rest on it (none
    // overshoots it): the rule takes the first black columns.
    const struct {
        const char* glyphs;
    } cases[] = {{"H"}, {"x"}, {"HIMEx"}};
    for (const auto& c : cases) {
        const std::optional<Page> page =
            Typeset(std::string("\\hbox{\\vrule width 1pt height 4pt depth 0pt\\kern 3pt ") + c.glyphs + "}");
        ASSERT_TRUE(page) << c.glyphs;
        int ruleEnd = 0;
        while (ruleEnd < page->width && page->LowestBlackRow(ruleEnd, ruleEnd) >= 0) ++ruleEnd;
        ASSERT_GT(ruleEnd, 0) << c.glyphs;
        const int ruleBottom = page->LowestBlackRow(0, ruleEnd - 1);
        const int glyphBottom = page->LowestBlackRow(ruleEnd + 1, page->width - 1);
        EXPECT_EQ(glyphBottom, ruleBottom) << c.glyphs << ": the glyphs' lowest black row against the rule's";
    }
}

TEST_F(TypesetTest, ALineIsAsWideAsTheFacesAdvancesAndSpaces) {
    const std::string line = "Typeset words rest on the line and keep their spaces";
    const std::optional<Page> page =
        Typeset("\\hbox{\\vrule width 1pt height 12pt depth 4pt " + line + "\\vrule width 1pt height 12pt depth 4pt}");
    ASSERT_TRUE(page);
    const Frame frame = FindFrame(*page);
    ASSERT_GT(frame.rightRuleStart, frame.leftRuleEnd);
    const DesignWidth design = MeasureDesign(fontFile_, line);
    ASSERT_GT(design.unitsPerEm, 0);
    const double designPixels =
        static_cast<double>(design.units) / design.unitsPerEm * kPointSize / 72.27 * kDpi;
    EXPECT_NEAR(frame.rightRuleStart - frame.leftRuleEnd, designPixels, design.words)
        << design.words << " words; the design's width " << designPixels << " pixels";
}

// The rows FreeType's monochrome renderer gives a glyph at an em of `emPixels`, hinted by the
// face's own instructions or only scaled.
int RenderedRows(const std::string& fontFile, char character, long double emPixels, bool hinted) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int rows = -1;
    if (FT_Init_FreeType(&library) != 0) return rows;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) == 0) {
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
        request.width = request.height = static_cast<FT_Long>(std::lround(emPixels * 64));
        const FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT | (hinted ? 0 : FT_LOAD_NO_HINTING);
        if (FT_Request_Size(face, &request) == 0 &&
            FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<unsigned char>(character)), flags) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0)
            rows = static_cast<int>(face->glyph->bitmap.rows);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return rows;
}

// Above an em of 1000 pixels too, the bitmaps are the face's hinted glyphs: '.' at 45 pt, 720 dpi
// and magnification 2488 (an em of 1115 pixels) has the rows of FreeType's hinted '.', which
// differ from those of the outline only scaled.
TEST_F(TypesetTest, BitmapsAreHintedAtLargeEmsToo) {
    const testing::ToolRun convert = testing::RunTool(
        RASTRUM_CLI, {"convert", fontFile_, "--size", "45", "--dpi", "720", "--mag", "2488", "--name", "large"}, dir_.Path().string());
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;
    const testing::GfFile gf = testing::ParseGfFile(testing::ReadFile(dir_.File("large.gf")));
    const auto period = std::find_if(gf.chars.begin(), gf.chars.end(), [](const testing::GfCharBlock& block) { return block.c == '.'; });
    ASSERT_NE(period, gf.chars.end());
    const long double em = std::rint(45 * 720 / 72.27L * 2488 / 1000);
    const int hinted = RenderedRows(fontFile_, '.', em, true);
    ASSERT_NE(hinted, RenderedRows(fontFile_, '.', em, false)) << "hinting makes no difference at this size";
    EXPECT_EQ(period->maxN - period->minN, hinted);  // the registers span one row more than the pixels
    testing::ExpectPacksToPk(dir_.File("large.gf"), dir_.File("large.pk"));
    testing::ExpectCompilesToTfm(dir_.File("large.pl"), dir_.File("large.tfm"));
}

}  // namespace
}  // namespace rastrum
