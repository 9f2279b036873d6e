// Whole conversions through the command line, on DejaVu Serif and the test fonts, read back by
// the TeX tools: gftype and gftopk/pktype for the GF file, pltotf/tftopl for the PL file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/gf_decoder.h"
#include "support/listing.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

const std::string kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

std::string TestFont(const std::string& name) { return std::string(RASTRUM_TEST_FONTS) + "/" + name; }

struct Case {
    std::string font;
    int size;
    std::string dpi;
    int magnification;
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const std::vector<std::pair<std::string, int>> fonts = {
        {kDejaVuSerif, 10},
        {TestFont("RastrumTestBox.ttf"), 10},
        {TestFont("RastrumTestCell.ttf"), 10},
        {TestFont("RastrumTestSlant.ttf"), 10},
        {TestFont("RastrumTestSymbol.ttf"), 10},
        {TestFont("RastrumTestTiny.ttf"), 6},
    };
    for (const auto& [font, size] : fonts)
        for (const char* dpi : {"300", "600", "1200"})
            for (int magnification : {1000, 1095, 2488}) cases.push_back({font, size, dpi, magnification});
    return cases;
}

class ConversionEndToEnd : public ::testing::TestWithParam<Case> {};

TEST_P(ConversionEndToEnd, TexToolsReadEveryFile) {
    const Case& c = GetParam();
    testing::TempDir dir;
    const testing::ToolRun run = testing::RunTool(
        RASTRUM_CLI,
        {"convert", c.font, "--size", std::to_string(c.size), "--dpi", c.dpi, "--mag", std::to_string(c.magnification),
         "--name", "font"},
        dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    const std::string gfPath = dir.File("font.gf");
    const testing::GfFile gf = testing::ParseGfFile(testing::ReadFile(gfPath));
    ASSERT_FALSE(gf.chars.empty());

    const std::string gfListing = testing::ExpectGfTypeAccepts(gfPath);
    const std::string pkListing = testing::ExpectPacksToPk(gfPath, dir.File("font.pk"));
    std::set<int> converted;
    for (const testing::GfCharLoc& loc : gf.charLocs) converted.insert(loc.c);
    EXPECT_EQ(testing::NumbersAfter(pkListing, "Character = "), converted);
    EXPECT_EQ(testing::NumbersAfter(gfListing, "\nCharacter "), converted);

    const std::string pl = testing::ExpectCompilesToTfm(dir.File("font.pl"), dir.File("font.tfm"));
    EXPECT_EQ(testing::CountOf(pl, "(CHARACTER "), converted.size()) << pl;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::filesystem::path(info.param.font).stem().string() + "_" + info.param.dpi + "_" +
                       std::to_string(info.param.magnification);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fonts, ConversionEndToEnd, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace rastrum
