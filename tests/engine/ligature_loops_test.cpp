// Ligature programs that never end, found by the TFM format's rule before pltotf finds them: each
// program of the table is also compiled by pltotf, whose verdict ("Infinite ligature loop") must
// be the same, and its TFM file read back by tftopl.
#include <gtest/gtest.h>

#include <map>

#include "encoding/encoding_reader.h"
#include "engine/ligature_loops.h"
#include "engine/tex_ligatures.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

// Puts each ligature program of a table before two judges and compares both verdicts with the
// expected one. LoopSteps turns the rows into the input of FindLigatureLoop and PlOf turns the
// same rows into PL text for pltotf, so both must translate a step, its order and the boundary
// mark alike. The encoding tests start from ligkern text instead and check the sentence
// LigatureLoopOf gives for a loop, or that it gives none.
constexpr char kBoundary = '|';

// A step of the table: characters as letters, the word boundary on the left as '|'.
struct Step {
    char left;
    char right;
    LigatureOp op;
    char result;
};

struct Program {
    // Also becomes the test's name, so names must still differ once their punctuation and spaces
    // are underscores.
    const char* name;
    std::vector<Step> steps;
    bool loops;
};

using Op = LigatureOp;

// Skip and SkipTwo move on by one or two characters after the step. With A inserted and both kept,
// A B becomes A A B: skipping one leaves A B to be read next, which loops, while skipping two
// leaves only B, which ends.
const Program kPrograms[] = {
    {"keep left, the right again", {{'A', 'B', Op::LigKeepLeft, 'B'}}, true},
    {"keep right, the left again", {{'A', 'B', Op::LigKeepRight, 'A'}}, true},
    {"keep both, the right again", {{'A', 'B', Op::LigKeepBoth, 'B'}}, true},
    {"keep both and skip one, the left again", {{'A', 'B', Op::LigKeepBothSkip, 'A'}}, true},
    {"two steps that lead to each other", {{'A', 'B', Op::LigKeepRight, 'C'}, {'C', 'B', Op::LigKeepRight, 'A'}}, true},
    {"two right characters in turn", {{'A', 'B', Op::LigKeepLeft, 'C'}, {'A', 'C', Op::LigKeepLeft, 'B'}}, true},
    {"the word boundary", {{kBoundary, 'A', Op::LigKeepLeft, 'A'}}, true},
    {"a loop reached from another pair", {{'D', 'B', Op::LigKeepRight, 'A'}, {'A', 'B', Op::LigKeepLeft, 'B'}}, true},
    {"a plain ligature", {{'A', 'B', Op::Lig, 'A'}}, false},
    {"keep left and skip", {{'A', 'B', Op::LigKeepLeftSkip, 'B'}}, false},
    {"keep right and skip", {{'A', 'B', Op::LigKeepRightSkip, 'A'}}, false},
    {"keep both and skip two", {{'A', 'B', Op::LigKeepBothSkipTwo, 'A'}}, false},
    {"a chain that ends", {{'A', 'B', Op::LigKeepRight, 'C'}, {'C', 'B', Op::LigKeepLeft, 'D'}, {'C', 'D', Op::Lig, 'E'}}, false},
    {"the first step of a pair wins", {{'A', 'B', Op::Lig, 'C'}, {'A', 'B', Op::LigKeepLeft, 'B'}}, false},
    {"keep both, each half ends", {{'A', 'B', Op::LigKeepBoth, 'C'}, {'A', 'C', Op::Lig, 'D'}, {'D', 'B', Op::Lig, 'E'}}, false},
};

// Keeps the order of the steps, so an index that FindLigatureLoop returns fits the table row as
// well, and the first step of a pair stays first. Only the left side knows the boundary mark; on
// the right, '|' would pass as an ordinary character.
std::vector<LoopStep> LoopSteps(const std::vector<Step>& steps) {
    std::vector<LoopStep> loopSteps;
    for (const Step& step : steps)
        loopSteps.push_back({step.left == kBoundary ? kBoundaryLeft : step.left, static_cast<std::uint8_t>(step.right),
                             static_cast<std::uint8_t>(step.result), step.op});
    return loopSteps;
}

