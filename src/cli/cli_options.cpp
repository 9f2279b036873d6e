/*
 * Turns argc and argv into a ParsedCommandLine whose help and error texts are kept for the caller
 * instead of printed. ParseCommandLine first refuses an unknown command word, then lets CLI11
 * check and store the options, and last applies the rules that span several options. Bad usage
 * comes back as finished with exit code 2; help and version come back as finished with code 0 and
 * their text in output.
 */
#include "cli/cli_options.h"

#include "cli/install_command.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <sstream>
#include <string_view>

#include "cli/console.h"
#include "common/limits.h"

namespace rastrum::cli {

namespace {

constexpr std::array<std::string_view, 5> kCommands = {"convert", "fonts", "install", "mktexpk", "mktextfm"};

// Accepts the text only if from_chars consumes all of it: "12pt" stops at the "p" and is refused,
// as are an empty text, a leading space or plus sign, and a number too large for int.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Checks the text before CLI11 converts it, so that the message names the value as typed.
CLI::Validator WholeNumberIn(int low, int high) {
    // Captured by value below, because the validator runs during the parse, long after this call
    // has returned.
    const std::string range = RangeText(low, high);
    return CLI::Validator(
        [low, high, range](std::string& text) {
            // To CLI11 an empty string means the value is accepted; other text is the error
            // message.
            return ParseWholeNumber(text, low, high) ? std::string()
                                                     : "expected a whole number " + range + ", got '" + text + "'";
        },
        range);
}

const CLI::Validator kResolutionText(
    [](std::string& text) {
        return ParseResolution(text) ? std::string() : "expected N or XxY with values " + RangeText(kMinResolution, kMaxResolution) + ", got '" + text + "'";
    },
    "N|XxY");

// A name becomes a file name and is shown in messages: line breaks, escapes and other control
// characters have no place in it.
const CLI::Validator kPrintableName(
    [](std::string& text) {
        return HasControls(text) ? "a name may not hold control characters, got '" + text + "'" : std::string();
    },
    "TEXT");

// CLI11 keeps references to options and dpiText and writes through them during the parse, so both
// must outlive the app's parse call.
void AddConvertOptions(CLI::App& convert, ConvertOptions& options, std::string& dpiText) {
    convert.add_option("FONT", options.font, "font file, or family name as fontconfig knows it")->required();
    convert.add_option("--style", options.style, "style of the family (default: its regular style)");
    convert.add_option("--size", options.pointSize, "point size, 4..72")->check(WholeNumberIn(4, 72));
    convert.add_option("--dpi", dpiText, "device resolution, N or XxY (default 600)")->check(kResolutionText);
    convert.add_option("--mag", options.magnification,
                       "magnification in thousandths, " + RangeText(kMinMagnification, kMaxMagnification))
        ->check(WholeNumberIn(kMinMagnification, kMaxMagnification));
    convert.add_option("--name", options.name, "text of the file-name field (base name: its first 8 characters)")
        ->check(kPrintableName);
    // A missing path is bad usage; a table that exists but cannot be read is the command's error.
    convert.add_option("--codetable", options.codeTable, "code table file (.ctf)")->check(CLI::ExistingPath);
    convert.add_flag("--settings", options.useSettings, "use the saved settings; options given here win");
    convert.add_flag("--gftopk", options.gftopk, "run gftopk on the GF file and wait for it");
    convert.add_option("--pk-dir", options.pkDirectory, "base directory of the PK resolution folders");
    convert.add_flag("--pltotf", options.pltotf, "run pltotf on the PL file and wait for it");
    convert.add_option("--tfm-dir", options.tfmDirectory, "directory of the TFM file");
    convert.add_flag("--ligatures", options.ligatures, "add TeX's ligatures (--, ---, `` and '') to the kerning program");
    convert.add_option("--threads", options.threads, "threads that render the glyphs (default 0: as many as pay)")
        ->check(CLI::Range(0, 1024));
    convert.add_option("--encoding", options.encoding, kEncodingHelp);
}

// A tool's directory means something only when the tool runs: by its flag, or by the settings.
void CheckToolDirectories(const ConvertOptions& options) {
    // Called inside ParseCommandLine's try block, so these exceptions end as usage errors through
    // Ended. The check waits until parsing is over because the flags may come after the directory
    // on the command line.
    if (options.pkDirectory && !options.gftopk && !options.useSettings)
        throw CLI::ValidationError("--pk-dir", "needs --gftopk or --settings");
    if (options.tfmDirectory && !options.pltotf && !options.useSettings)
        throw CLI::ValidationError("--tfm-dir", "needs --pltotf or --settings");
}

// "convert and fonts", "a, b and c".
std::string CommandList() {
    std::string list;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        // No separator goes before the first name, " and " before the last and a comma before the
        // others, giving "convert, fonts, install, mktexpk and mktextfm".
        if (i > 0) list += i + 1 == kCommands.size() ? " and " : ", ";
        list += kCommands[i];
    }
    return list;
}

bool IsCommand(std::string_view word) {
    for (const std::string_view command : kCommands)
        if (word == command) return true;
    return false;
}

ParsedCommandLine UsageError(std::string line) {
    ParsedCommandLine parsed;
    parsed.finished = true;
    parsed.exitCode = 2;
    parsed.usageError = std::move(line);
    return parsed;
}

// What CLI11 would print for the error, kept instead of printed.
ParsedCommandLine Ended(const CLI::App& app, const CLI::ParseError& error) {
    std::ostringstream output, ignored;
    ParsedCommandLine parsed;
    parsed.finished = true;
    // CLI11 has a separate nonzero code for each kind of error; they all become 2. Help and
    // version requests also arrive as ParseError, but with code 0, and their text lands in output.
    parsed.exitCode = app.exit(error, output, ignored) == 0 ? 0 : 2;
    parsed.output = output.str();
    if (parsed.exitCode != 0) parsed.usageError = error.what();  // one line: the option and the value
    return parsed;
}

}  // namespace

