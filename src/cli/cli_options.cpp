#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace rastrum::cli {

namespace {

std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<int> ParseDpi(std::string_view text) { return ParseWholeNumber(text, 1, 32767); }

// Checks the text before CLI11 converts it, so that the message names the value as typed.
CLI::Validator WholeNumberIn(int low, int high) {
    const std::string range = std::to_string(low) + ".." + std::to_string(high);
    return CLI::Validator(
        [low, high, range](std::string& text) {
            return ParseWholeNumber(text, low, high) ? std::string()
                                                     : "expected a whole number " + range + ", got '" + text + "'";
        },
        range);
}

// One line, the option and the value: CLI11's own report adds a second line pointing at --help.
std::string UsageErrorLine(const CLI::App*, const CLI::Error& error) { return std::string(error.what()) + "\n"; }

const CLI::Validator kResolutionText(
    [](std::string& text) {
        return ParseResolution(text) ? std::string() : "expected N or XxY with values 1..32767, got '" + text + "'";
    },
    "N|XxY");

void AddConvertOptions(CLI::App& convert, ConvertOptions& options, std::string& dpiText) {
    convert.add_option("FONT", options.font, "font file, or family name as fontconfig knows it")->required();
    convert.add_option("--style", options.style, "style of the family (default: its regular style)");
    convert.add_option("--size", options.pointSize, "point size, 4..72")->check(WholeNumberIn(4, 72));
    convert.add_option("--dpi", dpiText, "device resolution, N or XxY (default 600)")->check(kResolutionText);
    convert.add_option("--mag", options.magnification, "magnification in thousandths, 1..32767")
        ->check(WholeNumberIn(1, 32767));
    convert.add_option("--name", options.name, "text of the file-name field (base name: its first 8 characters)");
    // Only a missing path is bad usage: a code table that cannot be read is the job's to report, and
    // the conversion goes on without it.
    convert.add_option("--codetable", options.codeTable, "code table file (.ctf)")->check(CLI::ExistingPath);
    convert.add_flag("--settings", options.useSettings, "use the saved settings; options given here win");
    convert.add_flag("--gftopk", options.gftopk, "run gftopk on the GF file and wait for it");
    convert.add_option("--pk-dir", options.pkDirectory, "base directory of the PK resolution folders");
    convert.add_flag("--pltotf", options.pltotf, "run pltotf on the PL file and wait for it");
    convert.add_option("--tfm-dir", options.tfmDirectory, "directory of the TFM file");
}

// A tool's directory means something only when the tool runs: by its flag, or by the settings.
void CheckToolDirectories(const ConvertOptions& options) {
    if (options.pkDirectory && !options.gftopk && !options.useSettings)
        throw CLI::ValidationError("--pk-dir", "needs --gftopk or --settings");
    if (options.tfmDirectory && !options.pltotf && !options.useSettings)
        throw CLI::ValidationError("--tfm-dir", "needs --pltotf or --settings");
}

}  // namespace

std::optional<DeviceResolution> ParseResolution(const std::string& text) {
    const auto cross = text.find_first_of("xX");
    const auto x = ParseDpi(std::string_view(text).substr(0, cross));
    const auto y = cross == std::string::npos ? x : ParseDpi(std::string_view(text).substr(cross + 1));
    if (!x || !y) return std::nullopt;
    return DeviceResolution{static_cast<std::int16_t>(*x), static_cast<std::int16_t>(*y)};
}

ParsedCommandLine ParseCommandLine(int argc, char** argv) {
    ParsedCommandLine parsed;
    if (argc > 1 && argv[1][0] != '-' && std::string_view(argv[1]) != "convert" && std::string_view(argv[1]) != "fonts") {
        std::fprintf(stderr, "Unknown command '%s'; the commands are convert and fonts.\n", argv[1]);
        parsed.finished = true;
        parsed.exitCode = 2;
        return parsed;
    }
    CLI::App app("Rastrum: TeX bitmap fonts (GF, PL) from TrueType faces", "rastrum-cli");
    app.set_version_flag("--version", std::string("rastrum-cli ") + RASTRUM_VERSION);
    app.require_subcommand(1);
    app.failure_message(UsageErrorLine);

    std::string dpiText = "600";
    auto* convert = app.add_subcommand("convert", "convert a face into BASE.gf and BASE.pl in the current directory");
    AddConvertOptions(*convert, parsed.convert, dpiText);
    auto* fonts = app.add_subcommand("fonts", "list the TrueType faces that can be converted");

    try {
        app.parse(argc, argv);
        if (convert->parsed()) CheckToolDirectories(parsed.convert);
    } catch (const CLI::ParseError& error) {
        parsed.finished = true;
        parsed.exitCode = app.exit(error);
        if (parsed.exitCode != 0) parsed.exitCode = 2;
        return parsed;
    }
    if (convert->parsed()) {
        parsed.command = Command::Convert;
        parsed.convert.resolution = *ParseResolution(dpiText);
    } else if (fonts->parsed()) {
        parsed.command = Command::Fonts;
    }
    return parsed;
}

}  // namespace rastrum::cli