// The program as a PL file: its steps under a label per left character, characters A to E.
std::string PlOf(const std::vector<Step>& steps) {
    // Grouping gives each left character a single label, as pltotf refuses a second one. Within a
    // group the steps keep their table order, on which the case of two steps for one pair depends.
    std::map<char, std::vector<Step>> byLeft;
    for (const Step& step : steps) byLeft[step.left].push_back(step);
    std::string pl = "(DESIGNSIZE R 10.0)\n(LIGTABLE\n";
    for (const auto& [left, group] : byLeft) {
        pl += left == kBoundary ? "   (LABEL BOUNDARYCHAR)\n" : std::string("   (LABEL C ") + left + ")\n";
        // The first program of the table gives "(/LIG C B C B)" under "(LABEL C A)".
        for (const Step& step : group)
            pl += "   (" + std::string(PlLigatureName(step.op)) + " C " + step.right + " C " + step.result + ")\n";
        // Without the STOP, a program would run on into the steps of the next label.
        pl += "   (STOP)\n";
    }
    pl += "   )\n";
    for (char c = 'A'; c <= 'E'; ++c) pl += std::string("(CHARACTER C ") + c + " (CHARWD R 0.5))\n";
    return pl;
}

class LigatureLoops : public ::testing::TestWithParam<Program> {};

TEST_P(LigatureLoops, FoundExactlyWherePltotfClearsTheLigatures) {
    const Program& program = GetParam();
    const std::vector<LoopStep> steps = LoopSteps(program.steps);
    const std::vector<std::size_t> loop = FindLigatureLoop(steps);
    EXPECT_EQ(!loop.empty(), program.loops);
    for (const std::size_t step : loop) EXPECT_LT(step, steps.size());

    const testing::TempDir dir;
    testing::WriteFile(dir.File("loop.pl"), PlOf(program.steps));
    const testing::ToolRun pltotf = testing::PlToTf(dir.File("loop.pl"), dir.File("loop.tfm"));
    // A loop does not make pltotf fail: the exit code is 0 either way, and the verdict is read
    // from its messages below.
    ASSERT_EQ(pltotf.exitCode, 0) << pltotf.errors;
    EXPECT_EQ(pltotf.errors.find("Infinite ligature loop") != std::string::npos, program.loops) << pltotf.errors;
    EXPECT_EQ(testing::TfToPl(dir.File("loop.tfm")).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, LigatureLoops, ::testing::ValuesIn(kPrograms), [](const auto& program) {
    std::string name;
    // Test names take only letters, digits and underscores: "keep left, the right again" becomes
    // "keep_left__the_right_again". The cast is needed because isalnum is undefined for negative
    // values.
    for (const char c : std::string(program.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// An encoding vector of 256 slots with the glyphs A to E at their ASCII codes, and `ligkern`.
Encoding EncodingWith(const std::string& ligkern) {
    std::string text = "% LIGKERN " + ligkern + "\n/Test [\n";
    for (int slot = 0; slot < 256; ++slot) text += slot >= 'A' && slot <= 'E' ? "/" + std::string(1, static_cast<char>(slot)) + "\n" : "/.notdef\n";
    text += "] def\n";
    return ParseEncodingVector(text, "test.enc", GlyphNameList());
}

TEST(EncodingLigatureLoop, NamesTheStepsOfTheLoopAsLigkernWritesThem) {
    EXPECT_EQ(LigatureLoopOf(EncodingWith("A B |=: B ;")),
              std::optional<std::string>("from A followed by B, the steps \"A B |=: B ;\" lead back to the same pair"));
    // The step D E yields an A but is not part of the cycle, so the sentence leaves it out: A B
    // turns into C B, and C B back into A B.
    EXPECT_EQ(LigatureLoopOf(EncodingWith("D E =: A ; A B =:| C ; C B =:| A ;")),
              std::optional<std::string>("from A followed by B, the steps \"A B =:| C ; C B =:| A ;\" lead back to the same pair"));
    // The plain ligature comes first for A B and hides the looping step after it; the boundary
    // step moves past the boundary, so it does not meet its pair again.
    EXPECT_EQ(LigatureLoopOf(EncodingWith("A B =: C ; A B |=: B ; || A |=:> A ;")), std::nullopt);
    EXPECT_EQ(LigatureLoopOf(AnsiEncoding()), std::nullopt);
}

}  // namespace
}  // namespace rastrum
