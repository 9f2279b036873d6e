#pragma once
// Starting an outside program as a separate process, without a shell: the program name and its
// arguments go to the program exactly as given, blanks and shell characters included.
//
// Two modes. Start does not wait: whoever starts a process that way either waits for it (the
// command line, through WaitForTool) or reaps it (the desktop application ignores SIGCHLD or
// reaps its children), so that a long-running process collects no zombies. RunForOutput runs a
// program to its end and hands back its standard output and exit status (kpsewhich, mktexlsr,
// pltotf), waiting through WaitForTool as well. Nothing here installs signal handlers.
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rastrum {

struct ToolCommand {
    std::string program;  // a name searched for like a shell would, or a path when it holds a "/"
    std::vector<std::string> arguments;  // after the program name, one per item
    // "NAME=value" items set in the program's environment over this process's own.
    std::vector<std::string> environment = {};
    // When set, Start sends the program's standard output and standard error both to this open
    // descriptor (the window keeps a tool's last line of output that way).
    int outputDescriptor = -1;

    bool operator==(const ToolCommand&) const = default;
};

// A program run to its end.
struct ProgramOutput {
    int exitStatus = -1;  // as WaitForTool gives it
    std::string output;  // what it wrote on the streams read

    bool operator==(const ProgramOutput&) const = default;
};

// What RunForOutput reads: standard output alone (standard error stays this process's), or both
// streams into one text, for a tool whose notes are shown only when it fails.
enum class OutputStreams { Output, OutputAndErrors };

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // Starts `command` in `workingDirectory` (empty: the current one) without waiting; returns the
    // process id, or std::nullopt when no process could be started (program not found, not
    // executable, working directory not usable).
    virtual std::optional<pid_t> Start(const ToolCommand& command, const std::string& workingDirectory) = 0;
    // Runs `command` in the current directory to its end, `streams` read through a pipe;
    // std::nullopt when it could not be started. A starter that only starts programs in the
    // background (the window's) runs none this way.
    virtual std::optional<ProgramOutput> RunForOutput(const ToolCommand&, OutputStreams) { return std::nullopt; }
};

// Starts nothing: every start fails (benchmarks and fuzzing, where no tool is wanted).
class NullProcessStarter final : public ProcessStarter {
public:
    std::optional<pid_t> Start(const ToolCommand&, const std::string&) override { return std::nullopt; }
};

// posix_spawn: standard input from /dev/null, standard output and error shared with this process
// (those read a pipe in RunForOutput), no other open descriptor passed on, default signal
// handling and an empty signal mask in the child.
class PosixProcessStarter final : public ProcessStarter {
public:
    // Searches the program on the PATH of the environment.
    PosixProcessStarter() = default;
    // Searches the program in the directories of `searchPath` (":"-separated, as PATH) instead;
    // a relative directory counts from the working directory the program is started in.
    explicit PosixProcessStarter(std::string searchPath) : searchPath_(std::move(searchPath)) {}

    std::optional<pid_t> Start(const ToolCommand& command, const std::string& workingDirectory) override;
    std::optional<ProgramOutput> RunForOutput(const ToolCommand& command, OutputStreams streams) override;

private:
    std::optional<pid_t> Spawn(const ToolCommand& command, const std::string& workingDirectory, int outputDescriptor,
                               OutputStreams streams);

    std::optional<std::string> searchPath_;
};

// Waits for a process this one started; returns its exit status (0..255), 128 + the signal that
// ended it, or -1 when there is no such child to wait for (already reaped elsewhere).
int WaitForTool(pid_t pid);

// Starts `command` through `starter` and waits for it: its exit status as WaitForTool gives it,
// or nothing when it could not be started.
std::optional<int> RunToEnd(ProcessStarter& starter, const ToolCommand& command);

// The folders of a search path such as PATH, in order, as written: an empty one means the current folder.
std::vector<std::string> SearchPathFolders(const std::string& searchPath);

}  // namespace rastrum
