// Settings files the settings fuzzer found faults with (tests/data/regressions/settings_file_fuzzer).
// For each file and each key, as the fuzzer does: writing the file's first line as the key's value
// reads back as written (up to its first line break, cut at 255 characters), and the other five
// settings read as before the write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text.h"
#include "settings/settings.h"
#include "support/regression_inputs.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;

// One key's case in two halves: write puts a value into the file with the call for the key's type,
// and expect makes the matching change in settings loaded before that write. Both are plain
// function pointers, so the lambdas in the table must not capture.
struct KeyCase {
    const char* key;
    void (*write)(SettingsFile&, const std::string& firstLine);
    void (*expect)(Settings&, const std::string& firstLine);
};

// The explicit length 3 keeps the NUL in the set of stop characters; a view made from the bare
// literal would end before it. Without a match the position is npos, and substr keeps the whole
// value.
std::string AsReadBack(const std::string& value) {
    return CutText(std::string_view(value).substr(0, value.find_first_of(std::string_view("\r\n\0", 3))));
}

// The text keys take the fuzzed line; the other three write fixed values and ignore it. Preview is
// written as -65535 and must read as 1, because 16 bits hold it modulo 65536: -65535 + 65536 = 1.
const KeyCase kKeyCases[] = {
    {"PKpath", [](SettingsFile& f, const std::string& v) { f.WriteString("PKpath", v); },
     [](Settings& s, const std::string& v) { s.PKpath = AsReadBack(v); }},
    {"TFMpath", [](SettingsFile& f, const std::string& v) { f.WriteString("TFMpath", v); },
     [](Settings& s, const std::string& v) { s.TFMpath = AsReadBack(v); }},
    {"CTfile", [](SettingsFile& f, const std::string& v) { f.WriteString("CTfile", v); },
     [](Settings& s, const std::string& v) { s.CTfile = AsReadBack(v); }},
    {"Preview", [](SettingsFile& f, const std::string&) { f.WriteInteger("Preview", -65535); },
     [](Settings& s, const std::string&) { s.Preview = 1; }},
    {"CallGFtoPK", [](SettingsFile& f, const std::string&) { f.WriteBool("CallGFtoPK", true); },
     [](Settings& s, const std::string&) { s.CallGFtoPK = true; }},
    {"CallPLtoTF", [](SettingsFile& f, const std::string&) { f.WriteBool("CallPLtoTF", true); },
     [](Settings& s, const std::string&) { s.CallPLtoTF = true; }},
};

class SettingsFuzzRegressionTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(SettingsFuzzRegressionTest, EachKeyReadsBackAsWrittenAndTheOthersStay) {
    const std::string content = testing::ReadFile(GetParam().string());
    const std::string firstLine = content.substr(0, content.find_first_of("\r\n"));
    for (const KeyCase& keyCase : kKeyCases) {
        SCOPED_TRACE(keyCase.key);
        // A new directory for each key, so that its write starts from the fuzzed content and not
        // from what the previous key's write left.
        testing::TempDir dir;
        const std::string path = dir.File("rastrum.ini");
        testing::WriteFile(path, content);
        SettingsFile file(path);
        // Loaded before the write, so the settings of the other keys keep their earlier values
        // here and a change to one of them shows as a difference.
        Settings expected = LoadSettings(file);
        keyCase.write(file, firstLine);
        keyCase.expect(expected, firstLine);

        const Settings read = LoadSettings(file);
        EXPECT_EQ(read.PKpath, expected.PKpath);
        EXPECT_EQ(read.TFMpath, expected.TFMpath);
        EXPECT_EQ(read.CTfile, expected.CTfile);
        EXPECT_EQ(read.Preview, expected.Preview);
        EXPECT_EQ(read.CallGFtoPK, expected.CallGFtoPK);
        EXPECT_EQ(read.CallPLtoTF, expected.CallPLtoTF);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SettingsFuzzRegressionTest,
                         ::testing::ValuesIn(testing::RegressionInputs("settings_file_fuzzer")),
                         testing::RegressionTestName);

}  // namespace
}  // namespace rastrum