std::optional<int> ParseDpi(std::string_view text) { return ParseWholeNumber(text, kMinResolution, kMaxResolution); }

std::optional<DeviceResolution> ParseResolution(const std::string& text) {
    const auto cross = text.find_first_of("xX");
    // Without a cross, substr takes the whole text and y repeats x, so "600" gives 600 by 600.
    // "300x" is refused for its empty second half, and "1x2x3" because "2x3" is not a number.
    const auto x = ParseDpi(std::string_view(text).substr(0, cross));
    const auto y = cross == std::string::npos ? x : ParseDpi(std::string_view(text).substr(cross + 1));
    if (!x || !y) return std::nullopt;
    // The casts lose nothing only while kMaxResolution fits in 16 bits.
    return DeviceResolution{static_cast<std::int16_t>(*x), static_cast<std::int16_t>(*y)};
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    // Words that start with "-" are left to CLI11, so --help and --version work without a command.
    // An empty first argument counts as an unknown command.
    if (argc > 1 && argv[1][0] != '-' && !IsCommand(argv[1]))
        return UsageError(std::string("Unknown command '") + argv[1] + "'; the commands are " + CommandList() + ".");

    CLI::App app("Rastrum: TeX bitmap fonts (GF, PL) from TrueType faces", "rastrum-cli");
    app.set_version_flag("--version", std::string("rastrum-cli ") + RASTRUM_VERSION);
    app.require_subcommand(1);

    ParsedCommandLine parsed;
    // CLI11 does not run the --dpi check on this default, so it must itself be a text that
    // ParseResolution accepts.
    std::string dpiText = "600";
    auto* convert = app.add_subcommand("convert", "convert a face into BASE.gf and BASE.pl in the current directory");
    AddConvertOptions(*convert, parsed.convert, dpiText);
    auto* fonts = app.add_subcommand("fonts", "list the TrueType faces that can be converted");
    auto* install = AddInstallCommand(app, parsed.install);

    try {
        app.parse(argc, argv);
        if (convert->parsed()) CheckToolDirectories(parsed.convert);
    } catch (const CLI::ParseError& error) {
        return Ended(app, error);
    }
    if (convert->parsed()) {
        parsed.command = Command::Convert;
        // Dereferenced without a test because a given --dpi has already passed kResolutionText,
        // which calls the same function.
        parsed.convert.resolution = *ParseResolution(dpiText);
        // Tells a typed "--dpi 600" from the default of the same value, which the resolution alone
        // cannot show.
        parsed.convert.resolutionGiven = convert->count("--dpi") > 0;
    } else if (fonts->parsed()) {
        parsed.command = Command::Fonts;
    } else if (install->parsed()) {
        parsed.command = Command::Install;
    }
    return parsed;
}

}  // namespace rastrum::cli
