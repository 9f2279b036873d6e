// Code tables the code table fuzzer found faults with (tests/data/regressions/code_table_fuzzer),
// checked as the fuzzer does: the INI text written from the table reads back to the same values
// and, written again, keeps all but blank lines; LoadCodeTable gives each code what its value
// means by the integer rule.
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

// The lines that hold more than blanks, after the byte-order mark.
std::vector<std::string> NonBlankLines(std::string text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

class CodeTableFuzzRegressionTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(CodeTableFuzzRegressionTest, WrittenTextKeepsTheValuesAndTheLoaderFollowsThem) {
    const std::string content = testing::ReadFile(GetParam().string());
    IniFile table;
    table.Parse(content);
    const std::string written = table.Text();
    IniFile again;
    again.Parse(written);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(again.ReadString("Encoding", EncodingKey(code)), table.ReadString("Encoding", EncodingKey(code)))
            << EncodingKey(code);
    EXPECT_EQ(NonBlankLines(again.Text()), NonBlankLines(written));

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
