#include "texmf/kpsewhich_finder.h"

#include "common/error.h"
#include "engine/tex_ligatures.h"
#include "postprocess/process_starter.h"

namespace rastrum::texmf {

std::optional<std::string> KpsewhichFinder::Find(const std::string& fileName) {
    if (fileName.empty() || fileName.front() == '-') return std::nullopt;
    PosixProcessStarter starter;
    const std::optional<ProgramOutput> run = starter.RunForOutput({"kpsewhich", {fileName}}, OutputStreams::Output);
    if (!run || run->exitStatus != 0) return std::nullopt;
    std::string path = run->output.substr(0, run->output.find('\n'));
    while (!path.empty() && path.back() == '\r') path.pop_back();
    if (path.empty()) return std::nullopt;
    return path;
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
