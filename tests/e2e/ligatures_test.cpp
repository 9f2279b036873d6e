// TeX's ligatures on DejaVu Serif: made with and without --ligatures, read back by pltotf and
// tftopl, typeset by plain TeX from a TEXMF tree of the test's own and drawn by dvipng.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/installed_faces.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWithLigatures = "rstlig";
constexpr const char* kWithout = "rstplain";

std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The PL file's lines without its ligatures: no LIG steps, and no label left without steps.
std::vector<std::string> WithoutLigatures(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.rfind("   (LIG ", 0) == 0) continue;
        if (line == "   (STOP)" && !kept.empty() && kept.back().rfind("   (LABEL ", 0) == 0) {
            kept.pop_back();
            continue;
        }
        kept.push_back(line);
    }
    return kept;
}

// A code as tftopl writes it: "C x" or "O 55".
int Code(const std::string& kind, const std::string& value) {
    return kind == "C" ? static_cast<unsigned char>(value[0]) : std::stoi(value, nullptr, 8);
}

// The LIG steps of tftopl's LIGTABLE: (left, right) -> result.
std::map<std::pair<int, int>, int> LigatureSteps(const std::string& listing) {
    std::map<std::pair<int, int>, int> steps;
    std::istringstream lines(listing.substr(0, listing.find("(CHARACTER")));
    std::vector<int> labels;
    bool stepsBegun = false;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string open, kind, value, resultKind, result;
        words >> open;
        if (open == "(LABEL" && words >> kind >> value) {
            if (stepsBegun) labels.clear();
            stepsBegun = false;
            labels.push_back(Code(kind, value.substr(0, value.size() - 1)));
        } else if (open == "(LIG" && words >> kind >> value >> resultKind >> result) {
            stepsBegun = true;
            for (const int left : labels)
                steps[{left, Code(kind, value)}] = Code(resultKind, result.substr(0, result.size() - 1));
        } else if (open == "(KRN") {
            stepsBegun = true;
        }
    }
    return steps;
}

// The character codes a DVI file sets, in order, as dvitype lists them (setcharN, set1 N).
std::vector<int> SetCharacters(const std::string& listing) {
    std::vector<int> codes;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string at, command;
        if (!(words >> at >> command)) continue;
        if (command.rfind("setchar", 0) == 0) {
            codes.push_back(std::stoi(command.substr(7)));
        } else if (command == "set1") {
            int code = 0;
            if (words >> code) codes.push_back(code);
        }
    }
    return codes;
}

std::vector<int> Codes(const std::string& text) {
    std::vector<int> codes;
    for (const char c : text) codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

class LigaturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> file = testing::InstalledFaceFile("DejaVu Serif");
        if (!file) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
        for (const auto& [name, ligatures] : {std::pair{kWithLigatures, true}, std::pair{kWithout, false}}) {
            std::vector<std::string> arguments = {"convert", *file, "--size", "10", "--dpi", "600", "--name", name};
            if (ligatures) arguments.push_back("--ligatures");
            const testing::ToolRun convert = testing::RunTool(RASTRUM_CLI, arguments, dir_.Path().string());
            ASSERT_EQ(convert.exitCode, 0) << convert.errors;
        }
    }

    std::string Pl(const std::string& name) const { return dir_.File(name + ".pl"); }

    // Both fonts compiled and packed into the tree; returns tftopl's listing of each.
    std::map<std::string, std::string> InstallFonts() {
        const fs::path tfmDir = texmf_ / "fonts" / "tfm" / "rastrum";
        const fs::path pkDir = texmf_ / "fonts" / "pk" / "modeless" / "rastrum" / "dpi600";
        fs::create_directories(tfmDir);
        fs::create_directories(pkDir);
        std::map<std::string, std::string> listings;
        for (const std::string name : {kWithLigatures, kWithout}) {
            listings[name] = testing::ExpectCompilesToTfm(Pl(name), (tfmDir / (name + ".tfm")).string());
            testing::ExpectPacksToPk(dir_.File(name + ".gf"), (pkDir / (name + ".pk")).string());
        }
        return listings;
    }

    // Runs a TeX tool with the tree as TEXMFHOME and no font generation.
    testing::ToolRun WithTexmf(const std::string& program, std::vector<std::string> arguments) {
        std::vector<std::string> command = {"TEXMFHOME=" + texmf_.string(), "TEXMFVAR=" + (dir_.Path() / "var").string(),
                                            "MKTEXPK=0", "MKTEXTFM=0", "MKTEXMF=0", program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return testing::RunTool("env", command, dir_.Path().string());
    }

    testing::TempDir dir_;
    fs::path texmf_ = dir_.Path() / "texmf";
};

