#pragma once
// Starts the TeX tools (and the desktop's URL opener) without waiting for them and reaps each one
// when it ends, from the event loop, so that the window neither waits for a tool nor collects
// zombie processes. Each tool's standard output and error are kept, so that whoever watches it
// learns its exit status and the last line it wrote. Only the processes started here are
// reaped; Qt's own child processes are left to Qt.
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "postprocess/process_starter.h"

namespace rastrum::ui {

struct ToolEnding {
    int exitStatus = -1;  // 0..255, 128 + the signal that ended it, -1 when unknown
    std::string lastLine;  // the last line of its output that is not blank; empty when none
};

class ToolReaper final : public QObject, public ProcessStarter {
    Q_OBJECT
public:
    explicit ToolReaper(ProcessStarter& starter, QObject* parent = nullptr);
    ~ToolReaper() override;

    std::optional<pid_t> Start(const ToolCommand& command, const std::string& workingDirectory) override;

    // `ended` is called once, from the event loop, when the process `pid` started here has ended
    // (also when it ended before this call, in a message box's event loop).
    void WhenEnded(pid_t pid, std::function<void(const ToolEnding&)> ended);

    // Processes started and not yet reaped.
    std::size_t Pending() const { return pending_.size(); }
    // Reaps what has ended and tells its watchers; returns the number still running.
    std::size_t ReapEnded();

private:
    struct Running {
        pid_t pid = 0;
        int output = -1;  // the descriptor its output goes to
        std::function<void(const ToolEnding&)> ended;
    };

    ProcessStarter& starter_;
    std::vector<Running> pending_;
    std::vector<std::pair<pid_t, ToolEnding>> unwatched_;  // ended before anyone asked
    QTimer timer_;
};

}  // namespace rastrum::ui
