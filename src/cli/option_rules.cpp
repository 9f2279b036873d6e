/*
 * Checks and normalises the values typed for command-line options, and shapes the help text. The
 * Parse functions return nothing for bad input, and the validators wrap them or similar checks for
 * CLI11, which takes an empty string as acceptance and any other string as the error message. Some
 * validators also rewrite the text they are given, so later code sees an expanded path or a normal
 * encoding name. Looking up an encoding may run kpsewhich, after the built-in names have been
 * tried.
 */
#include "cli/option_rules.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "common/limits.h"
#include "common/text.h"
#include "encoding/encoding.h"
#include "encoding/encoding_reader.h"
#include "postprocess/process_starter.h"
#include "texmf/tex_installation_files.h"

namespace rastrum::cli {

namespace {

// The stream drops trailing zeros, so 0.5 reads "0.5" where std::to_string would give "0.500000".
std::string NumberText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The parameter is unsigned char because std::toupper is undefined for negative values, which
// bytes above 127 can be in a plain char.
std::string Uppercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool EndsWithEnc(const std::string& name) { return AsciiLowercase(name).ends_with(".enc"); }

// With the error code, a path that cannot be examined counts as no file instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// The home folder of "~" or "~user": nothing when there is none.
std::optional<std::string> HomeOf(const std::string& user) {
    // HOME comes before the password database, as in a shell; an empty HOME counts as unset.
    if (user.empty()) {
        if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return std::string(home);
        if (const passwd* entry = ::getpwuid(::getuid())) return std::string(entry->pw_dir);
        return std::nullopt;
    }
    if (const passwd* entry = ::getpwnam(user.c_str())) return std::string(entry->pw_dir);
    return std::nullopt;
}

// The spellings a name may stand for, as typed first: with ".enc", then in lowercase.
std::vector<std::string> Spellings(const std::string& name) {
    // "Foo" gives "Foo", "Foo.enc", "foo", "foo.enc"; "Foo.ENC" gives only itself and "foo.enc".
    // The order matters, since NormalEncodingName takes the first that exists.
    std::vector<std::string> spellings = {name};
    if (!EndsWithEnc(name)) spellings.push_back(name + ".enc");
    const std::string lower = AsciiLowercase(name);
    if (lower != name) {
        spellings.push_back(lower);
        if (!EndsWithEnc(lower)) spellings.push_back(lower + ".enc");
    }
    return spellings;
}

// An empty item between two commas is kept, but a comma at the end adds none: "T1,OT1," gives two
// items.
std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) items.push_back(item);
    return items;
}

const std::string kEncodingsKnown = "ansi, T1, OT1, LY1, TS1, T2A, an encoding file or a file name kpsewhich finds";

// Keeps the option column of the help short by leaving out what CLI11 appends to names and types.
class PlainFormatter final : public CLI::Formatter {
public:
    PlainFormatter() { column_width(24); }
    // The value's name alone: CLI11 would add each check's range and the option's exclusions.
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string name = option->get_type_name();
        // A flag has type size 0 and shows no value. For the others the text after the first
        // colon, where CLI11 puts the descriptions of the checks, is cut off.
        if (option->get_type_size() == 0 || name.empty()) return {};
        return " " + name.substr(0, name.find(':'));
    }
    // "--ligatures,--no-ligatures" without the "{false}" of the negated flag.
    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        std::string name = CLI::Formatter::make_option_name(option, positional);
        for (std::size_t open; (open = name.find('{')) != std::string::npos;) name.erase(open, name.find('}', open) - open + 1);
        return name;
    }
};

}  // namespace

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "600dpi" and "600.5" fail the end test. Leading spaces, a plus sign, empty text and values too
// large for int are refused as well.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<int> ParseDpi(std::string_view text) { return ParseWholeNumber(text, kMinResolution, kMaxResolution); }

// "600" gives 600 both ways, "600x300" gives 600 across and 300 down, and "600x" fails because its
// second half is empty. The narrowing casts rely on kMaxResolution fitting into 16 bits.
std::optional<DeviceResolution> ParseResolution(const std::string& text) {
    const auto cross = text.find_first_of("xX");
    const auto x = ParseDpi(std::string_view(text).substr(0, cross));
    const auto y = cross == std::string::npos ? x : ParseDpi(std::string_view(text).substr(cross + 1));
    if (!x || !y) return std::nullopt;
    return DeviceResolution{static_cast<std::int16_t>(*x), static_cast<std::int16_t>(*y)};
}

// Checks the text before CLI11 converts it, so that the message names the value as typed.
CLI::Validator WholeNumberIn(int low, int high, const std::string& reason) {
    const std::string range = RangeText(low, high);
    // The reason changes the punctuation: without one the message runs "expected a whole number
    // RANGE, got 'x'", with one "expected a whole number RANGE: REASON; got 'x'".
    const std::string expected = "expected a whole number " + range + (reason.empty() ? ", " : ": " + reason + "; ");
    return CLI::Validator(
        [low, high, expected](std::string& text) {
            return ParseWholeNumber(text, low, high) ? std::string() : expected + "got '" + text + "'";
        },
        range);
}

