#include "postprocess/tex_tools_launch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/text.h"
#include "postprocess/tex_tool_commands.h"

namespace rastrum {

namespace {

// The working directory, where the GF and PL files are, stands in for a setting without a directory.
std::string ToolBase(const std::string& setting) { return DirectoryPart(setting).empty() ? "./" : setting; }

// The GF and PL files are named as the conversion wrote them, in the working directory, with "./"
// in front: the tools look a bare name up along their font search paths, which need not include
// the working directory.
std::string InWorkingDirectory(const std::string& name) { return "./" + name; }

bool IsDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A path the tools are given, as it is from this process: relative ones count from the working
// directory the tools run in.
std::string FromWorkingDirectory(const std::string& path, const std::string& workingDirectory) {
    if (path.starts_with('/') || workingDirectory.empty()) return path;
    return (std::filesystem::path(workingDirectory) / path).lexically_normal().string();
}

// The file a tool writes, as a path that reads the same from anywhere.
std::string OutputFileOf(const std::string& path, const std::string& workingDirectory) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(FromWorkingDirectory(path, workingDirectory), error);
    return error ? path : absolute.lexically_normal().string();
}

// One level; a directory already there is the normal case from the second conversion on. Returns
// the directory when this call made it.
std::string CreatePkDirectory(const std::string& pkDirectory, const std::string& workingDirectory,
                              MessageSink& messages) {
    const std::string target = FromWorkingDirectory(pkDirectory, workingDirectory);
    if (::mkdir(target.c_str(), 0777) == 0) return target;
    if (errno != EEXIST || !IsDirectory(target))
        messages.Show({"Cannot create directory", kWarningTitle, MessageIcon::Warning});
    return {};
}

void StartTool(const ToolCommand& command, LaunchedTool tool, const std::string& workingDirectory,
               ProcessStarter& starter, MessageSink& messages, std::vector<LaunchedTool>& launched) {
    if (const auto pid = starter.Start(command, workingDirectory)) {
        tool.pid = *pid;
        launched.push_back(std::move(tool));
    } else {
        messages.Show({"Unable to launch " + command.program, kErrorTitle, MessageIcon::Stop});
        RemoveDirectoryLeftEmpty(tool);
    }
}

}  // namespace

std::vector<LaunchedTool> LaunchTexTools(const std::string& baseName, std::int16_t magnifiedDpi,
                                         const Settings& settings, const std::string& workingDirectory,
                                         ProcessStarter& starter, MessageSink& messages) {
    std::vector<LaunchedTool> launched;
    if (settings.CallGFtoPK) {
        const std::string pkDirectory = ToolBase(settings.PKpath) + "dpi" + std::to_string(magnifiedDpi);
        const std::string pkFile = pkDirectory + "/" + baseName + ".pk";
        const LaunchedTool tool{kGfToPk, 0, OutputFileOf(pkFile, workingDirectory),
                                CreatePkDirectory(pkDirectory, workingDirectory, messages)};
        const ToolCommand command = GfToPkCommand(InWorkingDirectory(baseName + ".gf"), pkFile);
        StartTool(command, tool, workingDirectory, starter, messages, launched);
    }
    if (settings.CallPLtoTF) {
        const std::string tfmFile = ToolBase(settings.TFMpath) + baseName + ".tfm";
        const LaunchedTool tool{kPlToTf, 0, OutputFileOf(tfmFile, workingDirectory), {}};
        const ToolCommand command = PlToTfmCommand(InWorkingDirectory(baseName + ".pl"), tfmFile);
        StartTool(command, tool, workingDirectory, starter, messages, launched);
    }
    return launched;
}

std::vector<std::string> MissingToolFolders(const Settings& settings, const std::string& workingDirectory) {
    std::vector<std::string> missing;
    const auto need = [&](bool called, const std::string& setting) {
        const std::string folder = DirectoryPart(ToolBase(setting));
        if (!called || IsDirectory(FromWorkingDirectory(folder, workingDirectory))) return;
        if (std::find(missing.begin(), missing.end(), folder) == missing.end()) missing.push_back(folder);
    };
    need(settings.CallGFtoPK, settings.PKpath);
    need(settings.CallPLtoTF, settings.TFMpath);
    return missing;
}

std::string ToolEndedText(const LaunchedTool& tool, int exitStatus) {
    if (exitStatus != 0) return tool.program + " failed with exit status " + std::to_string(exitStatus);
    return std::string(tool.program == kGfToPk ? "PK" : "TFM") + " file written: " + tool.outputFile;
}

void RemoveDirectoryLeftEmpty(const LaunchedTool& tool) {
    if (!tool.madeDirectory.empty()) ::rmdir(tool.madeDirectory.c_str());  // refused unless empty
}

}  // namespace rastrum
