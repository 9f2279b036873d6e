#include "postprocess/process_starter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

extern char** environ;

namespace rastrum {

namespace {

class SpawnActions {
public:
    SpawnActions(const std::string& workingDirectory, int outputDescriptor) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (outputDescriptor >= 0) {
            posix_spawn_file_actions_adddup2(&actions_, outputDescriptor, STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions_, outputDescriptor, STDERR_FILENO);
        }
        if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory.c_str());
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    const posix_spawn_file_actions_t* Get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Signals this process ignores or blocks (a desktop application may ignore SIGCHLD) are not
// passed on to the tool.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

std::vector<char*> ArgumentVector(const ToolCommand& command) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The first executable file named `program` in the directories of `searchPath`, as an absolute
// path (the child changes its directory before it runs the program).
std::optional<std::string> FindProgram(const std::string& program, const std::string& searchPath,
                                       const std::string& workingDirectory) {
    std::size_t start = 0;
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        std::filesystem::path directory = searchPath.substr(start, end - start);
        if (directory.empty()) directory = ".";
        if (directory.is_relative() && !workingDirectory.empty()) directory = workingDirectory / directory;
        std::error_code error;
        const std::string candidate = std::filesystem::absolute(directory / program, error).string();
        if (!error && IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<pid_t> PosixProcessStarter::Start(const ToolCommand& command, const std::string& workingDirectory) {
    if (command.program.empty()) return std::nullopt;
    const bool searched = command.program.find('/') == std::string::npos;
    std::string path = command.program;
    if (searchPath_ && searched) {
        const auto found = FindProgram(command.program, *searchPath_, workingDirectory);
        if (!found) return std::nullopt;
        path = *found;
    }

    const SpawnActions actions(workingDirectory, command.outputDescriptor);
    const SpawnAttributes attributes;
    const auto argv = ArgumentVector(command);
    pid_t pid = 0;
    // glibc reports a failed exec in the child (no such program, not executable, no such working
    // directory) through the result, so a nonzero result means that nothing runs.
    const int result = (searched && !searchPath_)
                           ? ::posix_spawnp(&pid, path.c_str(), actions.Get(), attributes.Get(), argv.data(), environ)
                           : ::posix_spawn(&pid, path.c_str(), actions.Get(), attributes.Get(), argv.data(), environ);
    if (result != 0) return std::nullopt;
    return pid;
}

int WaitForTool(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace rastrum
