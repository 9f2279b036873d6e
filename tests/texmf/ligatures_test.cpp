// TeX's ligatures through a TEXMF tree of the test's own (TEXMFHOME): `install --ligatures` keeps
// the choice in the font map, and fonts made on demand follow each map line's choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "support/installed_faces.h"
#include "support/recording_sinks.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "texmf/font_map.h"
#include "texmf/mktex.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// tftopl's step for "-" followed by "-": the en dash of code page 1252.
constexpr const char* kEnDashLigature = "(LIG O 55 O 226)";

// tftopl reads the TFM file without a word; returns its listing.
std::string TfmListing(const fs::path& tfm) {
    const testing::ToolRun back = testing::TfToPl(tfm.string());
    EXPECT_EQ(back.exitCode, 0) << tfm << back.errors;
    EXPECT_EQ(back.errors, "") << tfm;
    return back.output;
}

class LigaturesInATree : public TreeOfItsOwn {
protected:
    // mktextfm as kpathsea runs it; returns the listing of the TFM file it made.
    std::string MakeTfm(const std::string& name) {
        testing::RecordingMessages messages;
        std::ostringstream out;
        EXPECT_EQ(MktexTfm({name + ".tfm"}, messages, out), 0) << name;
        EXPECT_EQ(out.str(), TfmPath(home, name).string() + "\n");
        return TfmListing(TfmPath(home, name));
    }
};

// The map line of `install --ligatures` says so, its TFM file has the ligatures, and mktextfm makes
// them again; a line without them gets none; mktexpk makes the ligatures' characters.
TEST_F(LigaturesInATree, FontsMadeOnDemandFollowTheMapLine) {
    const testing::ToolRun install =
        testing::RunTool(RASTRUM_MKTEX_DRIVER, {"install", "DejaVu Serif", "--size", "10", "--name", "dvlig10", "--texmf",
                                                home.string(), "--ligatures"});
    ASSERT_EQ(install.exitCode, 0) << install.errors;
    const fs::path map = FontMapPath(home);
    const std::optional<FontMapEntry> line = FontMap::Read(map).Find("dvlig10");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->ligatures);
    EXPECT_NE(TfmListing(TfmPath(home, "dvlig10")).find(kEnDashLigature), std::string::npos);

    fs::remove(TfmPath(home, "dvlig10"));
    EXPECT_NE(MakeTfm("dvlig10").find(kEnDashLigature), std::string::npos);
    testing::WriteFile(map.string(), testing::ReadFile(map.string()) +
                                         "dvnolig10 family=\"DejaVu Serif\" size=10 ligatures=no made-by=rastrum\n");
    const std::string plain = MakeTfm("dvnolig10");
    EXPECT_EQ(plain.find("(LIG "), std::string::npos) << plain;
    EXPECT_NE(plain.find("(KRN "), std::string::npos);

    testing::RecordingMessages messages;
    std::ostringstream out;
    ASSERT_EQ(MktexPk({"--dpi", "300", "dvlig10"}, messages, out), 0);
    const fs::path pk = PkPath(home, "dvlig10", 300);
    EXPECT_EQ(out.str(), pk.string() + "\n");
    const testing::ToolRun type = testing::PkType(pk.string());
    EXPECT_EQ(type.exitCode, 0) << type.errors;
    EXPECT_EQ(type.output.find("Bad "), std::string::npos) << type.output;
    for (const int code : {0x2D, 0x96, 0x97, 0x93, 0x94})
        EXPECT_NE(type.output.find("Character = " + std::to_string(code) + " "), std::string::npos) << code;
}

}  // namespace
}  // namespace rastrum::texmf
