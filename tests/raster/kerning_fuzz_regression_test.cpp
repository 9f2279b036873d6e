// Inputs the kerning fuzz targets found faults with (tests/data/regressions/kern_table_fuzzer and
// gpos_kerning_fuzzer), and the targets' seeds, checked as the targets check them. A target with
// no regressions kept is still checked on its seeds, so neither test is ever empty.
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
    int checked = 0;
    for (const fs::path& folder : {fs::path(RASTRUM_TEST_DATA) / "regressions" / target, fs::path(RASTRUM_FUZZ_SEEDS) / target}) {
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            EXPECT_EQ(check(testing::ReadFile(entry.path().string())), "") << entry.path();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no regressions and no seeds for " << target;
}

TEST(KerningFuzzRegression, KernTableReaderAgreesWithFreeType) {
    CheckEveryInputOf("kern_table_fuzzer", testing::KernTableDifference);
}

TEST(KerningFuzzRegression, GposReadingsAgree) { CheckEveryInputOf("gpos_kerning_fuzzer", testing::GposReadingDifference); }

}  // namespace
}  // namespace rastrum
