// Whole conversions through the command line, on DejaVu Serif and the test fonts, read back by
// the TeX tools: gftype and gftopk/pktype for the GF file, pltotf/tftopl for the PL file. Each case
// also checks what its resolution and magnification decide: the PK resolution, every advance,
// and the design size, which neither may change.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <set>
#include <sstream>

#include "support/gf_decoder.h"
#include "support/installed_faces.h"
#include "support/listing.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

struct Case {
    std::string font;  // a test font's file name, or an installed family
    bool installed;
    int size;
    int dpi;
    int magnification;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.font << " " << c.size << " pt at " << c.dpi << " dpi, magnification " << c.magnification;
}

std::vector<Case> Cases() {
    const struct {
        std::string font;
        bool installed;
        int size;
    } fonts[] = {
        {"DejaVu Serif", true, 10},          {"RastrumTestBox.ttf", false, 10},   {"RastrumTestCell.ttf", false, 10},
        {"RastrumTestSlant.ttf", false, 10}, {"RastrumTestSymbol.ttf", false, 10}, {"RastrumTestTiny.ttf", false, 6},
    };
    std::vector<Case> cases;
    for (const auto& font : fonts)
        for (int dpi : {300, 600, 1200})
            for (int magnification : {1000, 1095, 2488})
                cases.push_back({font.font, font.installed, font.size, dpi, magnification});
    return cases;
}

struct PkCharacter {
    int code = 0;
    std::int64_t tfmWidth = 0;  // fix_word, 2^20 = the design size
    std::int64_t dx = 0;  // the advance in pixels x 2^16
};

// The characters of pktype's listing: "Character = C" ... "TFM width = W  dx = D".
std::vector<PkCharacter> PkCharacters(const std::string& listing) {
    std::vector<PkCharacter> characters;
    for (std::size_t at = listing.find("Character = "); at != std::string::npos;
         at = listing.find("Character = ", at + 1)) {
        PkCharacter character;
        std::istringstream(listing.substr(at + 12, 8)) >> character.code;
        const std::size_t width = listing.find("TFM width = ", at);
        const std::size_t dx = listing.find("dx = ", width);
        if (width == std::string::npos || dx == std::string::npos) break;
        std::istringstream(listing.substr(width + 12, 12)) >> character.tfmWidth;
        std::istringstream(listing.substr(dx + 5, 12)) >> character.dx;
        characters.push_back(character);
    }
    return characters;
}

class ConversionEndToEnd : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        if (!c.installed) {
            font_ = std::string(RASTRUM_TEST_FONTS) + "/" + c.font;
            return;
        }
        const std::optional<std::string> file = testing::InstalledFaceFile(c.font);
        if (!file) GTEST_SKIP() << testing::MissingFaceReason(c.font);
        font_ = *file;
    }
    std::string font_;
};

TEST_P(ConversionEndToEnd, TexToolsReadEveryFileAtItsResolutionAndMagnification) {
    const Case& c = GetParam();
    testing::TempDir dir;
    const testing::ToolRun run = testing::RunTool(
        RASTRUM_CLI,
        {"convert", font_, "--size", std::to_string(c.size), "--dpi", std::to_string(c.dpi), "--mag",
         std::to_string(c.magnification), "--name", "font"},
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

    // The design size is the point size, whatever the device and the magnification.
    const std::int64_t designSize = std::int64_t{c.size} << 20;
    EXPECT_NE(pkListing.find("Design size = " + std::to_string(designSize) + "\n"), std::string::npos) << pkListing;
    EXPECT_NE(pl.find("(DESIGNSIZE R " + std::to_string(c.size) + ".0)"), std::string::npos) << pl;
    // The PK resolution is the device's; the magnification lies in the pixels.
    EXPECT_NE(pkListing.find("(" + std::to_string(c.dpi) + " dpi)"), std::string::npos) << pkListing;

    // Every advance is its width at the magnified em, rounded to whole pixels at the em's size
    // (an em of whole pixels), within what hinting moves an advance by. An advance beyond one
    // byte is stored as 255.
    const double em = std::nearbyint(c.size * c.dpi / 72.27 * c.magnification / 1000.0);
    const std::vector<PkCharacter> characters = PkCharacters(pkListing);
    EXPECT_EQ(characters.size(), converted.size());
    for (const PkCharacter& character : characters) {
        const double expected = static_cast<double>(character.tfmWidth) / (1 << 20) * em;
        const double advance = static_cast<double>(character.dx) / (1 << 16);
        if (advance == 255 && expected > 255) continue;
        EXPECT_NEAR(advance, expected, 1.5) << "character " << character.code;
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::filesystem::path(info.param.font).stem().string() + "_" + std::to_string(info.param.dpi) +
                       "_" + std::to_string(info.param.magnification);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fonts, ConversionEndToEnd, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace rastrum
