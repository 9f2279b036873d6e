// The settings file reader on arbitrary text.
//
// The input is the settings file. LoadSettings reads it; then one key is written and read back:
// the string keys must give the value written (its first line, at most 255 characters), the
// integer and boolean keys the number written, and the other five settings must read as before.
// The file must keep every line of the input byte for byte but at most the inside of one.
// The key is chosen by the input's length, the value is the input's first line.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ini_integer.h"
#include "common/text.h"
#include "fuzz_support.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "support/line_edits.h"

namespace rastrum::fuzzing {
namespace {

enum class Key { PKpath, TFMpath, CTfile, Preview, CallGFtoPK, CallPLtoTF };
constexpr std::array kKeyNames{"PKpath", "TFMpath", "CTfile", "Preview", "CallGFtoPK", "CallPLtoTF"};

std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

// What a string read back is: the value up to its first line break (or NUL, which no path
// holds), cut like every text.
std::string AsReadBack(const std::string& value) {
    return CutText(std::string_view(value).substr(0, value.find_first_of(std::string_view("\r\n\0", 3))));
}

// Writes `key` from `value` and returns the settings as they should then read.
Settings WriteOneKey(SettingsFile& file, Key key, std::string_view value, Settings expected) {
    const std::string line = FirstLine(value);
    const std::int32_t number = ParseIniInteger(line).value_or(static_cast<std::int32_t>(value.size()) - 1000);
    const char* name = kKeyNames[static_cast<std::size_t>(key)];
    switch (key) {
        case Key::PKpath: file.WriteString(name, line); expected.PKpath = AsReadBack(line); break;
        case Key::TFMpath: file.WriteString(name, line); expected.TFMpath = AsReadBack(line); break;
        case Key::CTfile: file.WriteString(name, line); expected.CTfile = AsReadBack(line); break;
        case Key::Preview:
            file.WriteInteger(name, number);
            Require(file.ReadInteger(name, number ^ 1) == number, "Preview does not read back as written");
            expected.Preview = static_cast<std::int16_t>(number & 0xFFFF);
            break;
        case Key::CallGFtoPK: file.WriteBool(name, number % 2 != 0); expected.CallGFtoPK = number % 2 != 0; break;
        case Key::CallPLtoTF: file.WriteBool(name, number % 2 != 0); expected.CallPLtoTF = number % 2 != 0; break;
    }
    return expected;
}

using testing::KeepsAllButOneLine;

bool SameSettings(const Settings& a, const Settings& b) {
    return a.PKpath == b.PKpath && a.TFMpath == b.TFMpath && a.CTfile == b.CTfile && a.Preview == b.Preview &&
           a.CallGFtoPK == b.CallGFtoPK && a.CallPLtoTF == b.CallPLtoTF;
}

}  // namespace
}  // namespace rastrum::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum::fuzzing;
    static const std::string path = ScratchFolder("settings") + "/rastrum.ini";
    const std::string_view text = AsText(data, size);
    WriteBytes(path, text);

    rastrum::SettingsFile file(path);
    const rastrum::Settings before = rastrum::LoadSettings(file);
    Require(before.PKpath.size() <= rastrum::kMaxTextLength && before.TFMpath.size() <= rastrum::kMaxTextLength &&
                before.CTfile.size() <= rastrum::kMaxTextLength,
            "a setting longer than 255 characters");

    const auto key = static_cast<Key>(size % kKeyNames.size());
    const rastrum::Settings expected = WriteOneKey(file, key, text, before);
    Require(KeepsAllButOneLine(text, ReadBytes(path)), "the write changed more than the line of its key");
    if (!SameSettings(rastrum::LoadSettings(file), expected))
        Require(false, std::string("after writing ") + kKeyNames[static_cast<std::size_t>(key)] +
                           ", the settings do not read as written and as before");
    return 0;
}
