/*
 * Starts helper programs and waits for them, either with their standard output collected through a
 * pipe or through a ProcessStarter when the exit status is enough. The collecting way reads to end
 * of file before it waits for the child, since a child that fills the pipe would otherwise block
 * while this process waits for its exit. The last class points descriptor 1 at standard error for
 * as long as it lives.
 */
#include "texmf/program_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace rastrum::texmf {

namespace {

class Pipe {
public:
    Pipe() {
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
        ends_[1] = -1;
    }

private:
    int ends_[2];
};

std::string ReadAll(int descriptor) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        // A read broken off by a signal is tried again; another error ends the reading with the
        // text got so far.
        if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR) return text;
    }
}

int ExitStatusOf(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Death by a signal is reported as a shell does: signal 9 gives 128 + 9 = 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

std::optional<ProgramOutput> RunForOutput(const ToolCommand& command) {
    Pipe pipe;
    if (!pipe.Usable()) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The copy made by dup2 is not close-on-exec, so it stays open in the child when the pipe's
    // own ends close.
    posix_spawn_file_actions_adddup2(&actions, pipe.WriteEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, command.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return std::nullopt;
    // While this process held a write end too, the read would never meet end of file.
    pipe.CloseWriteEnd();
    ProgramOutput result;
    result.output = ReadAll(pipe.ReadEnd());
    result.exitStatus = ExitStatusOf(pid);
    return result;
}

std::optional<int> RunAndWait(ProcessStarter& starter, const ToolCommand& command) {
    const std::optional<pid_t> pid = starter.Start(command, "");
    if (!pid) return std::nullopt;
    return WaitForTool(*pid);
}

OutputToErrors::OutputToErrors() {
    std::fflush(stdout);
    // From 3 up, so the copy cannot land on a standard descriptor that happens to be closed.
    saved_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

OutputToErrors::~OutputToErrors() {
    if (saved_ < 0) return;
    // Text still buffered belongs to standard error, so it leaves before descriptor 1 is put back.
    std::fflush(stdout);
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
}

}  // namespace rastrum::texmf
