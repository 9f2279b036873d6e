/*
 * Runs the TeX font tools and judges each run by its exit status, its streams and phrases in its
 * listing. The wrappers at the top start one tool each, and everything below is built on them. The
 * Expect functions use EXPECT, not ASSERT, so after a failure they go on and still return the
 * listing. GfTypeProblems makes the same checks as ExpectGfTypeAccepts but reports them as text.
 */
#include "support/tex_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace rastrum::testing {

ToolRun GfType(const std::string& gfPath) { return RunTool("gftype", {"-m", "-i", gfPath}); }
ToolRun GfToPk(const std::string& gfPath, const std::string& pkPath) { return RunTool("gftopk", {gfPath, pkPath}); }
ToolRun PkType(const std::string& pkPath) { return RunTool("pktype", {pkPath}); }
ToolRun PlToTf(const std::string& plPath, const std::string& tfmPath) { return RunTool("pltotf", {plPath, tfmPath}); }
ToolRun TfToPl(const std::string& tfmPath) { return RunTool("tftopl", {tfmPath}); }

namespace {

// gftopk and pktype stop with "Bad ..." and a nonzero status on a file they cannot read.
bool Complains(const ToolRun& run) {
    // Text on standard error counts as a complaint even when the exit status is 0.
    return run.exitCode != 0 || !run.errors.empty() || run.output.find("Bad ") != std::string::npos;
}

}  // namespace

std::uint32_t PkChecksum(const std::string& pkPath) {
    const std::string listing = PkType(pkPath).output;
    const std::size_t at = listing.find("Checksum = ");
    // pktype prints the checksum as a signed number, so it is parsed signed and wrapped to 32
    // bits: -979350824 becomes 3315616472. The 11 skips the label's length.
    return at == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoll(listing.substr(at + 11)));
}

std::uint32_t TfmChecksum(const std::string& tfmPath) {
    const std::string listing = TfToPl(tfmPath).output;
    const std::size_t at = listing.find("(CHECKSUM O ");
    // The "O" marks an octal number, hence base 8; parsing stops at the closing parenthesis.
    // 30550045330 gives 3315616472, so the result can be compared directly with PkChecksum's.
    return at == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoul(listing.substr(at + 12), nullptr, 8));
}

std::vector<std::string> GfTypeComplaints(const std::string& listing) {
    std::vector<std::string> complaints;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(": ! ") != std::string::npos || line.find("Bad GF file") != std::string::npos ||
            line.find("should have had") != std::string::npos)
            complaints.push_back(line);
    }
    return complaints;
}

std::string GfTypeProblems(const std::string& gfPath) {
    const ToolRun run = GfType(gfPath);
    std::string problems = run.exitCode != 0 ? "exit status " + std::to_string(run.exitCode) + "\n" : "";
    // Checked apart from the exit status, so a listing that breaks off early is a problem even
    // when gftype returns 0.
    if (run.output.find("The file had") == std::string::npos) problems += "did not reach the end\n";
    for (const std::string& line : GfTypeComplaints(run.output)) problems += line + "\n";
    return problems + run.errors;
}

std::string ExpectGfTypeAccepts(const std::string& gfPath) {
    const ToolRun run = GfType(gfPath);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    EXPECT_EQ(run.errors, "") << gfPath;
    EXPECT_NE(run.output.find("The file had"), std::string::npos) << "gftype did not reach the end:\n" << run.output;
    // Comparing with an empty vector, and not just testing for emptiness, makes a failure print
    // the offending lines.
    EXPECT_EQ(GfTypeComplaints(run.output), std::vector<std::string>{}) << run.output;
    return run.output;
}

std::string ExpectPacksToPk(const std::string& gfPath, const std::string& pkPath) {
    const ToolRun pack = GfToPk(gfPath, pkPath);
    EXPECT_FALSE(Complains(pack)) << pack.output << pack.errors;
    const ToolRun type = PkType(pkPath);
    EXPECT_FALSE(Complains(type)) << type.output << type.errors;
    return type.output;
}

// pltotf's notes that it merged values because a TFM file holds at most 15 distinct nonzero
// heights and depths and 63 italic corrections; every face with more distinct values draws them.
// Anything else it says is a complaint.
std::vector<std::string> PlToTfComplaints(const std::string& messages) {
    std::vector<std::string> complaints;
    std::istringstream lines(messages);
    for (std::string line; std::getline(lines, line);) {
        double units = 0;
        char kind[32] = {};
        // Both conversions must succeed and the rounding must stay below 0.05 units: a note of
        // 0.012 units is passed over, one of 0.05 or 0.08 is a complaint. A line of any other
        // form, even a blank one, is a complaint too. The 31 leaves room in `kind` for the
        // terminating null.
        const bool rounding = std::sscanf(line.c_str(), "I had to round some %31s by %lf units.", kind, &units) == 2 &&
                              units < 0.05;
        if (!rounding) complaints.push_back(line);
    }
    return complaints;
}

std::string ExpectCompilesToTfm(const std::string& plPath, const std::string& tfmPath) {
    const ToolRun compile = PlToTf(plPath, tfmPath);
    EXPECT_EQ(compile.exitCode, 0) << compile.output << compile.errors;
    // Both streams are searched, so a message counts whichever one pltotf writes it to.
    EXPECT_EQ(PlToTfComplaints(compile.output + compile.errors), std::vector<std::string>{})
        << "pltotf complained about " << plPath;
    const ToolRun back = TfToPl(tfmPath);
    EXPECT_EQ(back.exitCode, 0) << back.errors;
    EXPECT_EQ(back.errors, "");
    return back.output;
}

// A folder without fonts adds no failure and gives 0, so a caller that expects fonts has to check
// the count as well.
int ExpectTexToolsReadFontsUnder(const std::string& folder) {
    int read = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string file = entry.path().string();
        if (entry.path().extension() == ".tfm") {
            EXPECT_EQ(TfToPl(file).exitCode, 0) << file;
        } else if (entry.path().extension() == ".pk") {
            EXPECT_EQ(PkType(file).exitCode, 0) << file;
        } else {
            continue;
        }
        // Reached for .tfm and .pk files alone, and also after a failed EXPECT, so the count
        // covers the files handed to a tool.
        ++read;
    }
    return read;
}

}  // namespace rastrum::testing
