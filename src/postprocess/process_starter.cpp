/*
 * Starts programs through posix_spawn and, where asked, collects their output and exit status.
 * Start and RunForOutput both go through Spawn, which finds the program, builds the child's
 * descriptors, signal state, arguments and environment, and returns a process id or nothing.
 * RunForOutput adds a pipe around that call: it closes its own write end, reads to the end and
 * only then waits. A process id that is returned must be waited for or reaped by someone, which
 * WaitForTool does for RunForOutput and RunToEnd.
 */
#include "postprocess/process_starter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace rastrum {

namespace {

// Owns the list of descriptor and directory changes that the child carries out, in the order they
// were added, before it runs the program.
class SpawnActions {
public:
    // `outputDescriptor` >= 0 becomes the program's standard output, and with OutputAndErrors its
    // standard error too.
    SpawnActions(const std::string& workingDirectory, int outputDescriptor, OutputStreams streams) {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // The copy made by dup2 is not close-on-exec, so a pipe end opened with O_CLOEXEC still
        // reaches the program as its standard output.
        if (outputDescriptor >= 0) posix_spawn_file_actions_adddup2(&actions_, outputDescriptor, STDOUT_FILENO);
        if (outputDescriptor >= 0 && streams == OutputStreams::OutputAndErrors)
            posix_spawn_file_actions_adddup2(&actions_, outputDescriptor, STDERR_FILENO);
        if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions_, workingDirectory.c_str());
        // Must stay last: it closes every descriptor from 3 up, the original of outputDescriptor
        // among them, which the dup2 actions above still need.
        posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    // A copy would destroy the same actions twice.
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
        // Without these flags posix_spawn ignores the two signal sets stored above.
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    const posix_spawnattr_t* Get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// The pointers refer to the strings of `command`, which must outlive the result and stay
// unchanged. The const_cast only meets the signature of posix_spawn, which does not write to the
// strings.
std::vector<char*> ArgumentVector(const ToolCommand& command) {
    std::vector<char*> argv;
    // The program sees its name as the caller gave it, even when Spawn runs it from a path found
    // by searching.
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Cuts at the first "=", so "A=b=c" gives "A"; a setting without one is returned whole.
std::string NameOf(const std::string& setting) { return setting.substr(0, setting.find('=')); }

// This process's environment less the variables `command` sets, then those it sets.
std::vector<char*> EnvironmentVector(const ToolCommand& command) {
    // As in ArgumentVector, the entries are borrowed: from environ and from `command`.
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string name = NameOf(*variable);
        // Whole names are compared: setting "PATH=/x" drops an inherited "PATH=/bin" but keeps
        // "PATHS=1". With two entries of one name, which of them counts would be up to the
        // program.
        const bool replaced = std::any_of(command.environment.begin(), command.environment.end(),
                                          [&](const std::string& setting) { return NameOf(setting) == name; });
        if (!replaced) environment.push_back(*variable);
    }
    for (const std::string& setting : command.environment) environment.push_back(const_cast<char*>(setting.c_str()));
    environment.push_back(nullptr);
    return environment;
}

// Owns both ends of a pipe; -1 marks an end that is closed or was never opened.
class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps the ends out of programs started elsewhere in this process, where a
        // stray write end would hold back the end of file.
        if (::pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
    }
    ~Pipe() {
        CloseWriteEnd();
        if (ends_[0] >= 0) ::close(ends_[0]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool Usable() const { return ends_[0] >= 0; }
    int ReadEnd() const { return ends_[0]; }
    int WriteEnd() const { return ends_[1]; }
    void CloseWriteEnd() {
        if (ends_[1] >= 0) ::close(ends_[1]);
        // Keeps the destructor from closing the number again, which may by then belong to another
        // file.
        ends_[1] = -1;
    }

private:
    int ends_[2];
};

// Reads until every write end is closed. An interrupted read is repeated; any other error ends the
// text with what has arrived so far.
std::string ReadAll(int descriptor) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR) return text;
    }
}

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    // Directories usually carry execute permission too, so access alone would accept them; stat
    // follows symbolic links, so a link to a program counts.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The first executable file named `program` in the directories of `searchPath`, as an absolute
