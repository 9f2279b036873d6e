#pragma once
// The engine's message and progress sinks in the window: a QMessageBox with one OK button (the
// message's detail as its informative text), and
// Gauge1, which repaints itself at once on every change since the conversion does not return to
// the event loop while it runs.
#include "common/error.h"
#include "common/messages.h"

class QMessageBox;
class QProgressBar;
class QWidget;

namespace rastrum::ui {

// `box` with the message's icon, title, text and detail and one OK button, wide enough for its title
// to show whole in the title bar.
void FillMessageBox(QMessageBox& box, const Message& message);

class MessageBoxSink final : public MessageSink {
public:
    explicit MessageBoxSink(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Show(const Message& message) override;

private:
    QWidget* parent_;
};

class GaugeProgress final : public ProgressSink {
public:
    explicit GaugeProgress(QProgressBar* gauge) : gauge_(gauge) {}
    void SetVisible(bool visible) override;
    void SetProgress(int percent) override;

private:
    QProgressBar* gauge_;
};

// The standard report of an error that ended a command: its text with a full stop, "Rastrum",
// the stop icon; the error's cause as the message's detail.
Message ErrorReport(const std::string& errorText, const std::string& detail = {});
Message ErrorReport(const RastrumError& error);

}  // namespace rastrum::ui
