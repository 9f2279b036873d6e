// What pltotf clears or drops fails the font in install and in fonts made on demand, where the
// TFM file would otherwise lack part of the font without a word; its rounding notes do not. And
// an encoding whose ligatures loop is refused before any file is made, with the steps named.
// Checked with the real pltotf, tftopl, rastrum-cli and kpsewhich.
#include <gtest/gtest.h>

#include <filesystem>

#include "postprocess/process_starter.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "postprocess/pl_to_tfm.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// Feeds short property lists to the real pltotf and looping encodings to rastrum-cli, and expects
// failure where font data would be lost. The PlCase table drives one parameterised test, which
// puts a design size before the body, compiles it and compares the outcome with the case's flag.
// The fixture further down puts a looping LIGKERN step at the head of ec.enc; one test uses that
// file from the start, the other swaps it in after a good install.
struct PlCase {
    const char* name;
    std::string body;  // after the design size
    bool fails;
};

// The widths run from 0.3000 to 0.3255, all different. A TFM file's width table holds 256 entries
// with the first reserved for 0, so 256 nonzero widths are one too many and pltotf has to round
// some together.
std::string WidthsOf256Characters() {
    std::string body;
    for (int code = 0; code < 256; ++code)
        body += "(CHARACTER D " + std::to_string(code) + " (CHARWD R 0." + std::to_string(3000 + code) + "))\n";
    return body;
}

// Defines both characters that the ligature and kern steps name. It stands before kPlCases, whose
// initialisation reads it.
const std::string kTwoCharacters = "(CHARACTER C A (CHARWD R 0.5))\n(CHARACTER C B (CHARWD R 0.5))\n";

// In the first case /LIG keeps A and puts B for B, so the pair A B comes back forever; the plain
// LIG of the last case replaces both by one B and ends. A width of 20.0 passes the format's limit
// of 16 design sizes, and 26 letters pass the 19 a family name can have.
const PlCase kPlCases[] = {
    {"a ligature loop clears every ligature", "(LIGTABLE (LABEL C A) (/LIG C B C B) (KRN C A R 0.1) (STOP))\n" + kTwoCharacters, true},
    {"a dimension too large is set to 0", "(CHARACTER C A (CHARWD R 20.0))\n", true},
    {"a string too long is cut", "(FAMILY ABCDEFGHIJKLMNOPQRSTUVWXYZ)\n" + kTwoCharacters, true},
    {"rounded widths are kept", WidthsOf256Characters(), false},
    {"a plain ligature program", "(LIGTABLE (LABEL C A) (LIG C B C B) (KRN C A R 0.1) (STOP))\n" + kTwoCharacters, false},
};

class PltotfMessages : public ::testing::TestWithParam<PlCase> {};

TEST_P(PltotfMessages, FailTheFontWhereTheyClearOrDropData) {
    const testing::TempDir dir;
    testing::WriteFile(dir.File("font.pl"), "(DESIGNSIZE R 10.0)\n" + GetParam().body);
    PosixProcessStarter starter;
    const std::optional<std::string> error =
        testing::ErrorOf([&] { CompilePlToTfm(dir.File("font.pl"), dir.File("font.tfm"), starter); });
    EXPECT_EQ(error.has_value(), GetParam().fails) << error.value_or("no error");
    // A failed run may leave no TFM file; if there is one, tftopl must still read it.
    if (fs::exists(dir.File("font.tfm"))) {
        EXPECT_EQ(testing::TfToPl(dir.File("font.tfm")).exitCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PltotfMessages, ::testing::ValuesIn(kPlCases), [](const auto& plCase) {
    std::string name;
    // Google Test wants only letters, digits and underscores here, so blanks turn into
    // underscores. The cast keeps negative values from isalnum, where they are undefined.
    for (const char c : std::string(plCase.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

class LoopingEncoding : public TreeOfItsOwn {
protected:
    // ec.enc of the TeX installation with a LIGKERN step that loops before its own.
    fs::path LoopingEc(const fs::path& folder) const {
        const std::string ec = Trimmed(testing::RunTool("kpsewhich", {"ec.enc"}).output);
        const fs::path looping = folder / "looping.enc";
        // |=: keeps the A and puts B for B, so the next pair is A B again; to PostScript the line
        // is a mere comment.
        testing::WriteFile(looping.string(), "% LIGKERN A B |=: B ;\n" + testing::ReadFile(ec));
        return looping;
    }
};

TEST_F(LoopingEncoding, IsRefusedByInstallAndConvertWithItsStepsNamed) {
    const fs::path looping = LoopingEc(work);
    const std::string steps = "from A followed by B, the steps \"A B |=: B ;\" lead back to the same pair";
    const testing::ToolRun installed = testing::RunTool(
        RASTRUM_CLI, {"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--texmf", home.string(), "--encoding",
                      looping.string()});
    EXPECT_EQ(installed.exitCode, 1);
    EXPECT_NE(installed.errors.find(steps), std::string::npos) << installed.errors;
    EXPECT_EQ(testing::TreeOf(home), std::vector<std::string>{});

    const testing::ToolRun converted =
        testing::RunTool(RASTRUM_CLI, {"convert", "DejaVu Serif", "--size", "10", "--encoding", looping.string()}, work.string());
    EXPECT_EQ(converted.exitCode, 1);
    EXPECT_NE(converted.errors.find(steps), std::string::npos) << converted.errors;
    // Convert runs in work, so any output of its own would show up beside looping.enc.
    EXPECT_EQ(testing::FileNamesIn(work), std::vector<std::string>{"looping.enc"});
}

TEST_F(LoopingEncoding, FailsAFontMadeOnDemandWhoseEncodingCameToLoop) {
    const fs::path encoding = work / "mine.enc";
    testing::WriteFile(encoding.string(), testing::ReadFile(Trimmed(testing::RunTool("kpsewhich", {"ec.enc"}).output)));
    ASSERT_EQ(testing::RunTool(RASTRUM_CLI, {"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--texmf",
                                             home.string(), "--encoding", encoding.string()}).exitCode, 0);
    // The install was given this path, so only the file's content changes between install and
    // mktexpk.
    fs::rename(LoopingEc(root.Path()), encoding);
    const testing::ToolRun made = testing::RunTool(RASTRUM_CLI, {"mktexpk", "--dpi", "300", "dvsr10"}, work.string());
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_NE(made.errors.find("\"A B |=: B ;\""), std::string::npos) << made.errors;
    EXPECT_FALSE(fs::exists(PkPath(home, "dvsr10", 300)));
}

}  // namespace
}  // namespace rastrum::texmf
