// Inputs the kerning fuzz targets found faults with (tests/data/regressions/kern_table_fuzzer and
// gpos_kerning_fuzzer), checked as the targets check them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kerning_differential.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;

template <typename Check>
void CheckEveryInputOf(const std::string& target, Check check) {
    const fs::path folder = fs::path(RASTRUM_TEST_DATA) / "regressions" / target;
    if (!fs::is_directory(folder)) GTEST_SKIP() << "no inputs kept for " << target;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_EQ(check(testing::ReadFile(entry.path().string())), "") << entry.path().filename();
}

TEST(KerningFuzzRegression, KernTableReaderAgreesWithFreeType) {
    CheckEveryInputOf("kern_table_fuzzer", testing::KernTableDifference);
}

TEST(KerningFuzzRegression, GposReadingsAgree) { CheckEveryInputOf("gpos_kerning_fuzzer", testing::GposReadingDifference); }

}  // namespace
}  // namespace rastrum
