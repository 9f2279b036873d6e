/*
 * Runs work on a second thread while the calling thread stays in a local event loop, and carries
 * the worker's calls back to a given object's thread, blocking until they are done.
 */
#include "ui/background_conversion.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <thread>

namespace rastrum::ui {

void OnThreadOf(QObject* context, const std::function<void()>& call) {
    // A blocking queued call to one's own thread would deadlock.
    if (QThread::currentThread() == context->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(context, call, Qt::BlockingQueuedConnection);
}

void CrossThreadMessages::Show(const Message& message) {
    OnThreadOf(context_, [&] { shown_.Show(message); });
}

void CrossThreadProgress::SetVisible(bool visible) {
    OnThreadOf(context_, [&] { shown_.SetVisible(visible); });
}

void CrossThreadProgress::SetProgress(int percent) {
    OnThreadOf(context_, [&] { shown_.SetProgress(percent); });
}

void RunWhileEventsGoOn(const std::function<void()>& work) {
    QEventLoop loop;
    std::exception_ptr error;
    // The quit is posted after every call the work made to this thread, so all are handled first.
    QObject receiver;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is kept and
            // raised again after the join.
            error = std::current_exception();
        }
        // Queued, so a quit from work that ends before exec starts is not lost.
        QMetaObject::invokeMethod(&receiver, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace rastrum::ui
