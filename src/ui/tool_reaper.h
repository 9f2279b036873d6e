#pragma once
// Starts the TeX tools without waiting for them and reaps each one when it ends, from the event
// loop, so that the window neither waits for a tool nor collects zombie processes. Only the
// processes started here are reaped; Qt's own child processes are left to Qt.
#include <QObject>
#include <QTimer>

#include <vector>

#include "postprocess/process_starter.h"

namespace rastrum::ui {

class ToolReaper final : public QObject, public ProcessStarter {
    Q_OBJECT
public:
    explicit ToolReaper(ProcessStarter& starter, QObject* parent = nullptr);

    std::optional<pid_t> Start(const ToolCommand& command, const std::string& workingDirectory) override;

    // Processes started and not yet reaped.
    std::size_t Pending() const { return pending_.size(); }
    // Reaps what has ended; returns the number still running.
    std::size_t ReapEnded();

private:
    ProcessStarter& starter_;
    std::vector<pid_t> pending_;
    QTimer timer_;
};

}  // namespace rastrum::ui
