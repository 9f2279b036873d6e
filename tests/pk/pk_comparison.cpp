/*
 * Runs one GF file through both gftopk and WritePkFile and reports each disagreement as a test
 * failure, then has pktype read our result. The overload for bytes only stores them and hands over
 * to the one for paths. File names inside the folder are fixed, so a second call in the same
 * folder reuses them.
 */
#include "pk/pk_comparison.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/error.h"
#include "pk/pk_writer.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum::testing {

namespace {

// Where two files first differ, for the failure message.
std::string FirstDifference(const std::string& ours, const std::string& theirs) {
    // Stops at the end of the shorter file: "abc" against "abcd" gives byte 3, the shorter size.
    const auto [a, b] = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
    return "sizes " + std::to_string(ours.size()) + " and " + std::to_string(theirs.size()) + ", first difference at byte " +
           std::to_string(a - ours.begin());
}

}  // namespace

std::string ExpectPacksAsGftopk(const std::string& gfPath, const std::string& folder) {
    const std::string theirs = folder + "/gftopk.pk";
    const std::string ours = folder + "/ours.pk";
    const ToolRun gftopk = GfToPk(gfPath, theirs);
    EXPECT_EQ(gftopk.exitCode, 0) << gftopk.output << gftopk.errors;
    try {
        WritePkFile(gfPath, ours);
    } catch (const RastrumError& error) {
        ADD_FAILURE() << "our writer refused " << gfPath << ": " << error.what() << " " << error.Detail();
        // Nothing of ours is left to compare, so the listing is empty.
        return {};
    }
    const std::string ourBytes = ReadFile(ours);
    const std::string theirBytes = ReadFile(theirs);
    // Compared as a bool, so a failure prints the offset and not two binary files.
    EXPECT_TRUE(ourBytes == theirBytes) << gfPath << ": " << FirstDifference(ourBytes, theirBytes);

    const ToolRun pktype = PkType(ours);
    EXPECT_EQ(pktype.exitCode, 0) << pktype.errors;
    EXPECT_EQ(pktype.errors, "");
    // The listing is searched as well as the exit code and the error output.
    EXPECT_EQ(pktype.output.find("Bad PK file"), std::string::npos) << pktype.output;
    return pktype.output;
}

std::string ExpectPacksAsGftopk(const std::vector<std::uint8_t>& gf, const std::string& folder) {
    const std::string gfPath = folder + "/test.gf";
    WriteFile(gfPath, std::string(gf.begin(), gf.end()));
    return ExpectPacksAsGftopk(gfPath, folder);
}

}  // namespace rastrum::testing
