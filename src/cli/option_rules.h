#pragma once
// The rules every command's options follow, each written once: how a number, a resolution, a
// path and an encoding are read, and the one message for each kind of mistake:
//   --mag: expected a whole number 1..32767, got '0'
//   --slant: expected a number -2..2, got 'x'
//   --encoding: no encoding named 'x' (ansi, T1, OT1, LY1, TS1, T2A, an encoding file or a file name kpsewhich finds)
// and the help's plain layout: "--size PT    point size, 4..72 (default 10)", examples last.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/font_request.h"

namespace rastrum::cli {

// A bad command line that no single value shows (an option that needs another): exit status 2.
class UsageFault final : public CLI::ParseError {
public:
    explicit UsageFault(const std::string& text)
        : CLI::ParseError("UsageFault", text, CLI::ExitCodes::ValidationError) {}
};

// The point sizes of --size: convert makes the window's, install any up to 1000.
inline constexpr int kConvertSmallestSize = 4;
inline constexpr int kConvertLargestSize = 72;
inline constexpr int kInstallSmallestSize = 1;
inline constexpr int kInstallLargestSize = 1000;

// A whole number low..high in decimal digits; nothing else.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high);

// A resolution in dots per inch, 1..32767.
std::optional<int> ParseDpi(std::string_view text);

// "600" or "360x180": both resolutions 1..32767.
std::optional<DeviceResolution> ParseResolution(const std::string& text);

// A whole number low..high; `reason`, where given, says why the range is what it is where another
// command's differs: "--size: expected a whole number 4..72: REASON; got '0'".
CLI::Validator WholeNumberIn(int low, int high, const std::string& reason = {});
CLI::Validator NumberIn(double low, double high);
// One of `words`, as typed.
CLI::Validator OneOf(const std::vector<std::string>& words);

// --dpi: "N" or "XxY". With `squareOnly` (install, whose fonts kpathsea finds by one
// resolution) an XxY value is refused with that reason.
CLI::Validator ResolutionIn(bool squareOnly);

// "~" and "~/..." as the user's home folder, "~user/..." as that user's, as the shell expands
// a word; so --texmf=~/texmf means what --texmf ~/texmf does.
std::string ExpandHome(const std::string& path);
CLI::Validator HomeExpanded();

// --encoding: the name as the encoding reader takes it, in any letter case ("t1" is T1) and with
// or without ".enc" ("ec" is ec.enc); a path with "~" expanded. Nothing when no encoding of that
// name is found: a file that is found but cannot be read is the command's error, not bad usage.
std::optional<std::string> NormalEncodingName(const std::string& typed);
// The check of --encoding; with `list`, a list separated by commas (install --latex).
CLI::Validator EncodingName(bool list);

// The help layout of every command: an option line is the option, its value's name and what it
// does, its default in brackets; a command's help ends with its examples.
void UsePlainHelp(CLI::App& app);
void AddExamples(CLI::App& command, const std::string& examples);

}  // namespace rastrum::cli
