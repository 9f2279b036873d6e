#pragma once
// A conversion on a thread of its own, so that the window's event loop goes on while it runs: the
// gauge moves, a close request is heard, Escape and Cancel stop it. The engine speaks through the
// two sinks below, which carry each call over to the window's thread and wait there until it is
// done: a message until the user has acknowledged it, a progress step until the gauge shows it,
// so that a stop asked for on a step is seen by the engine right after that step.
#include <QObject>

#include <atomic>
#include <exception>
#include <functional>

#include "common/messages.h"

namespace rastrum::ui {

// Calls `call` on the thread of `context`, at once when that is the calling thread, else through
// its event loop, returning when it is done.
void OnThreadOf(QObject* context, const std::function<void()>& call);

class CrossThreadMessages final : public MessageSink {
public:
    CrossThreadMessages(QObject* context, MessageSink& shown) : context_(context), shown_(shown) {}
    void Show(const Message& message) override;

private:
    QObject* context_;
    MessageSink& shown_;
};

class CrossThreadProgress final : public ProgressSink {
public:
    CrossThreadProgress(QObject* context, ProgressSink& shown) : context_(context), shown_(shown) {}
    void SetVisible(bool visible) override;
    void SetProgress(int percent) override;
    bool StopRequested() override { return stop_; }

    void RequestStop() { stop_ = true; }
    void ClearStop() { stop_ = false; }

private:
    QObject* context_;
    ProgressSink& shown_;
    std::atomic<bool> stop_ = false;
};

// Runs `work` on another thread and handles the events of the calling thread until it has ended;
// an error it raised is raised again here.
void RunWhileEventsGoOn(const std::function<void()>& work);

}  // namespace rastrum::ui
