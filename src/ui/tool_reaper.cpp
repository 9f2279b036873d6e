#include "ui/tool_reaper.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

namespace rastrum::ui {

namespace {

constexpr int kPollMilliseconds = 100;

// True when the process has ended and was reaped, or is no longer a child of ours.
bool Reaped(pid_t pid) {
    int status = 0;
    const pid_t result = ::waitpid(pid, &status, WNOHANG);
    return result == pid || (result < 0 && errno == ECHILD);
}

}  // namespace

ToolReaper::ToolReaper(ProcessStarter& starter, QObject* parent) : QObject(parent), starter_(starter) {
    timer_.setInterval(kPollMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { ReapEnded(); });
}

std::optional<pid_t> ToolReaper::Start(const ToolCommand& command, const std::string& workingDirectory) {
    const std::optional<pid_t> pid = starter_.Start(command, workingDirectory);
    if (pid) {
        pending_.push_back(*pid);
        timer_.start();
    }
    return pid;
}

std::size_t ToolReaper::ReapEnded() {
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), Reaped), pending_.end());
    if (pending_.empty()) timer_.stop();
    return pending_.size();
}

}  // namespace rastrum::ui
