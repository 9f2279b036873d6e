// Reading a file whole and copying one whole or not at all.
#include "common/file_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/same_bytes.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(FileCopyTest, ACopyHasEveryByteOfTheFile) {
    TempDir dir;
    std::string bytes;
    // 7 shares no factor with 256, so the bytes run through all 256 values before they repeat:
    // zeros, line ends and values above 127 must survive the copy too.
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 % 256);
    testing::WriteFile(dir.File("from"), bytes);
    PublishFile(dir.File("from"), dir.File("to"));
    EXPECT_PRED_FORMAT2(testing::SameBytes, FileContent(dir.File("to")), bytes);
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"from", "to"}));
}

TEST(FileCopyTest, AFileThatIsNotThereIsNamed) {
    TempDir dir;
    EXPECT_EQ(testing::ErrorOf([&] { FileContent(dir.File("missing")); }), "Cannot read " + dir.File("missing"));
    // The error names the source rather than the target, and the folder stays empty: a copy that
    // cannot start leaves neither a target nor a temporary file.
    EXPECT_EQ(testing::ErrorOf([&] { PublishFile(dir.File("missing"), dir.File("to")); }), "Cannot read " + dir.File("missing"));
    EXPECT_FALSE(fs::exists(dir.File("to")));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
}  // namespace rastrum
