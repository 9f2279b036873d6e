// Reshaped fonts in a TEXMF tree of the test's own: `install --slant --extend --smallcaps` keeps
// the shape in the font map, its TFM file has the SLANT, and the fonts mktexpk and mktextfm make
// on demand have the same shape as those convert makes with the same options; a plain install's
// map line is as it always was.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "common/error.h"
#include "support/recording_sinks.h"
#include "support/run_tool.h"
#include "support/tex_tools.h"
#include "texmf/font_map.h"
#include "texmf/mktex.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// The per-character lines of pktype's listing: code, packet, widths, box, without the packets'
// offsets (which follow the preamble comment's length).
std::string CharacterLines(const fs::path& pk) {
    const testing::ToolRun type = testing::PkType(pk.string());
    EXPECT_EQ(type.exitCode, 0) << pk << type.errors;
    std::istringstream lines(type.output);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find("Character = ") != std::string::npos || line.find("TFM width") != std::string::npos ||
            line.find("Height = ") != std::string::npos)
            kept += line.substr(line.find_first_not_of("0123456789:")) + "\n";
    return kept;
}

std::string TfmListing(const fs::path& tfm) {
    const testing::ToolRun back = testing::TfToPl(tfm.string());
    EXPECT_EQ(back.exitCode, 0) << tfm << back.errors;
    return back.output;
}

class GlyphShapeInATree : public TreeOfItsOwn {
protected:
    testing::ToolRun Cli(const std::vector<std::string>& arguments) {
        return testing::RunTool(RASTRUM_MKTEX_DRIVER, arguments, work.string());
    }
};

TEST_F(GlyphShapeInATree, FontsMadeOnDemandKeepTheShape) {
    const std::vector<std::string> shape = {"--slant", "0.1667", "--extend", "1.1", "--smallcaps"};
    std::vector<std::string> install = {"install", "DejaVu Serif", "--size", "10", "--name", "dvshape", "--texmf", home.string()};
    install.insert(install.end(), shape.begin(), shape.end());
    const testing::ToolRun installed = Cli(install);
    ASSERT_EQ(installed.exitCode, 0) << installed.errors;
    const std::optional<FontMapEntry> line = FontMap::Read(FontMapPath(home)).Find("dvshape");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->shape, (GlyphShape{0.1667, 1.1, true}));
    EXPECT_NE(TfmListing(TfmPath(home, "dvshape")).find("(SLANT R 0.1667)"), std::string::npos);

    fs::remove(TfmPath(home, "dvshape"));
    testing::RecordingMessages messages;
    std::ostringstream out;
    ASSERT_EQ(MktexTfm({"dvshape.tfm"}, messages, out), 0);
    EXPECT_NE(TfmListing(TfmPath(home, "dvshape")).find("(SLANT R 0.1667)"), std::string::npos);
    ASSERT_EQ(MktexPk({"--dpi", "300", "dvshape"}, messages, out), 0);

    std::vector<std::string> convert = {"convert", "DejaVu Serif", "--size", "10", "--dpi", "300", "--name", "same",
                                        "--gftopk", "--pk-dir", work.string()};
    convert.insert(convert.end(), shape.begin(), shape.end());
    ASSERT_EQ(Cli(convert).exitCode, 0);
    ASSERT_EQ(Cli({"convert", "DejaVu Serif", "--size", "10", "--dpi", "300", "--name", "plain", "--gftopk", "--pk-dir",
                   work.string()}).exitCode, 0);
    const std::string onDemand = CharacterLines(PkPath(home, "dvshape", 300));
    EXPECT_EQ(onDemand, CharacterLines(work / "dpi300" / "same.pk"));
    EXPECT_NE(onDemand, CharacterLines(work / "dpi300" / "plain.pk"));
}

TEST_F(GlyphShapeInATree, APlainInstallWritesTheMapLineAsBefore) {
    ASSERT_EQ(Cli({"install", "DejaVu Serif", "--size", "10", "--name", "dvplain", "--texmf", home.string(), "--no-ligatures"})
                  .exitCode,
              0);
    const std::string map = testing::RunTool("cat", {FontMapPath(home).string()}).output;
    EXPECT_NE(map.find("dvplain family=\"DejaVu Serif\" style=\"\" size=10 codetable=\"\" ligatures=no made-by=rastrum\n"),
              std::string::npos)
        << map;
}

TEST_F(GlyphShapeInATree, ValuesOutOfRangeAreBadUsage) {
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"convert", "DejaVu Serif", "--slant", "3"},
          {"convert", "DejaVu Serif", "--extend", "0"},
          {"install", "DejaVu Serif", "--size", "10", "--name", "x", "--texmf", home.string(), "--extend", "11"}}) {
        const testing::ToolRun run = Cli(bad);
        EXPECT_EQ(run.exitCode, 2) << bad[2];
        EXPECT_NE(run.errors.find("expected a number"), std::string::npos) << run.errors;
    }
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_TRUE(fs::is_empty(work));
}

}  // namespace
}  // namespace rastrum::texmf

namespace rastrum::texmf {
namespace {

// The shape keys read back as written; a value the command line would refuse makes the line unusable.
TEST(GlyphShapeInTheFontMap, KeysRoundTripAndBadValuesAreRefused) {
    FontMapEntry entry;
    entry.texName = "dvsl";
    entry.family = "DejaVu Serif";
    entry.shape = {1.0 / 6, 0.9, true};
    entry.madeByRastrum = true;
    EXPECT_EQ(FontMap::Parse(FontMapLine(entry) + "\n").Find("dvsl"), entry);
    for (const char* bad : {"slant=3", "slant=x", "extend=0", "extend=1e9"}) {
        const FontMap map = FontMap::Parse(std::string("dvbad family=\"DejaVu Serif\" size=10 ") + bad + " made-by=rastrum\n");
        EXPECT_THROW(map.Find("dvbad"), RastrumError) << bad;
    }
}

}  // namespace
}  // namespace rastrum::texmf
