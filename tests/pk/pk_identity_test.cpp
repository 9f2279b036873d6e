// Whole fonts made by the command line, packed by our PK writer and by gftopk: the same bytes,
// over faces, sizes, resolutions and magnifications that give short, extended, packed and
// bitmap characters of every dyn_f.
#include <gtest/gtest.h>

#include <optional>

#include "pk/pk_comparison.h"
#include "support/installed_faces.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

// Runs each listed conversion as one parameterized test: the command-line tool turns a font into a
// GF file in a temporary folder, and that file is then packed by both packers and compared. Each
// row supplies the font, the tool's options and, through its generated name, the test's label.
// Rows naming an installed family are skipped where that face is missing.
struct Conversion {
    std::string family;  // a test font's file name, or an installed family
    std::string style;
    int size;
    int dpi;
    // In thousandths, applied on top of dpi: 300 dpi at 1095 gives 328.5 pixels per inch.
    int magnification;
    std::string encoding = {};  // empty: code page 1252
};

// The result must be unique within a list, since gtest rejects duplicate parameter names; a row
// differing only in punctuation would collide.
std::string Name(const Conversion& c) {
    std::string name = c.family + c.style + "_" + std::to_string(c.size) + "pt_" + std::to_string(c.dpi) + "dpi_" +
                       std::to_string(c.magnification) + (c.encoding.empty() ? "" : "_" + c.encoding);
    // gtest accepts only letters, digits and underscores here, so "RastrumTestBox.ttf" at 10 pt,
    // 600 dpi, 1000 becomes RastrumTestBox_ttf_10pt_600dpi_1000. The cast matters because isalnum
    // is undefined for negative char values.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Conversion.
void PrintTo(const Conversion& c, std::ostream* out) { *out << Name(c); }

const std::vector<Conversion> kTestFonts = {
    {"RastrumTestBox.ttf", "", 10, 600, 1000},      {"RastrumTestBox.ttf", "", 10, 2400, 2488},
    {"RastrumTestCell.ttf", "", 10, 300, 1095},     {"RastrumTestPair.ttf", "", 12, 1200, 1000},
    {"RastrumTestSlant.ttf", "", 10, 600, 2488},    {"RastrumTestSymbol.ttf", "", 10, 1200, 1095},
    {"RastrumTestTiny.ttf", "", 6, 300, 1000},      {"RastrumTestUpright.ttf", "", 10, 2400, 1000},
};

const std::vector<Conversion> kDejaVuSerif = {
    {"DejaVu Serif", "", 10, 300, 1000},     {"DejaVu Serif", "", 10, 600, 1000},
    {"DejaVu Serif", "", 10, 600, 1095},     {"DejaVu Serif", "", 10, 1200, 2488},
    {"DejaVu Serif", "", 10, 2400, 1000},    {"DejaVu Serif", "", 10, 2400, 2488},
    {"DejaVu Serif", "", 4, 300, 1000},      {"DejaVu Serif", "", 36, 600, 1000},
    {"DejaVu Serif", "", 72, 300, 1000},
    {"DejaVu Serif", "Italic", 10, 600, 1000}, {"DejaVu Serif", "Italic", 8, 2400, 1095},
    {"DejaVu Serif", "Italic", 24, 300, 2488}, {"DejaVu Serif", "Bold", 10, 300, 2488},
    {"DejaVu Serif", "Bold", 10, 1200, 1000}, {"DejaVu Serif", "Bold", 5, 600, 1095},
    // Advances beyond 255 pixels (char_loc locators), the empty compound-word mark, \SS.
    {"DejaVu Serif", "", 17, 1200, 1000, "T1"},
};

class PkIdentity : public ::testing::TestWithParam<Conversion> {};

TEST_P(PkIdentity, SameBytesAsGftopk) {
    const Conversion& c = GetParam();
    std::string font = std::string(RASTRUM_TEST_FONTS) + "/" + c.family;
    // The ".ttf" in the name alone decides between a test font's path and a search for an
    // installed face.
    if (c.family.find(".ttf") == std::string::npos) {
        const std::optional<std::string> file = testing::InstalledFaceFile(c.family, c.style);
        if (!file) GTEST_SKIP() << testing::MissingFaceReason(c.family, c.style);
        font = *file;
    }
    testing::TempDir dir;
    std::vector<std::string> arguments = {"convert", font, "--size", std::to_string(c.size), "--dpi",
                                          std::to_string(c.dpi), "--mag", std::to_string(c.magnification), "--name", "font"};
    // Without the option the tool uses its default encoding.
    if (!c.encoding.empty()) arguments.insert(arguments.end(), {"--encoding", c.encoding});
    const testing::ToolRun convert = testing::RunTool(RASTRUM_CLI, arguments, dir.Path().string());
    // Stops here on failure, as the comparison needs the font.gf that this run makes.
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;

    const std::string listing = testing::ExpectPacksAsGftopk(dir.File("font.gf"), dir.Path().string());
    // Two PK files without characters could also match, so at least one character must be listed.
    EXPECT_NE(listing.find("Flag byte"), std::string::npos) << "no character in the PK file:\n" << listing;
}

INSTANTIATE_TEST_SUITE_P(TestFonts, PkIdentity, ::testing::ValuesIn(kTestFonts),
                         [](const auto& param) { return Name(param.param); });
INSTANTIATE_TEST_SUITE_P(DejaVuSerif, PkIdentity, ::testing::ValuesIn(kDejaVuSerif),
                         [](const auto& param) { return Name(param.param); });

}  // namespace
}  // namespace rastrum
