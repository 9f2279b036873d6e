#pragma once
// What the command line asks for, parsed from argv. Parsing prints nothing and never ends the
// program: what it has to say (help, version, bad usage) comes back in ParsedCommandLine.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/option_rules.h"
#include "job/font_request.h"
#include "texmf/install.h"
#include "texmf/uninstall.h"

namespace rastrum::cli {

enum class Command { None, Convert, Fonts, Install, List, Uninstall, Doctor };

// How much a command tells: errors only, a summary, or every file.
enum class Verbosity { Quiet, Summary, Verbose };

struct ConvertOptions {
    std::string font;  // a font file, or a family name for fontconfig
    std::string style;
    int pointSize = 10;
    DeviceResolution resolution{600, 600};
    bool resolutionGiven = false;  // --dpi given; else --settings supplies the remembered device's
    int magnification = 1000;
    std::optional<std::string> name;  // the file-name field; default: face name and size
    std::optional<std::string> codeTable;
    bool useSettings = false;
    bool gftopk = false;
    std::optional<std::string> pkDirectory;
    bool pltotf = false;
    std::optional<std::string> tfmDirectory;
    bool ligatures = false;
    GlyphShape shape;  // --slant, --extend, --smallcaps
    int threads = 0;  // glyph threads; 0: as many as pay
    std::optional<std::string> encoding;  // nothing: ansi
};

struct ParsedCommandLine {
    Command command = Command::None;
    ConvertOptions convert;
    texmf::InstallOptions install;
    Verbosity verbosity = Verbosity::Summary;
    std::optional<std::string> doctorTree;  // doctor --texmf
    std::string listTree;  // list --texmf
    std::string listFormat = "text";
    texmf::UninstallRequest uninstall;
    // Set when parsing ended the program (help, version, bad usage): the exit status, the text for
    // standard output and the one line for standard error.
    bool finished = false;
    int exitCode = 0;
    std::string output;
    std::string usageError;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The options convert and install share, each defined once: its name, value, description and
// checks; the target is the command's own.
CLI::Option* FontRules(CLI::Option* option);
CLI::Option* StyleRules(CLI::Option* option);
// A missing file is bad usage; a table that exists but cannot be read is the command's error.
CLI::Option* CodeTableRules(CLI::Option* option);
CLI::Option* EncodingRules(CLI::Option* option, bool list);
CLI::Option* ThreadsRules(CLI::Option* option, const std::string& what);
void AddShapeOptions(CLI::App& command, GlyphShape& shape);
// --verbose and --quiet; `every` describes --verbose.
void AddVerbosityOptions(CLI::App& command, Verbosity& verbosity, const std::string& every = "name every file written");
// --texmf DIR, with "~" expanded.
CLI::Option* TreeRules(CLI::Option* option);

}  // namespace rastrum::cli
