#pragma once
// The set-up that fonts made on demand need, as the user's TeX sees it: which mktexpk and
// mktextfm kpathsea runs (the first on PATH), and, for `doctor`, the trees it searches, where it
// writes fonts, and Rastrum's font maps in those trees.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/console.h"
#include "common/messages.h"
#include "postprocess/process_starter.h"

namespace rastrum::cli {

// The first executable `program` in the folders of `searchPath` (as PATH lists them).
std::optional<std::filesystem::path> FindOnPath(const std::string& program, const std::string& searchPath);

// The folder of this installation's (or build's) wrappers: share/rastrum/mktex beside bin/.
std::filesystem::path RastrumWrapperFolder();

// Where the Debian package puts the script that sets PATH for every login shell.
inline constexpr const char* kDebianProfileScript = "/etc/profile.d/rastrum.sh";

// Nothing when TeX runs Rastrum's mktexpk and mktextfm under `searchPath`; else the warning that
// says which it runs and gives the line that puts Rastrum's first in PATH for the user's shell,
// and names `profileScript` where that is installed.
std::optional<std::string> MakeTexProblem(const std::string& searchPath,
                                          const std::filesystem::path& profileScript = kDebianProfileScript);

// At the end of an install: the problem above, told as a warning.
void TellMakeTexSetup(MessageSink& messages);

// The doctor command: what TeX would do with Rastrum's fonts here, in a few lines on standard
// output; kpsewhich runs through `starter`. Exit status 0 when all is well, else 1 with the first
// problem named on standard error.
int RunDoctor(const std::optional<std::string>& tree, Console& console, ProcessStarter& starter);
int RunDoctorCommand(const std::optional<std::string>& tree, Console& console);

}  // namespace rastrum::cli
