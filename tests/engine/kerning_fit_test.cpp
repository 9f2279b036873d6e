#include "engine/kerning_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/pl_font_values.h"
#include "engine/tex_ligatures.h"
#include "metrics/pl_number.h"
#include "metrics/pl_writer.h"
#include "support/fake_render_context.h"
#include "support/recording_sinks.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

// `count` kerns between the codes 32..249, left code by left code, of `amounts` different
// amounts (in thousandths of an em, none 0) spread over both signs.
std::vector<PlKernGroup> Program(std::size_t count, int amounts) {
    std::vector<PlKernGroup> program;
    for (std::size_t i = 0; i < count; ++i) {
        const auto left = static_cast<std::uint8_t>(32 + i / 218);
        const auto right = static_cast<std::uint8_t>(32 + i % 218);
        if (program.empty() || program.back().left != left) program.push_back({left, {}});
        const int step = static_cast<int>((i * 7919) % static_cast<std::size_t>(amounts)) - amounts / 2;
        program.back().kerns.push_back({right, (step >= 0 ? step + 1 : step) / 1000.0L});
    }
    return program;
}

std::size_t Kerns(const std::vector<PlKernGroup>& program) {
    std::size_t count = 0;
    for (const auto& group : program) count += group.kerns.size();
    return count;
}

// A font as large as a TFM file gets beside its kerning program: 256 characters of distinct
// widths, heights and depths (pltotf keeps 15 of the last two), and the 63 italic corrections a
// TFM file holds.
PlFont FullFont(std::vector<PlKernGroup> program) {
    PlFont font;
    font.header.family = "Full Face";
    font.header.codingScheme = "ANSI";
    font.kerning = PlKerning::Program;
    font.ligTable = std::move(program);
    for (int code = 0; code < 256; ++code)
        font.characters.push_back({static_cast<std::uint8_t>(code), 0.3f + code / 512.0f, 0.5f + code / 1024.0f,
                                   0.01f + code / 2048.0f, 0.02f + (code % 63) / 1024.0f});
    return font;
}

TEST(KerningFit, AProgramWithinWhatATfmFileHoldsStaysAsItIs) {
    std::vector<PlKernGroup> program = Program(20000, 4000);
    const std::vector<PlKernGroup> before = program;
    EXPECT_EQ(FitKerningProgramToTfm(program), 20000u);
    EXPECT_EQ(program, before);
}

