// The real gftopk and pltotf, started by LaunchTexTools, write into a TEXMF tree of the test's own,
// and TeX's font search (kpsewhich) finds what they made there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "postprocess/tex_tools_launch.h"
#include "support/recording_sinks.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::RunTool;
using testing::TempDir;
using testing::WriteFile;
using testing::ScopedEnvironment;

// A GF file of one character, code 65, a 2 x 2 black square resting on the baseline, at `dpi`
// pixels per inch and a design size of 10 pt.
std::string SquareGfFile(int dpi) {
    std::string gf;
    const auto byte = [&gf](int value) { gf += static_cast<char>(value & 0xFF); };
    const auto word = [&byte](std::int32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) byte(value >> shift);
    };
    for (const int b : {247, 131, 0}) byte(b);  // pre, GF's identification byte, no comment
    const auto boc = static_cast<std::int32_t>(gf.size());
    for (const int b : {68, 65, 2, 2, 1, 1}) byte(b);  // boc1: code 65, m from 0 to 2, rows n = 1 and 0
    for (const int b : {0, 2, 70, 0, 2, 69}) byte(b);  // two black, next row, two black, eoc
    const auto post = static_cast<std::int32_t>(gf.size());
    const auto pixelsPerPoint = static_cast<std::int32_t>(std::lround(dpi / 72.27 * 65536));
    byte(248);
    for (const std::int32_t value : {post, 10 << 20, 0, pixelsPerPoint, pixelsPerPoint, 0, 2, 0, 1}) word(value);
    for (const int b : {246, 65, 3}) byte(b);  // char_loc0: code 65, advance 3 pixels
    word(1 << 19);                             // width 0.5 of the design size
    word(boc);
    byte(249);
    word(post);
    byte(131);
    for (int count = 0; count < 4 || gf.size() % 4 != 0; ++count) byte(223);
    return gf;
}

// The file kpsewhich finds for `name`, searched from an empty folder, or "" when none.
std::string Found(const std::vector<std::string>& arguments) {
    TempDir elsewhere;
    const testing::ToolRun run = RunTool("kpsewhich", arguments, elsewhere.Path().string());
    return run.output.substr(0, run.output.find('\n'));
}

TEST(TexmfTreeTest, KpsewhichFindsThePkAndTfmFilesMadeIntoATexmfTree) {
    TempDir texmf;
    TempDir work;
    // 300 dpi at magnification 1095: 328.5 dpi, rounded half to even.
    constexpr std::int16_t kMagnifiedDpi = 328;
    const std::string gfPath = work.File("rstquare.gf");
    WriteFile(gfPath, SquareGfFile(kMagnifiedDpi));
    testing::ExpectGfTypeAccepts(gfPath);
    WriteFile(work.File("rstquare.pl"), "(FAMILY RASTRUM)\n(DESIGNSIZE R 10.0)\n(CHARACTER C A (CHARWD R 0.5))\n");

    const fs::path pkBase = texmf.Path() / "fonts/pk/modeless/rastrum";
    const fs::path tfmBase = texmf.Path() / "fonts/tfm/rastrum";
    fs::create_directories(pkBase);
    fs::create_directories(tfmBase);
    Settings settings;
    settings.PKpath = pkBase.string() + "/";
    settings.TFMpath = tfmBase.string() + "/";
    settings.CallGFtoPK = true;
    settings.CallPLtoTF = true;
    PosixProcessStarter starter;
    testing::RecordingMessages messages;

    const auto launched =
        LaunchTexTools("rstquare", kMagnifiedDpi, settings, work.Path().string(), starter, messages);
    ASSERT_EQ(launched.size(), 2u);
    for (const LaunchedTool& tool : launched) EXPECT_EQ(WaitForTool(tool.pid), 0) << tool.program;
    EXPECT_TRUE(messages.shown.empty());

    const std::string pk = (pkBase / "dpi328/rstquare.pk").string();
    const std::string tfm = (tfmBase / "rstquare.tfm").string();
    const ScopedEnvironment home("TEXMFHOME", texmf.Path().string());
    EXPECT_EQ(Found({"-dpi=328", "rstquare.pk"}), pk);
    EXPECT_EQ(Found({"rstquare.tfm"}), tfm);

    const testing::ToolRun pkType = testing::PkType(pk);
    EXPECT_EQ(pkType.exitCode, 0) << pkType.output << pkType.errors;
    EXPECT_NE(pkType.output.find("Character = 65"), std::string::npos) << pkType.output;
    const testing::ToolRun tfToPl = testing::TfToPl(tfm);
    EXPECT_EQ(tfToPl.exitCode, 0) << tfToPl.errors;
    EXPECT_NE(tfToPl.output.find("(CHARACTER C A"), std::string::npos) << tfToPl.output;
}

}  // namespace
}  // namespace rastrum
