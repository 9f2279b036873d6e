/*
 * Turns the arguments of rastrum-cli into a ParsedCommandLine for the caller to act on, and prints
 * nothing itself. ParseCommandLine refuses an unknown first word, then registers the subcommands
 * with CLI11, binding their options to fields of the result, so that parsing fills it in place.
 * Checks and transforms attached to the options run during that parse, and what they refuse
 * arrives as a CLI::ParseError, which becomes a finished result with an exit code and text. The
 * functions that take a CLI::Option give an option its description, type name and checks, so that
 * commands sharing an option can share its rules.
 */
#include "cli/cli_options.h"

#include "cli/install_command.h"

#include <CLI/CLI.hpp>
#include <array>
#include <sstream>
#include <string_view>

#include "cli/console.h"
#include "cli/tree_commands.h"
#include "common/limits.h"
#include "raster/glyph_shape.h"

namespace rastrum::cli {

namespace {

// IsCommand tests the first argument against this list before CLI11 sees it, so a subcommand
// registered below but absent here would be refused as unknown. CommandList prints the names in
// this order.
constexpr std::array<std::string_view, 8> kCommands = {"convert", "fonts",   "install", "list",
                                                       "uninstall", "doctor", "mktexpk", "mktextfm"};

// A name becomes a file name and is shown in messages: line breaks, escapes and other control
// characters have no place in it.
const CLI::Validator kPrintableName(
    [](std::string& text) {
        // CLI11 takes an empty string from a validator as acceptance and any other text as the
        // error.
        return HasControls(text) ? "a name may not hold control characters, got '" + text + "'" : std::string();
    },
    "TEXT");

constexpr const char* kConvertExamples =
    "  rastrum-cli convert \"DejaVu Serif\" --size 10 --gftopk --pltotf\n"
    "  rastrum-cli convert \"DejaVu Sans\" --style Bold --dpi 360x180 --name dvsb\n"
    "  rastrum-cli convert ./MyFace.ttf --encoding T1 --ligatures\n";

// The options are bound by reference, so options and dpiText must outlive the parse. The
// resolution stays text here; ParseCommandLine converts it once parsing has succeeded.
void AddConvertOptions(CLI::App& convert, ConvertOptions& options, std::string& dpiText) {
    FontRules(convert.add_option("FONT", options.font));
    StyleRules(convert.add_option("--style", options.style));
    // The window's font chooser offers these sizes; install goes further.
    convert.add_option("--size", options.pointSize, "point size, 4..72 as in the window (default 10)")
        ->type_name("PT")
        ->check(WholeNumberIn(kConvertSmallestSize, kConvertLargestSize,
                              "convert makes the window's sizes (install makes " +
                                  std::to_string(kInstallSmallestSize) + ".." + std::to_string(kInstallLargestSize) + ")"));
    convert.add_option("--dpi", dpiText, "device resolution, one or horizontal x vertical (default 600)")
        ->type_name("N|XxY")
        ->check(ResolutionIn(false));
    convert.add_option("--mag", options.magnification, "magnification in thousandths (default 1000)")
        ->type_name("M")
        ->check(WholeNumberIn(kMinMagnification, kMaxMagnification));
    convert.add_option("--name", options.name, "file-name text; the base name is its first 8 characters")
        ->type_name("TEXT")
        ->check(kPrintableName);
    CodeTableRules(convert.add_option("--codetable", options.codeTable));
    convert.add_flag("--settings", options.useSettings, "use the window's saved settings; options here win");
    convert.add_flag("--gftopk", options.gftopk, "run gftopk on the GF file and wait for it");
    convert.add_option("--pk-dir", options.pkDirectory, "folder of the PK resolution folders")
        ->type_name("DIR")
        ->transform(HomeExpanded());
    convert.add_flag("--pltotf", options.pltotf, "run pltotf on the PL file and wait for it");
    convert.add_option("--tfm-dir", options.tfmDirectory, "folder of the TFM file")
        ->type_name("DIR")
        ->transform(HomeExpanded());
    convert.add_flag("--ligatures", options.ligatures, "add TeX's ligatures: -- --- `` '' (default: kerns only)");
    AddShapeOptions(convert, options.shape);
    ThreadsRules(convert.add_option("--threads", options.threads), "threads that render the glyphs");
    EncodingRules(convert.add_option("--encoding", options.encoding), false);
    AddExamples(convert, kConvertExamples);
}

// A tool's directory means something only when the tool runs: by its flag, or by the settings.
void CheckToolDirectories(const ConvertOptions& options) {
    // Only the combined result of several options can decide this, so it runs after the parse.
    // ValidationError is a CLI::ParseError, so the caller's handler reports it like a bad value.
    if (options.pkDirectory && !options.gftopk && !options.useSettings)
        throw CLI::ValidationError("--pk-dir", "needs --gftopk or --settings");
    if (options.tfmDirectory && !options.pltotf && !options.useSettings)
        throw CLI::ValidationError("--tfm-dir", "needs --pltotf or --settings");
}

void AddDoctorCommand(CLI::App& app, std::optional<std::string>& tree) {
    CLI::App* doctor = app.add_subcommand("doctor", "tell what TeX would do with Rastrum's fonts here");
    // The second description replaces the one TreeRules set, while its type name and home
    // expansion stay.
    TreeRules(doctor->add_option("--texmf", tree))->description("also whether TeX finds this tree");
    AddExamples(*doctor, "  rastrum-cli doctor\n  rastrum-cli doctor --texmf ~/texmf\n");
}

// mktexpk and mktextfm are run by main before the parser (TeX's arguments would not pass it);
// here they are listed in the help.
void ListMakeTexCommands(CLI::App& app) {
    app.add_subcommand("mktexpk", "make a PK font of Rastrum's font maps on demand (kpathsea runs it)");
    app.add_subcommand("mktextfm", "make a TFM font of Rastrum's font maps on demand (kpathsea runs it)");
}

// "convert and fonts", "a, b and c".
std::string CommandList() {
    std::string list;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        // With eight commands, i = 7 gets " and " and i = 1 to 6 get ", "; the first name has
        // nothing before it.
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

// For a refusal made before any CLI::App exists; it has the same shape as a failed parse from
// Ended: finished, exit code 2 and one line of text.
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
    // CLI11 also reports help and version requests as ParseErrors, with exit code 0 and their text
    // in output. All its other codes become 2, and what it writes for those to the error stream is
    // dropped, since usageError holds the message.
    parsed.exitCode = app.exit(error, output, ignored) == 0 ? 0 : 2;
    parsed.output = output.str();
    if (parsed.exitCode != 0) parsed.usageError = error.what();  // one line: the option and the value
    return parsed;
}

}  // namespace

CLI::Option* FontRules(CLI::Option* option) {
    // A font file's path as a path option takes it; a family name holds no "/".
    const CLI::Validator fileExpanded(
        [](std::string& text) {
            // The text is rewritten in place, and the empty return accepts it. So "~/MyFace.ttf"
            // is expanded, while "DejaVu Serif" passes through as typed.
            if (text.find('/') != std::string::npos) text = ExpandHome(text);
            return std::string();
        },
        "");
    return option->description("font file, or family name as fontconfig knows it")
        ->type_name("")
        ->transform(fileExpanded)
        ->required();
}

CLI::Option* StyleRules(CLI::Option* option) {
    return option->description("style of the family (default: its regular style)")->type_name("STYLE");
}

// CLI11 puts a transform ahead of the checks, so ExistingPath sees the path with the home folder
// already expanded.
CLI::Option* CodeTableRules(CLI::Option* option) {
    return option->description("code table file (.ctf)")
        ->type_name("FILE")
        ->transform(HomeExpanded())
        ->check(CLI::ExistingPath);
}

// The list flag picks the plural wording and is handed to EncodingName, so the help and the
// accepted form change together.
CLI::Option* EncodingRules(CLI::Option* option, bool list) {
    return option->description(std::string(list ? "TeX encodings" : "TeX encoding") +
                               ": ansi (default), T1, OT1, LY1, TS1, T2A, an .enc file")
        ->type_name(list ? "ENC[,ENC...]" : "ENC")
        ->transform(EncodingName(list));
}

CLI::Option* ThreadsRules(CLI::Option* option, const std::string& what) {
    return option->description(what + " (default 0: as many as pay; 1: one)")
        ->type_name("N")
        ->check(WholeNumberIn(0, 1024));
}

CLI::Option* TreeRules(CLI::Option* option) {
    return option->description("the TEXMF tree, such as ~/texmf")->type_name("DIR")->transform(HomeExpanded());
}

void AddShapeOptions(CLI::App& command, GlyphShape& shape) {
    command.add_option("--slant", shape.slant, "shear the glyphs by S, as SLANT S (e.g. 0.167; default 0)")
        ->type_name("S")
        ->check(NumberIn(-kMaxSlant, kMaxSlant));
    command.add_option("--extend", shape.extend, "widen the glyphs by E (e.g. 0.9; default 1)")
        ->type_name("E")
        ->check(NumberIn(kMinExtend, kMaxExtend));
    command.add_flag("--smallcaps", shape.smallCaps, "lowercase letters as capitals at the x-height");
}

// The callbacks write to verbosity during the parse, so it must live until then; with neither flag
// it keeps the caller's value.
void AddVerbosityOptions(CLI::App& command, Verbosity& verbosity, const std::string& every) {
    CLI::Option* verbose =
        command.add_flag_callback("--verbose", [&verbosity] { verbosity = Verbosity::Verbose; }, every);
    CLI::Option* quiet =
        command.add_flag_callback("--quiet", [&verbosity] { verbosity = Verbosity::Quiet; }, "print errors only");
    // CLI11 makes an exclusion mutual, so this one call refuses the pair in either order.
    verbose->excludes(quiet);
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
    // A leading "-" goes to the parser, so that --help and --version work, and so does an empty
    // command line. An empty first argument is refused here as an unknown command.
    if (argc > 1 && argv[1][0] != '-' && !IsCommand(argv[1]))
        return UsageError(std::string("Unknown command '") + argv[1] + "'; the commands are " + CommandList() + ".");

    CLI::App app("Rastrum: TeX bitmap fonts (GF, PL) from TrueType faces", "rastrum-cli");
    UsePlainHelp(app);
    app.set_version_flag("--version", std::string("rastrum-cli ") + RASTRUM_VERSION);
    // Exactly one subcommand must be given, so at most one branch of the chain after the parse can
    // apply.
    app.require_subcommand(1);

    ParsedCommandLine parsed;
    // Stands when --dpi is not given, and goes through ParseResolution like typed text, so it must
    // stay a valid resolution.
    std::string dpiText = "600";
    auto* convert = app.add_subcommand("convert", "convert a face into BASE.gf and BASE.pl in the current directory");
    AddConvertOptions(*convert, parsed.convert, dpiText);
    auto* fonts = app.add_subcommand("fonts", "list the TrueType faces that can be converted");
    AddExamples(*fonts, "  rastrum-cli fonts\n  rastrum-cli fonts | grep -i dejavu\n");
    auto* install = AddInstallCommand(app, parsed.install, parsed.verbosity);
    ListOptions listOptions;
    auto* list = AddListCommand(app, listOptions);
    auto* uninstall = AddUninstallCommand(app, parsed.uninstall, parsed.verbosity);
    AddDoctorCommand(app, parsed.doctorTree);
    ListMakeTexCommands(app);
    AddExamples(app,
                "  rastrum-cli fonts\n"
                "  rastrum-cli install \"DejaVu Serif\" --size 10 --name dvsr10 --texmf ~/texmf\n"
                "  rastrum-cli install \"DejaVu Serif\" --latex dvserif --encoding T1 --texmf ~/texmf\n"
                "  rastrum-cli list --texmf ~/texmf\n");

    try {
        // On an error the partly filled result is discarded and Ended builds a new one.
        app.parse(argc, argv);
        if (convert->parsed()) CheckToolDirectories(parsed.convert);
    } catch (const CLI::ParseError& error) {
        return Ended(app, error);
    }
    if (convert->parsed()) {
        parsed.command = Command::Convert;
        // The dereference relies on the option's check having refused any --dpi text that
        // ParseResolution cannot read.
        parsed.convert.resolution = *ParseResolution(dpiText);
        // Tells a typed "--dpi 600" from the default 600, which give the same resolution.
        parsed.convert.resolutionGiven = convert->count("--dpi") > 0;
    } else if (fonts->parsed()) {
        parsed.command = Command::Fonts;
    } else if (install->parsed()) {
        parsed.command = Command::Install;
    } else if (list->parsed()) {
        parsed.command = Command::List;
        // listOptions is local to this function, so its values are handed over here; convert,
        // install and uninstall write straight into parsed.
        parsed.listTree = listOptions.texmf;
        parsed.listFormat = listOptions.format;
    } else if (uninstall->parsed()) {
        parsed.command = Command::Uninstall;
    } else if (app.get_subcommand("doctor")->parsed()) {
        // AddDoctorCommand returns no pointer, so the subcommand is looked up by name; CLI11
        // throws if that name is not registered, and this line is outside the try block.
        parsed.command = Command::Doctor;
    }
    return parsed;
}

}  // namespace rastrum::cli