// Three words are joined as "a, b or c". The lambda holds copies of the list and the text, because
// the validator is used after this call has returned.
CLI::Validator OneOf(const std::vector<std::string>& words) {
    std::string expected;
    for (std::size_t i = 0; i < words.size(); ++i)
        expected += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return CLI::Validator(
        [words, expected](std::string& text) {
            return std::find(words.begin(), words.end(), text) != words.end() ? std::string()
                                                                              : "expected " + expected + ", got '" + text + "'";
        },
        expected);
}

// Both limits are included. "nan" parses as a number but fails both comparisons, so it is refused.
CLI::Validator NumberIn(double low, double high) {
    const std::string range = NumberText(low) + ".." + NumberText(high);
    return CLI::Validator(
        [low, high, range](std::string& text) {
            double value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            const bool number = error == std::errc() && end == text.data() + text.size();
            return number && value >= low && value <= high ? std::string()
                                                           : "expected a number " + range + ", got '" + text + "'";
        },
        range);
}

CLI::Validator ResolutionIn(bool squareOnly) {
    const std::string range = RangeText(kMinResolution, kMaxResolution);
    return CLI::Validator(
        [squareOnly, range](std::string& text) {
            const std::optional<DeviceResolution> resolution = ParseResolution(text);
            if (resolution && !squareOnly) return std::string();
            // Equal halves are not enough: "600x600" is square, but ParseDpi refuses it, as a
            // single number is wanted here. It then gets the message below that explains why.
            if (resolution && resolution->x == resolution->y && ParseDpi(text)) return std::string();
            if (resolution)
                return "expected a whole number " + range +
                       ": an installed font has one resolution, by which kpathsea finds its PK file; got '" + text + "'";
            return (squareOnly ? "expected a whole number " : "expected N or XxY, whole numbers ") + range + ", got '" +
                   text + "'";
        },
        squareOnly ? "N" : "N|XxY");
}

// "~/enc" takes the user's own home, "~tex/enc" that of the user tex, and the rest from the slash
// on is kept. With no home to be found the path comes back unchanged, so a file really named with
// a tilde can still be reached.
std::string ExpandHome(const std::string& path) {
    if (path.empty() || path[0] != '~') return path;
    const std::size_t slash = path.find('/');
    const std::optional<std::string> home = HomeOf(path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
    if (!home) return path;
    return *home + (slash == std::string::npos ? std::string() : path.substr(slash));
}

// Only rewrites, never refuses. It serves spellings such as --texmf=~/texmf, in which a shell may
// leave the tilde as it is.
CLI::Validator HomeExpanded() {
    return CLI::Validator(
        [](std::string& text) {
            text = ExpandHome(text);
            return std::string();
        },
        "");
}

// Built-in names come first and in any case, so "t1" gives "T1" even if a file of that name lies
// in the current folder. For a file the result is the spelling that matched, not the place where
// kpsewhich found it.
std::optional<std::string> NormalEncodingName(const std::string& typed) {
    if (AsciiLowercase(typed) == kAnsiEncodingName) return std::string(kAnsiEncodingName);
    if (EncodingFileOfShortName(Uppercase(typed))) return Uppercase(typed);
    const std::string name = ExpandHome(typed);
    if (name.empty()) return std::nullopt;
    // A name with a slash says where the file is, so it is looked for there and not through
    // kpsewhich.
    const bool path = name.find('/') != std::string::npos;
    PosixProcessStarter starter;
    texmf::Kpsewhich kpathsea(starter);
    texmf::TexInstallationFiles files(kpathsea);
    for (const std::string& spelling : Spellings(name))
        if (IsFile(spelling) || (!path && files.Find(spelling))) return spelling;
    return std::nullopt;
}

// The validator replaces the typed text with the normal names: "t1,ot1" becomes "T1,OT1". One
// unknown item refuses the whole list and is named in the message.
CLI::Validator EncodingName(bool list) {
    return CLI::Validator(
        [list](std::string& text) {
            // The whole text is tried before it is split, so that a file whose name contains a
            // comma can be given.
            if (const std::optional<std::string> whole = NormalEncodingName(text)) {
                text = *whole;
                return std::string();
            }
            std::string normal;
            for (const std::string& item : list ? Split(text) : std::vector<std::string>{text}) {
                const std::optional<std::string> name = NormalEncodingName(item);
                if (!name) return "no encoding named '" + item + "' (" + kEncodingsKnown + ")";
                normal += (normal.empty() ? "" : ",") + *name;
            }
            text = normal;
            return std::string();
        },
        "ENC");
}

// CLI11 hands the formatter to a subcommand when that is created, so this has to be called before
// subcommands are added if they are to share it.
void UsePlainHelp(CLI::App& app) { app.formatter(std::make_shared<PlainFormatter>()); }

void AddExamples(CLI::App& command, const std::string& examples) { command.footer("Examples:\n" + examples); }

}  // namespace rastrum::cli
