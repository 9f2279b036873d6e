// Code tables the code table fuzzer found faults with (tests/data/regressions/code_table_fuzzer),
// checked as the fuzzer does: a key written into the table reads back as written while every other
// key keeps its value; LoadCodeTable gives each code what its value means by the integer rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codetable/code_table.h"
#include "common/ini_file.h"
#include "common/ini_integer.h"
#include "support/recording_sinks.h"
#include "support/regression_inputs.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;

std::string EncodingKey(int code) { return "c" + std::to_string(code); }

class CodeTableFuzzRegressionTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(CodeTableFuzzRegressionTest, AWriteKeepsTheOtherValuesAndTheLoaderFollowsThem) {
    const std::string content = testing::ReadFile(GetParam().string());
    IniFile table;
    table.Parse(content);
    IniFile written = table;
    written.SetString("Encoding", "c65", "0x41 ");
    IniFile again;
    again.Parse(written.Text());
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(again.ReadString("Encoding", EncodingKey(code)),
                  code == 65 ? "0x41 " : table.ReadString("Encoding", EncodingKey(code)))
            << EncodingKey(code);

    testing::TempDir dir;
    testing::WriteFile(dir.File("table.ctf"), content);
    CodeMap codes;
    testing::RecordingMessages messages;
    LoadCodeTable(codes, dir.File("table.ctf"), messages);
    for (int code = 0; code < 256; ++code) {
        const std::optional<std::int32_t> value = ParseIniInteger(table.ReadString("Encoding", EncodingKey(code)));
        const std::int16_t expected = !value ? static_cast<std::int16_t>(code)
                                      : (*value >= 0 && *value <= 255) ? static_cast<std::int16_t>(*value)
                                                                       : NotConverted;
        EXPECT_EQ(codes.Entry(static_cast<std::uint8_t>(code)), expected) << EncodingKey(code);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CodeTableFuzzRegressionTest,
                         ::testing::ValuesIn(testing::RegressionInputs("code_table_fuzzer")),
                         testing::RegressionTestName);

}  // namespace
}  // namespace rastrum
