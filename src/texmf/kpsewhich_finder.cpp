/*
 * Finds files of the TeX installation by running kpsewhich, and reads encodings with its help.
 * KpsewhichFinder looks up one name for each run and is what ReadEncoding is given to locate its
 * files; FindWithKpsewhich passes many names to a single run through the caller's starter.
 * ReadEncodingOfTexInstallation joins the finder to the reader and refuses an encoding whose
 * ligatures loop.
 */
#include "texmf/kpsewhich_finder.h"

#include <sstream>

#include "common/error.h"
#include "engine/tex_ligatures.h"
#include "postprocess/process_starter.h"

namespace rastrum::texmf {

std::optional<std::string> KpsewhichFinder::Find(const std::string& fileName) {
    if (fileName.empty() || fileName.front() == '-') return std::nullopt;
    PosixProcessStarter starter;
    const std::optional<ProgramOutput> run = starter.RunForOutput({"kpsewhich", {fileName}}, OutputStreams::Output);
    // With one name asked, a failure status means that it was not found.
    if (!run || run->exitStatus != 0) return std::nullopt;
    // Only the first line is the path; without a newline find gives npos and substr keeps the
    // whole output.
    std::string path = run->output.substr(0, run->output.find('\n'));
    while (!path.empty() && path.back() == '\r') path.pop_back();
    if (path.empty()) return std::nullopt;
    return path;
}

std::vector<std::filesystem::path> FindWithKpsewhich(const std::vector<std::string>& options,
                                                     const std::vector<std::string>& fileNames, ProcessStarter& starter) {
    std::vector<std::filesystem::path> found;
    if (fileNames.empty()) return found;
    ToolCommand command{"kpsewhich", options};
    for (const std::string& name : fileNames)
        if (!name.empty() && name.front() != '-') command.arguments.push_back(name);
    const std::optional<ProgramOutput> run = starter.RunForOutput(command, OutputStreams::Output);
    // The exit status is not looked at, as one missing name makes it a failure while the others
    // are still printed.
    if (!run) return found;
    std::istringstream lines(run->output);
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        // A missing name leaves no line, so results cannot be matched to `fileNames` by position.
        if (!line.empty()) found.emplace_back(line);
    }
    return found;
}

Encoding ReadEncodingOfTexInstallation(const std::string& name) {
    KpsewhichFinder finder;
    Encoding encoding = ReadEncoding(name, finder);
    if (const std::optional<std::string> loop = LigatureLoopOf(encoding))
        throw RastrumError("The ligatures of the encoding " + name + " never end: " + *loop +
                           "; pltotf would clear every ligature of the font");
    return encoding;
}

}  // namespace rastrum::texmf