// Too many steps (47524 kerns, as a face with many pairs has) or too many distinct amounts: the
// kerns of the smallest amounts go, the rest keep their order, and pltotf takes the font beside
// 256 characters of every kind of value.
TEST(KerningFit, ALongProgramLosesItsSmallestKernsAndCompiles) {
    const struct {
        const char* name;
        std::size_t kerns;
        int amounts;
    } cases[] = {
        {"too many steps", 47524, 3000},
        {"too many distinct amounts", 20000, 12000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PlKernGroup> original = Program(c.kerns, c.amounts);
        std::vector<PlKernGroup> program = original;
        const std::size_t kept = FitKerningProgramToTfm(program);
        ASSERT_LT(kept, c.kerns);
        EXPECT_EQ(Kerns(program), kept);

        std::set<std::pair<int, int>> stays;
        std::set<std::string> amounts;
        for (const PlKernGroup& group : program)
            for (const PlKern& kern : group.kerns) {
                stays.insert({group.left, kern.right});
                amounts.insert(FormatPlReal(kern.amount, 6));
            }
        long double smallestKept = 1e9L, largestDropped = 0;
        for (const PlKernGroup& group : original)
            for (const PlKern& kern : group.kerns) {
                long double& bound = stays.contains({group.left, kern.right}) ? smallestKept : largestDropped;
                bound = stays.contains({group.left, kern.right}) ? std::min(bound, std::fabs(kern.amount))
                                                                 : std::max(bound, std::fabs(kern.amount));
            }
        EXPECT_GE(smallestKept, largestDropped);
        EXPECT_LE(amounts.size(), kTfmKernAmounts);
        EXPECT_LE(kept + program.size() + amounts.size(), kTfmWordsForKerning);

        testing::TempDir dir;
        const std::string path = dir.File("full.pl");
        WritePlFile(path, FullFont(program));
        testing::ExpectCompilesToTfm(path, dir.File("full.tfm"));
    }
}

std::size_t Ligatures(const std::vector<PlKernGroup>& program) {
    std::size_t count = 0;
    for (const auto& group : program) count += group.ligatures.size();
    return count;
}

// Program(kerns, amounts) with TeX's ligatures merged into its groups (their left codes are
// among its first 218 or so).
std::vector<PlKernGroup> ProgramWithLigatures(std::size_t kerns, int amounts) {
    std::vector<PlKernGroup> program = Program(kerns, amounts);
    CharMetrics metrics;
    metrics.Converted.fill(true);
    MergeLigatures(program, TexLigatureGroups(metrics, CodeMap{}));
    return program;
}

// Ligature steps count like kerns and are never cut: a program that fills a TFM file to the last
// word with its kerns loses as many kerns as it has ligatures; one beyond it keeps every ligature.
TEST(KerningFit, TheCutCountsLigaturesAndKeepsThem) {
    // 31881 kerns in 147 groups and 100 amounts: 32028 steps and 100 words of amounts, all a TFM file holds.
    const std::size_t full = 31881;
    std::vector<PlKernGroup> kernsOnly = Program(full, 100);
    ASSERT_EQ(FitKerningProgramToTfm(kernsOnly), full);

    const struct {
        const char* name;
        std::size_t kerns;
        int amounts;
        std::size_t kept;  // 0: fewer than the kerns, any number
    } cases[] = {
        {"filled to the last word", full, 100, full - kTexLigatures.size()},
        {"far beyond", 47524, 3000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlKernGroup> program = ProgramWithLigatures(c.kerns, c.amounts);
        ASSERT_EQ(Ligatures(program), kTexLigatures.size());
        const std::size_t kept = FitKerningProgramToTfm(program);
        if (c.kept > 0) {
            EXPECT_EQ(kept, c.kept);
        }
        EXPECT_LT(kept, c.kerns);
        EXPECT_EQ(Kerns(program), kept);
        EXPECT_EQ(Ligatures(program), kTexLigatures.size());
        std::set<std::string> amounts;
        for (const PlKernGroup& group : program)
            for (const PlKern& kern : group.kerns) amounts.insert(FormatPlReal(kern.amount, 6));
        EXPECT_LE(kept + Ligatures(program) + program.size() + amounts.size(), kTfmWordsForKerning);

        testing::TempDir dir;
        const std::string path = dir.File("full.pl");
        WritePlFile(path, FullFont(program));
        const std::string listing = testing::ExpectCompilesToTfm(path, dir.File("full.tfm"));
        EXPECT_NE(listing.find("(LIG O 55 O 226)"), std::string::npos);  // - - gives the en dash
    }
}

// The word boundary's own program (an encoding's "|| A =: B") counts like the rest: a program of
// kerns that fills a TFM file to the last word loses one kern for each of its steps and its label.
TEST(KerningFit, TheBoundarysProgramCountsToo) {
    const std::size_t full = 31881;  // as above: all a TFM file holds
    std::vector<PlKernGroup> program = Program(full, 100);
    PlFont font = FullFont({});
    font.boundaryChar = 32;
    font.boundaryLigatures = {{'A', 'B'}, {'C', 'D', LigatureOp::LigKeepLeft}};
    EXPECT_EQ(FitKerningProgramToTfm(program, font.boundaryLigatures.size() + 1), full - 3);
    font.ligTable = program;
    testing::TempDir dir;
    WritePlFile(dir.File("boundary.pl"), font);
    const std::string listing = testing::ExpectCompilesToTfm(dir.File("boundary.pl"), dir.File("boundary.tfm"));
    EXPECT_NE(listing.find("(BOUNDARYCHAR O 40)"), std::string::npos);
    EXPECT_NE(listing.find("(LABEL BOUNDARYCHAR)\n   (LIG C A C B)\n   (/LIG C C C D)"), std::string::npos);
}

TEST(KerningFit, TheJobSaysHowManyPairsItLeftOut) {
    testing::FakeRenderContext context;
    JobParameters job;
    job.outlineMetrics = OutlineMetrics{.otmEMSquare = 1000, .cellUnits = 1000};
    context.SetHeight(1000);
    CharMetrics metrics;
    std::vector<KerningPair> pairs;
    for (int left = 32; left < 250; ++left)
        for (int right = 32; right < 250; ++right)
            pairs.push_back({static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(right),
                             static_cast<std::int16_t>(1 + (left * 31 + right) % 200)});
    for (int code = 32; code < 250; ++code) metrics.Converted[code] = true;
    context.SetKerningPairs(pairs);
    testing::RecordingMessages messages;
    const PlFont font = ComputePlFont(job, SelectedFont{"Face", "", 10, "", 0}, context, metrics, CodeMap{}, messages);
    const std::size_t kept = Kerns(font.ligTable);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "The kerning program is longer than a TFM file holds: " + std::to_string(pairs.size() - kept) +
                                          " of 47524 kerning pairs, those of the smallest amounts, are left out.");
    EXPECT_EQ(messages.shown[0].title, "Rastrum: Warning");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
}

}  // namespace
}  // namespace rastrum
