// Under a TeX encoding a face kerns as a shaper kerns it: each kern of the TFM file that tftopl
// reads back equals HarfBuzz's positioning of the pair shaped as text, with GPOS winning over a
// 'kern' table as HarfBuzz lets it, and every pair HarfBuzz kerns is there, also those into
// slots 0-31 (T1's quotes, dashes and f-ligatures).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "pair_shaper.h"
#include "support/ec_enc.h"
#include "support/installed_faces.h"
#include "support/ligtable.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

struct ShapedFace {
    const char* family;
};

void PrintTo(const ShapedFace& face, std::ostream* out) { *out << face.family; }

class KerningAsShaped : public ::testing::TestWithParam<ShapedFace> {};

TEST_P(KerningAsShaped, EveryT1KernIsHarfBuzzsPositioningOfThePair) {
    const std::optional<std::string> file = testing::InstalledFaceFile(GetParam().family);
    if (!file) GTEST_SKIP() << testing::MissingFaceReason(GetParam().family);
    testing::TempDir dir;
    const testing::ToolRun convert =
        testing::RunTool(RASTRUM_CLI, {"convert", *file, "--encoding", "T1", "--name", "shaped"}, dir.Path().string());
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;
    testing::ExpectGfTypeAccepts(dir.File("shaped.gf"));
    const std::map<testing::CodePair, double> made =
        testing::LigTableOfListing(testing::ExpectCompilesToTfm(dir.File("shaped.pl"), dir.File("shaped.tfm"))).kerns;

    testing::HbFace face(*file);
    testing::PairShaper shaper(face.font);
    const double unitsPerEm = hb_face_get_upem(face.face);
    // ec.enc takes the kerns of the digits out.
    std::map<int, char32_t> characters;
    for (const auto& [slot, character] : testing::CharactersOfEcEnc()) {
        hb_codepoint_t glyph = 0;
        if (!IsDigit(character) && character != 0x200C && hb_font_get_nominal_glyph(face.font, character, &glyph))
            characters[slot] = character;
    }
    std::size_t shapedKerns = 0, belowSlot32 = 0;
    std::vector<std::string> differences;
    for (const auto& [left, leftCharacter] : characters)
        for (const auto& [right, rightCharacter] : characters) {
            const int kern = shaper.Kern(leftCharacter, rightCharacter);
            const auto found = made.find({left, right});
            const double amount = found == made.end() ? 0.0 : found->second;
            if (kern != 0) ++shapedKerns, belowSlot32 += right < 32 ? 1 : 0;
            if (std::abs(amount - kern / unitsPerEm) > 0.001 && differences.size() < 10)
                differences.push_back("slots " + std::to_string(left) + " " + std::to_string(right) + ": TFM " +
                                      std::to_string(amount) + " em, HarfBuzz " + std::to_string(kern / unitsPerEm) + " em");
        }
    for (const std::string& difference : differences) ADD_FAILURE() << GetParam().family << ", " << difference;
    EXPECT_GT(shapedKerns, 0u);
    EXPECT_GT(belowSlot32, 0u) << "no kern into slots 0-31";
    std::cout << GetParam().family << " in T1: " << made.size() << " kerns in the TFM, " << shapedKerns
              << " pairs HarfBuzz kerns, " << belowSlot32 << " of them into slots 0-31\n";
}

INSTANTIATE_TEST_SUITE_P(Faces, KerningAsShaped,
                         ::testing::Values(ShapedFace{"DejaVu Serif"},
                                           ShapedFace{"Lato"},
                                           ShapedFace{"Open Sans"}),
                         [](const auto& test) {
                             std::string name = test.param.family;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
}  // namespace rastrum
