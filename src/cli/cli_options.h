#pragma once
// What the command line asks for, parsed from argv. Parsing prints nothing and never ends the
// program: what it has to say (help, version, bad usage) comes back in ParsedCommandLine.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "raster/render_context.h"
#include "texmf/install.h"

namespace rastrum::cli {

enum class Command { None, Convert, Fonts, Install };

// The --encoding option of convert and install.
inline constexpr const char* kEncodingHelp =
    "TeX encoding: ansi (code page 1252, the default), T1, OT1, LY1, TS1, T2A, or a dvips encoding file "
    "(a path, or a file name kpsewhich finds)";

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
    int threads = 0;  // glyph threads; 0: as many as pay
    std::optional<std::string> encoding;  // nothing: ansi
};

struct ParsedCommandLine {
    Command command = Command::None;
    ConvertOptions convert;
    texmf::InstallOptions install;
    // Set when parsing ended the program (help, version, bad usage): the exit status, the text for
    // standard output and the one line for standard error.
    bool finished = false;
    int exitCode = 0;
    std::string output;
    std::string usageError;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// A resolution in dots per inch, 1..32767, in decimal digits.
std::optional<int> ParseDpi(std::string_view text);

// "600" or "360x180": both resolutions 1..32767.
std::optional<DeviceResolution> ParseResolution(const std::string& text);

}  // namespace rastrum::cli
