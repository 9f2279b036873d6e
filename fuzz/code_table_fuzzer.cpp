// The INI layer and the code table loader on arbitrary text.
//
// Checks, for every input:
// - the integer rule, run on the whole input and on what follows "=" on each of its first lines,
//   agrees with a reference reading of the rule, and a number it reads comes back from its
//   decimal, "$" and "0x" spellings;
// - writing one key c<N> of section Encoding (N by the input's length, the value its first line)
//   keeps every line of the input but at most the inside of one, the key reads back as written
//   and every other key c0..c255 as before;
// - LoadCodeTable on the input as a file gives, for each source code, what the document's value
//   means by the integer rule: 0..255 that code, another integer NotConverted, none the identity.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codetable/code_table.h"
#include "common/ini_file.h"
#include "common/ini_integer.h"
#include "common/text.h"
#include "fuzz_support.h"
#include "support/line_edits.h"

namespace rastrum::fuzzing {
namespace {

class CountingMessages final : public MessageSink {
public:
    void Show(const Message&) override { ++count; }
    int count = 0;
};

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The integer rule read straight from its description, with 64-bit arithmetic.
std::optional<std::int32_t> ReferenceInteger(std::string_view text) {
    std::string spelled(text);
    if (spelled.size() >= 2 && spelled[0] == '0' && (spelled[1] == 'x' || spelled[1] == 'X')) spelled.replace(0, 2, "$");
    std::size_t at = spelled.find_first_not_of(" \t");
    if (at == std::string::npos) return std::nullopt;
    bool negative = false;
    if (spelled[at] == '+' || spelled[at] == '-') negative = spelled[at++] == '-';
    const bool hex = at < spelled.size() && spelled[at] == '$';
    if (hex) ++at;
    std::string digits = spelled.substr(at);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits)
        if (!(hex ? IsHexDigit(c) : IsDecimalDigit(c))) return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (hex) {
        if (digits.size() > 8) return std::nullopt;
        const auto pattern = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
        return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    if (digits.size() > 10) return std::nullopt;
    const long long magnitude = std::stoll(digits);
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

void CheckIntegerRule(std::string_view text) {
    const std::optional<std::int32_t> value = ParseIniInteger(text);
    Require(value == ReferenceInteger(text), "ParseIniInteger differs from the integer rule");
    Require(ReadIniInteger(text, 12345) == value.value_or(12345), "ReadIniInteger differs from ParseIniInteger");
    if (!value) return;
    const auto pattern = static_cast<std::uint32_t>(*value);
    Require(ParseIniInteger(std::to_string(*value)) == value, "decimal spelling does not read back");
    Require(ParseIniInteger("$" + Hex(pattern)) == value, "$ spelling does not read back");
    Require(ParseIniInteger("0x" + Hex(pattern)) == value, "0x spelling does not read back");
    Require(ParseIniInteger(" \t-$" + Hex(0u - pattern)) == value, "negated $ spelling does not read back");
}

void CheckIntegerRuleOnValues(std::string_view text) {
    constexpr int kLinesChecked = 64;
    std::size_t start = 0;
    for (int line = 0; line < kLinesChecked && start < text.size(); ++line) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::size_t equals = text.find('=', start);
        if (equals < end) CheckIntegerRule(text.substr(equals + 1, end - equals - 1));
        start = end + 1;
    }
}

const std::vector<std::string>& EncodingKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> made;
        for (int code = 0; code < 256; ++code) made.push_back("c" + std::to_string(code));
        return made;
    }();
    return keys;
}

using testing::KeepsAllButOneLine;

// What a value written reads back as: up to its first line break or NUL, cut like every text.
std::string AsReadBack(std::string_view value) {
    return CutText(value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3))));
}

std::vector<std::string> EncodingValues(const IniFile& table) {
    std::vector<std::string> values;
    values.reserve(EncodingKeys().size());
    for (const std::string& key : EncodingKeys()) values.push_back(table.ReadString("Encoding", key));
    return values;
}

void CheckOneWrite(const IniFile& read, const std::vector<std::string>& values) {
    const std::string_view text = read.Text();
    const std::size_t code = text.size() % EncodingKeys().size();
    const std::string_view value = text.substr(0, text.find_first_of("\r\n"));
    IniFile written = read;
    written.SetString("Encoding", EncodingKeys()[code], value);
    Require(KeepsAllButOneLine(text, written.Text()), "the write changed more than the line of its key");
    std::vector<std::string> expected = values;
    expected[code] = AsReadBack(value);
    IniFile again;
    again.Parse(written.Text());
    Require(EncodingValues(again) == expected, "the key written or another key does not read back as it should");
}

std::int16_t ExpectedEntry(const std::string& value, int code) {
    const std::optional<std::int32_t> number = ParseIniInteger(value);
    if (!number) return static_cast<std::int16_t>(code);
    return (*number >= 0 && *number <= 255) ? static_cast<std::int16_t>(*number) : NotConverted;
}

void CheckCodeTable(std::string_view text, const std::vector<std::string>& values) {
    static const std::string path = ScratchFolder("codetable") + "/table.ctf";
    WriteBytes(path, text);
    CodeMap codes;
    for (int code = 0; code < 256; ++code) codes.Set(static_cast<std::uint8_t>(code), 77);  // not the identity
    CountingMessages messages;
    LoadCodeTable(codes, path, messages);
    for (int code = 0; code < 256; ++code)
        Require(codes.Entry(static_cast<std::uint8_t>(code)) == ExpectedEntry(values[code], code),
                "LoadCodeTable entry differs from the table's value");
    Require(messages.count <= 1, "more than one message for a readable code table");
}

}  // namespace
}  // namespace rastrum::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum::fuzzing;
    const std::string_view text = AsText(data, size);
    CheckIntegerRule(text);
    CheckIntegerRuleOnValues(text);
    rastrum::IniFile table;
    table.Parse(std::string(text));
    const std::vector<std::string> values = EncodingValues(table);
    CheckOneWrite(table, values);
    CheckCodeTable(text, values);
    return 0;
}
