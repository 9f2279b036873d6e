#include "postprocess/pl_to_tfm.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "postprocess/tex_tool_commands.h"

namespace rastrum {

namespace {

// The last lines of a tool's output, joined for the one line of its failure's detail.
std::string LastLines(const std::string& output, std::size_t count) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::string joined;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        joined += (joined.empty() ? "" : " / ") + lines[i];
    return joined;
}

// Whether the line ends with pltotf's " (line N)." of an input error, blanks after it allowed.
bool EndsWithInputLine(std::string_view line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    if (!line.ends_with(").")) return false;
    line.remove_suffix(2);
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[line.size() - 1 - digits]))) ++digits;
    return digits > 0 && line.substr(0, line.size() - digits).ends_with("(line ");
}

// Whether a line pltotf prints says that it cleared, dropped or changed part of what the PL file
// gives (pltotf.web): an error in the input, which it skips or mends (its line number follows,
// " (line N)."), the ligatures cleared after a loop, a table it has no room for, a dimension set
// to 0, a NEXTLARGER cycle broken, a step of a missing character changed. Its rounding notes,
// the characters it adds and the seven-bit flag say nothing of the kind.
bool DropsData(const std::string& line) {
    static const std::vector<std::string> kDropping = {
        "All ligatures will be cleared", "Infinite ligature loop", "Sorry, ", " is too large",
        "A cycle of NEXTLARGER characters has been broken", "refers to nonexistent character",
    };
    return EndsWithInputLine(line) ||
           std::any_of(kDropping.begin(), kDropping.end(), [&](const std::string& text) { return line.find(text) != std::string::npos; });
}

std::string LinesDroppingData(const std::string& output) {
    std::string lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (DropsData(line)) lines += (lines.empty() ? "" : " / ") + line;
    return lines;
}

}  // namespace

void CompilePlToTfm(const std::string& plPath, const std::string& tfmPath, ProcessStarter& starter) {
    // What pltotf says (its rounding notes) is read, and shown only when it fails.
    const std::optional<ProgramOutput> run = starter.RunForOutput(PlToTfmCommand(plPath, tfmPath), OutputStreams::OutputAndErrors);
    if (!run) throw RastrumError("Unable to launch pltotf");
    if (run->exitStatus != 0)
        throw RastrumError("pltotf failed with exit status " + std::to_string(run->exitStatus),
                           plPath + (run->output.empty() ? "" : ": " + LastLines(run->output, 5)));
    // A TFM file that lacks part of the font is no font: TeX would set it without a word.
    if (const std::string dropped = LinesDroppingData(run->output); !dropped.empty())
        throw RastrumError("pltotf dropped part of the font", plPath + ": " + dropped);
}

}  // namespace rastrum
