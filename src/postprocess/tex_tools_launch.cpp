#include "postprocess/tex_tools_launch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/text.h"

namespace rastrum {

namespace {

constexpr const char* kGfToPk = "gftopk";
constexpr const char* kPlToTf = "pltotf";

// The working directory, where the GF and PL files are, stands in for a setting without a directory.
std::string ToolBase(const std::string& setting) { return DirectoryPart(setting).empty() ? "./" : setting; }

// The tools read an argument that begins with "-" as an option; "--" makes it a file name again.
std::vector<std::string> FileArguments(std::vector<std::string> names) {
    const bool looksLikeOption =
        std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.starts_with('-'); });
    if (looksLikeOption) names.insert(names.begin(), "--");
    return names;
}

// The GF and PL files are named as the conversion wrote them, in the working directory, with "./"
// in front: the tools look a bare name up along their font search paths, which need not include
// the working directory.
std::string InWorkingDirectory(const std::string& name) { return "./" + name; }

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// One level; a directory already there is the normal case from the second conversion on.
void CreatePkDirectory(const std::string& pkDirectory, const std::string& workingDirectory, MessageSink& messages) {
    std::filesystem::path target = pkDirectory;
    if (target.is_relative() && !workingDirectory.empty()) target = std::filesystem::path(workingDirectory) / target;
    if (::mkdir(target.c_str(), 0777) == 0) return;
    if (errno == EEXIST && IsDirectory(target.string())) return;
    messages.Show({"Cannot create directory", kWarningTitle, MessageIcon::Warning});
}

void StartTool(const ToolCommand& command, const std::string& workingDirectory, ProcessStarter& starter,
               MessageSink& messages, std::vector<LaunchedTool>& launched) {
    if (const auto pid = starter.Start(command, workingDirectory)) {
        launched.push_back({command.program, *pid});
    } else {
        messages.Show({"Unable to launch " + command.program, kErrorTitle, MessageIcon::Stop});
    }
}

}  // namespace

std::vector<LaunchedTool> LaunchTexTools(const std::string& baseName, std::int16_t magnifiedDpi,
                                         const Settings& settings, const std::string& workingDirectory,
                                         ProcessStarter& starter, MessageSink& messages) {
    std::vector<LaunchedTool> launched;
    if (settings.CallGFtoPK) {
        const std::string pkDirectory = ToolBase(settings.PKpath) + "dpi" + std::to_string(magnifiedDpi);
        CreatePkDirectory(pkDirectory, workingDirectory, messages);
        const ToolCommand command{kGfToPk, FileArguments({InWorkingDirectory(baseName + ".gf"), pkDirectory + "/" + baseName + ".pk"})};
        StartTool(command, workingDirectory, starter, messages, launched);
    }
    if (settings.CallPLtoTF) {
        const std::string tfmFile = ToolBase(settings.TFMpath) + baseName + ".tfm";
        const ToolCommand command{kPlToTf, FileArguments({InWorkingDirectory(baseName + ".pl"), tfmFile})};
        StartTool(command, workingDirectory, starter, messages, launched);
    }
    return launched;
}

}  // namespace rastrum
