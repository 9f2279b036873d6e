/*
 * Runs tools in the background and polls for their end on a timer. Start gives each tool a memory
 * file for its output and enters it in pending_; ReapEnded takes finished ones out and either
 * calls the watcher or keeps the ending in unwatched_ until WhenEnded asks. The timer runs only
 * while tools are pending. There are no locks, so the calls belong on the object's own thread.
 */
#include "ui/tool_reaper.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace rastrum::ui {

namespace {

constexpr int kPollMilliseconds = 100;
constexpr off_t kKeptOutput = 4096;  // the end of the output, where its last line is

// The exit status when the process has ended and was reaped; -1 as well when it is no longer a
// child of ours; nothing while it runs.
std::optional<int> Ended(pid_t pid) {
    int status = 0;
    const pid_t result = ::waitpid(pid, &status, WNOHANG);
    if (result == 0) return std::nullopt;
    if (result != pid) {
        // An interrupted call tells nothing, so the next poll asks again.
        if (errno == EINTR) return std::nullopt;
        return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // SIGTERM, signal 15, gives 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string LastLine(int output) {
    if (output < 0) return {};
    const off_t size = ::lseek(output, 0, SEEK_END);
    if (size <= 0) return {};
    // For 10000 bytes of output, reading starts at 5904.
    const off_t start = size > kKeptOutput ? size - kKeptOutput : 0;
    std::string text(static_cast<std::size_t>(size - start), '\0');
    const ssize_t read = ::pread(output, text.data(), text.size(), start);
    text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos) return {};
    // For "a\nerror: b\n\n" `end` is 9 and `begin` is 1, so characters 2 to 9 give "error: b".
    const std::size_t begin = text.find_last_of('\n', end);
    return text.substr(begin == std::string::npos ? 0 : begin + 1, end + 1 - (begin == std::string::npos ? 0 : begin + 1));
}

}  // namespace

ToolReaper::ToolReaper(ProcessStarter& starter, QObject* parent) : QObject(parent), starter_(starter) {
    timer_.setInterval(kPollMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { ReapEnded(); });
}

ToolReaper::~ToolReaper() {
    // Tools still running are neither stopped nor waited for, and their watchers are not called.
    for (const Running& running : pending_)
        if (running.output >= 0) ::close(running.output);
}

std::optional<pid_t> ToolReaper::Start(const ToolCommand& command, const std::string& workingDirectory) {
    ToolCommand captured = command;
    // When this fails, -1 goes on as the descriptor and the last line is reported as empty.
    const int output = ::memfd_create("rastrum-tool-output", MFD_CLOEXEC);
    captured.outputDescriptor = output;
    const std::optional<pid_t> pid = starter_.Start(captured, workingDirectory);
    if (!pid) {
        if (output >= 0) ::close(output);
        return pid;
    }
    pending_.push_back({*pid, output, {}});
    timer_.start();
    return pid;
}

void ToolReaper::WhenEnded(pid_t pid, std::function<void(const ToolEnding&)> ended) {
    for (Running& running : pending_)
        if (running.pid == pid) {
            // A second watcher for the same process replaces the first.
            running.ended = std::move(ended);
            return;
        }
    for (auto done = unwatched_.begin(); done != unwatched_.end(); ++done)
        if (done->first == pid) {
            // Posted, not called, so that a watcher never runs inside WhenEnded; the entry is then
            // dropped so that the ending is told once.
            QTimer::singleShot(0, this, [ended = std::move(ended), ending = done->second] { ended(ending); });
            unwatched_.erase(done);
            return;
        }
}

std::size_t ToolReaper::ReapEnded() {
    // Filled in the loop and called after it: a watcher that starts a tool or reaps again changes
    // pending_, which would invalidate the iterator.
    std::vector<std::pair<std::function<void(const ToolEnding&)>, ToolEnding>> endings;
    for (auto running = pending_.begin(); running != pending_.end();) {
        const std::optional<int> status = Ended(running->pid);
        if (!status) {
            ++running;
            continue;
        }
        ToolEnding ending{*status, LastLine(running->output)};
        if (running->ended)
            endings.push_back({std::move(running->ended), std::move(ending)});
        else
            unwatched_.push_back({running->pid, std::move(ending)});
        if (running->output >= 0) ::close(running->output);
        running = pending_.erase(running);
    }
    if (pending_.empty()) timer_.stop();
    // The watchers may show message boxes, whose event loops come back here.
    for (const auto& [ended, ending] : endings) ended(ending);
    // Counted after the watchers, so tools they started are included.
    return pending_.size();
}

}  // namespace rastrum::ui
