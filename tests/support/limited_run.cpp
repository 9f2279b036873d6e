/*
 * Forks a child, caps the size of the files it writes and collects what it says through pipes. One
 * entry point replaces the child with a program and returns its output and exit code; the other
 * runs a function there, which reports its ending as one letter and a text. In both the parent
 * first closes its own write ends, then reads to the end, then waits. Reading with a write end
 * still open would never finish, and waiting before reading could leave the child blocked on a
 * full pipe.
 */
#include "support/limited_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <stdexcept>

#include "common/error.h"

namespace rastrum::testing {

namespace {

// Owns both ends of a pipe. An end is set to -1 once closed, so closing it early and again in the
// destructor is harmless; a copy would close the same descriptors twice.
class Pipe {
public:
    Pipe() {
        // Close-on-exec leaves the executed program only its dup2 copies, which do not inherit the
        // flag.
        if (::pipe2(ends_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int Read() const { return ends_[0]; }
    int Write() const { return ends_[1]; }
    void CloseRead() { Close(ends_[0]); }
    void CloseWrite() { Close(ends_[1]); }

private:
    static void Close(int& end) {
        if (end >= 0) ::close(end);
        end = -1;
    }
    int ends_[2] = {-1, -1};
};

// In the child, before anything else: only async-signal-safe calls. `onLimit` is what SIGXFSZ
// does there.
void LimitFileSize(std::uint64_t fileSizeLimit, void (*onLimit)(int)) {
    struct sigaction action {};
    // Set explicitly in either case, because an ignored signal stays ignored across exec and the
    // caller may have ignored it.
    action.sa_handler = onLimit;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
    // The hard limit is lowered with the soft one, so an unprivileged child cannot raise it again.
    const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
}

void WriteAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text; the loop goes on from there.
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

// Reads every given descriptor to its end, all at once, so that no child blocks on a full pipe.
void ReadAll(const std::vector<int>& descriptors, const std::vector<std::string*>& into) {
    std::vector<pollfd> open;
    for (const int descriptor : descriptors) open.push_back({descriptor, POLLIN, 0});
    std::size_t remaining = open.size();
    char chunk[4096];
    while (remaining > 0) {
        // Waits without a time limit: a child that neither ends nor closes its pipe holds the
        // caller here.
        if (::poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (std::size_t i = 0; i < open.size(); ++i) {
            // Any event leads to a read, a hangup too, since the end of a pipe may come without
            // POLLIN.
            if (open[i].fd < 0 || open[i].revents == 0) continue;
            const ssize_t got = ::read(open[i].fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                // poll skips negative descriptors. The entry stays in place so that the indexes
                // still match `into`.
                open[i].fd = -1;
                --remaining;
                continue;
            }
            into[i]->append(chunk, static_cast<std::size_t>(got));
        }
    }
}

// Folds both kinds of ending into one number, as shells do: exit status 3 gives 3, death by
// SIGKILL (9) gives 137.
int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ToolRun RunToolWithFileSizeLimit(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& directory, std::uint64_t fileSizeLimit) {
    std::vector<std::string> copies;
    copies.push_back(program);
    copies.insert(copies.end(), arguments.begin(), arguments.end());
    // Filled only once `copies` has its final size, as growth could move the strings, and before
    // the fork, so the child has nothing to allocate.
    std::vector<char*> argv;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    Pipe output, errors;
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Standard input is at its end from the start, so a program that reads it does not wait.
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(output.Write(), 1) < 0 || ::dup2(errors.Write(), 2) < 0)
            ::_exit(127);
        // The caller sees a failed setup, an unknown directory and a program that cannot be
        // started alike, as exit code 127; 126 means the limit could not be set.
        if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(127);
        LimitFileSize(fileSizeLimit, SIG_DFL);  // the program must ignore the signal itself
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    output.CloseWrite();
    errors.CloseWrite();
    ToolRun run;
    ReadAll({output.Read(), errors.Read()}, {&run.output, &run.errors});
    run.exitCode = Wait(pid);
    return run;
}

// The child sends "R" for a return, or "E" or "X" and the exception's text. The pipe is no regular
// file, so the limit does not touch this report.
ChildCall CallWithFileSizeLimit(const std::function<void()>& work, std::uint64_t fileSizeLimit) {
    Pipe report;
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        report.CloseRead();
        LimitFileSize(fileSizeLimit, SIG_IGN);  // as the programs around the library do
        // _exit: the child leaves without the caller's exit handlers and unflushed buffers.
        try {
            work();
            WriteAll(report.Write(), "R");
        } catch (const RastrumError& error) {
            WriteAll(report.Write(), std::string("E") + error.what());
        } catch (const std::exception& error) {
            WriteAll(report.Write(), std::string("X") + error.what());
        } catch (...) {
            WriteAll(report.Write(), "X");
        }
        ::_exit(0);
    }
    report.CloseWrite();
    std::string said;
    ReadAll({report.Read()}, {&said});
    const int exitCode = Wait(pid);

    ChildCall call;
    // The ending stays Died when a signal ended the child, the limit could not be set, or `work`
    // left the process without a report.
    if (exitCode != 0 || said.empty()) return call;
    // "Edisk full" becomes RastrumError with the text "disk full".
    call.error = said.substr(1);
    switch (said[0]) {
        case 'R': call.ending = ChildCall::Ending::Returned; break;
        case 'E': call.ending = ChildCall::Ending::RastrumError; break;
        default: call.ending = ChildCall::Ending::OtherException; break;
    }
    return call;
}

}  // namespace rastrum::testing