// path (the child changes its directory before it runs the program).
std::optional<std::string> FindProgram(const std::string& program, const std::string& searchPath,
                                       const std::string& workingDirectory) {
    for (const std::string& folder : SearchPathFolders(searchPath)) {
        // An empty entry means the current folder. With working directory "/work", the entry "bin"
        // and the program "pltotf" give "/work/bin/pltotf".
        std::filesystem::path directory = folder.empty() ? "." : folder;
        if (directory.is_relative() && !workingDirectory.empty()) directory = workingDirectory / directory;
        std::error_code error;
        const std::string candidate = std::filesystem::absolute(directory / program, error).string();
        // A file that is missing or not executable does not end the search; the next folder is
        // tried.
        if (!error && IsExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<pid_t> PosixProcessStarter::Start(const ToolCommand& command, const std::string& workingDirectory) {
    return Spawn(command, workingDirectory, command.outputDescriptor, OutputStreams::OutputAndErrors);
}

// The pipe takes the place of the command's own outputDescriptor, which is not used here.
std::optional<ProgramOutput> PosixProcessStarter::RunForOutput(const ToolCommand& command, OutputStreams streams) {
    Pipe pipe;
    if (!pipe.Usable()) return std::nullopt;
    const std::optional<pid_t> pid = Spawn(command, "", pipe.WriteEnd(), streams);
    if (!pid) return std::nullopt;
    // While this process holds a write end, ReadAll would never see the end of the output.
    pipe.CloseWriteEnd();
    ProgramOutput run;
    // Read before waiting: a program that fills the pipe blocks until someone reads, so waiting
    // first could hang both.
    run.output = ReadAll(pipe.ReadEnd());
    run.exitStatus = WaitForTool(*pid);
    return run;
}

// A name without "/" is looked up in searchPath_ when that is set, otherwise by posix_spawnp. A
// name with "/" is used as it stands; if relative, it counts from workingDirectory, since the
// child changes there first.
std::optional<pid_t> PosixProcessStarter::Spawn(const ToolCommand& command, const std::string& workingDirectory,
                                                int outputDescriptor, OutputStreams streams) {
    if (command.program.empty()) return std::nullopt;
    const bool searched = command.program.find('/') == std::string::npos;
    std::string path = command.program;
    if (searchPath_ && searched) {
        const auto found = FindProgram(command.program, *searchPath_, workingDirectory);
        if (!found) return std::nullopt;
        path = *found;
    }

    // These four own or point to what posix_spawn reads, so they must live until the call returns.
    const SpawnActions actions(workingDirectory, outputDescriptor, streams);
    const SpawnAttributes attributes;
    const auto argv = ArgumentVector(command);
    const auto envp = EnvironmentVector(command);
    pid_t pid = 0;
    // glibc reports a failed exec in the child (no such program, not executable, no such working
    // directory) through the result, so a nonzero result means that nothing runs.
    const int result = (searched && !searchPath_)
                           ? ::posix_spawnp(&pid, path.c_str(), actions.Get(), attributes.Get(), argv.data(), envp.data())
                           : ::posix_spawn(&pid, path.c_str(), actions.Get(), attributes.Get(), argv.data(), envp.data());
    if (result != 0) return std::nullopt;
    return pid;
}

// Also reaps the child, so it can succeed only once for a process id.
int WaitForTool(pid_t pid) {
    int status = 0;
    // A signal handled in this process can interrupt the wait; the child is still there, so the
    // wait is repeated.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A program ended by SIGKILL (9) gives 137, the same number as one that exits with 137 itself.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::optional<int> RunToEnd(ProcessStarter& starter, const ToolCommand& command) {
    const std::optional<pid_t> pid = starter.Start(command, "");
    if (!pid) return std::nullopt;
    // A result of -1 means the program did start but its status could not be had, unlike the empty
    // result above.
    return WaitForTool(*pid);
}

std::vector<std::string> SearchPathFolders(const std::string& searchPath) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    // The "<=" lets a last empty folder through: "a::b:" gives "a", "", "b" and "", and an empty
    // search path gives one empty folder.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        folders.push_back(searchPath.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

}  // namespace rastrum
