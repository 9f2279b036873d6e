#pragma once
// What the command line asks for, parsed from argv.
#include <cstdint>
#include <optional>
#include <string>

#include "raster/render_context.h"

namespace rastrum::cli {

enum class Command { None, Convert, Fonts };

struct ConvertOptions {
    std::string font;  // a font file, or a family name for fontconfig
    std::string style;
    int pointSize = 10;
    DeviceResolution resolution{600, 600};
    int magnification = 1000;
    std::optional<std::string> name;  // the file-name field; default: face name and size
    std::optional<std::string> codeTable;
    bool useSettings = false;
    bool gftopk = false;
    std::optional<std::string> pkDirectory;
    bool pltotf = false;
    std::optional<std::string> tfmDirectory;
};

struct ParsedCommandLine {
    Command command = Command::None;
    ConvertOptions convert;
    int exitCode = 0;  // set when parsing ended the program (help, version, bad usage)
    bool finished = false;
};

ParsedCommandLine ParseCommandLine(int argc, char** argv);

// "600" or "360x180": both resolutions 1..32767.
std::optional<DeviceResolution> ParseResolution(const std::string& text);

}  // namespace rastrum::cli