// The ligatures come as LIG steps of the TFM file, and they are all the option changes.
TEST_F(LigaturesTest, TheTfmHasTheLigaturesAndNothingElseChanges) {
    const std::map<std::string, std::string> listings = InstallFonts();
    const std::map<std::pair<int, int>, int> expected = {
        {{'-', '-'}, 0x96}, {{0x96, '-'}, 0x97}, {{'`', '`'}, 0x93}, {{'\'', '\''}, 0x94},
        {{',', ','}, 0x84}, {{'!', '`'}, 0xA1}, {{'?', '`'}, 0xBF},
    };
    EXPECT_EQ(LigatureSteps(listings.at(kWithLigatures)), expected) << listings.at(kWithLigatures);
    EXPECT_EQ(LigatureSteps(listings.at(kWithout)), (std::map<std::pair<int, int>, int>{}));

    const std::vector<std::string> with = CrLfLines(testing::ReadFile(Pl(kWithLigatures)));
    const std::vector<std::string> without = CrLfLines(testing::ReadFile(Pl(kWithout)));
    ASSERT_GT(with.size(), without.size());
    EXPECT_EQ(WithoutLigatures(with), without);
}

// "10--20", ``quoted'' and "1---2" set the dashes and quotes in the font with the ligatures, and
// the hyphens, accents and apostrophes as typed in the one without; dvipng draws every glyph.
TEST_F(LigaturesTest, TexSetsTheLigatureCharacters) {
    InstallFonts();
    const std::string text = "10--20 ``quoted'' 1---2";
    const struct {
        const char* font;
        std::vector<int> set;
    } cases[] = {
        {kWithLigatures, {'1', '0', 0x96, '2', '0', 0x93, 'q', 'u', 'o', 't', 'e', 'd', 0x94, '1', 0x97, '2'}},
        {kWithout, Codes("10--20``quoted''1---2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        testing::WriteFile(dir_.File("page.tex"),
                           std::string("\\nopagenumbers\\font\\x=") + c.font + " \\x " + text + "\n\\bye\n");
        const testing::ToolRun tex = WithTexmf("tex", {"-interaction=nonstopmode", "page.tex"});
        ASSERT_EQ(tex.exitCode, 0) << tex.output;
        const testing::ToolRun dvitype = WithTexmf("dvitype", {"page.dvi"});
        ASSERT_EQ(dvitype.exitCode, 0) << dvitype.errors;
        EXPECT_EQ(SetCharacters(dvitype.output), c.set) << dvitype.output;

        fs::remove(dir_.File("page.png"));
        const testing::ToolRun png = WithTexmf("dvipng", {"-D", "600", "-Q", "1", "-o", "page.png", "page.dvi"});
        EXPECT_EQ(png.exitCode, 0) << png.errors;
        std::string said = png.output + png.errors;
        std::transform(said.begin(), said.end(), said.begin(), [](unsigned char byte) { return static_cast<char>(std::tolower(byte)); });
        for (const char* complaint : {"warning", "not found", "missing", "unable"})
            EXPECT_EQ(said.find(complaint), std::string::npos) << said;
        EXPECT_TRUE(fs::exists(dir_.File("page.png")));
    }
}

}  // namespace
}  // namespace rastrum
