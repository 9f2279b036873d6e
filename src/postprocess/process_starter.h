#pragma once
// Starting an outside program as a separate process, without a shell: the program name and its
// arguments go to the program exactly as given, blanks and shell characters included.
//
// A started process is not waited for here. Whoever starts one either waits for it (the command
// line, through WaitForTool) or reaps it (the desktop application ignores SIGCHLD or reaps its
// children), so that a long-running process collects no zombies. Nothing here installs signal
// handlers.
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rastrum {

struct ToolCommand {
    std::string program;  // a name searched for like a shell would, or a path when it holds a "/"
    std::vector<std::string> arguments;  // after the program name, one per item
    // When set, the tool's standard output and standard error both go to this open descriptor.
    int outputDescriptor = -1;

    bool operator==(const ToolCommand&) const = default;
};

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // Starts `command` in `workingDirectory` (empty: the current one) without waiting; returns the
    // process id, or std::nullopt when no process could be started (program not found, not
    // executable, working directory not usable).
    virtual std::optional<pid_t> Start(const ToolCommand& command, const std::string& workingDirectory) = 0;
};

// posix_spawn: standard input from /dev/null, standard output and error shared with this process,
// no other open descriptor passed on, default signal handling and an empty signal mask in the child.
// Starts nothing: every start fails (benchmarks and fuzzing, where no tool is wanted).
class NullProcessStarter final : public ProcessStarter {
public:
    std::optional<pid_t> Start(const ToolCommand&, const std::string&) override { return std::nullopt; }
};

class PosixProcessStarter final : public ProcessStarter {
public:
    // Searches the program on the PATH of the environment.
    PosixProcessStarter() = default;
    // Searches the program in the directories of `searchPath` (":"-separated, as PATH) instead;
    // a relative directory counts from the working directory the program is started in.
    explicit PosixProcessStarter(std::string searchPath) : searchPath_(std::move(searchPath)) {}

    std::optional<pid_t> Start(const ToolCommand& command, const std::string& workingDirectory) override;

private:
    std::optional<std::string> searchPath_;
};

// Waits for a process this one started; returns its exit status (0..255), 128 + the signal that
// ended it, or -1 when there is no such child to wait for (already reaped elsewhere).
int WaitForTool(pid_t pid);

}  // namespace rastrum
