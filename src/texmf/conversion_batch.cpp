#include "texmf/conversion_batch.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace rastrum::texmf {

namespace {

class RecordedMessages final : public MessageSink {
public:
    void Show(const Message& message) override { shown.push_back(message); }
    std::vector<Message> shown;
};

struct Slot {
    RecordedMessages messages;
    std::exception_ptr error;
    bool finished = false;
};

// The state the workers and the caller's thread share, each part under the one mutex.
class Batch {
public:
    Batch(std::size_t count, const std::function<void(std::size_t, MessageSink&)>& convert)
        : convert_(convert), slots_(count) {}

    // On each worker: the next index, until none is left or a call failed.
    void Work() {
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(mutex_);
                if (stopped_ || next_ == slots_.size()) return;
                index = next_++;
            }
            Slot& slot = slots_[index];
            try {
                convert_(index, slot.messages);
            } catch (...) {
                slot.error = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex_);
                slot.finished = true;
                ++done_;
                if (slot.error) stopped_ = true;
            }
            changed_.notify_all();
        }
    }

    void Stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }

    // On the caller's thread, until every call that started has finished.
    void Report(MessageSink& messages, BatchProgress& progress) {
        const int total = static_cast<int>(slots_.size());
        progress.Advance(0, total);
        std::size_t shown = 0;  // slots whose messages are out
        std::size_t told = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return done_ != told || Ended(); });
            std::vector<Message> ready;
            for (; shown < slots_.size() && slots_[shown].finished && !failed_; ++shown) {
                std::move(slots_[shown].messages.shown.begin(), slots_[shown].messages.shown.end(),
                          std::back_inserter(ready));
                if (slots_[shown].error) failed_ = slots_[shown].error;
            }
            const bool ended = Ended();
            told = done_;
            lock.unlock();
            for (const Message& message : ready) messages.Show(message);
            if (told != 0) progress.Advance(static_cast<int>(told), total);
            if (ended) break;
            lock.lock();
        }
        if (failed_) std::rethrow_exception(failed_);
    }

private:
    // No call runs and none will start.
    bool Ended() const { return done_ == next_ && (stopped_ || next_ == slots_.size()); }

    const std::function<void(std::size_t, MessageSink&)>& convert_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::size_t done_ = 0;
    bool stopped_ = false;
    std::exception_ptr failed_;  // the caller's thread's alone
};

// One worker: the calls one after another on the caller's thread, their messages shown as said.
void RunInOrder(std::size_t count, const std::function<void(std::size_t, MessageSink&)>& convert,
                MessageSink& messages, BatchProgress& progress) {
    const int total = static_cast<int>(count);
    progress.Advance(0, total);
    for (std::size_t index = 0; index < count; ++index) {
        convert(index, messages);
        progress.Advance(static_cast<int>(index + 1), total);
    }
}

class FinishedAtEnd {
public:
    explicit FinishedAtEnd(BatchProgress& progress) : progress_(progress) {}
    ~FinishedAtEnd() { progress_.Finish(); }
    FinishedAtEnd(const FinishedAtEnd&) = delete;
    FinishedAtEnd& operator=(const FinishedAtEnd&) = delete;

private:
    BatchProgress& progress_;
};

}  // namespace

int WorkerThreads(int requested, std::size_t count) {
    const int wanted = requested > 0 ? requested : static_cast<int>(std::thread::hardware_concurrency());
    return static_cast<int>(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(wanted, 1)), 1,
                                                    std::max<std::size_t>(count, 1)));
}

void RunBatch(std::size_t count, int threads, const std::function<void(std::size_t, MessageSink&)>& convert,
              MessageSink& messages, BatchProgress& progress) {
    const FinishedAtEnd finished(progress);
    const int workers = WorkerThreads(threads, count);
    if (workers == 1) return RunInOrder(count, convert, messages, progress);

    Batch batch(count, convert);
    std::vector<std::jthread> running;  // joined before `batch` goes
    running.reserve(static_cast<std::size_t>(workers));
    try {
        for (int i = 0; i < workers; ++i) running.emplace_back([&batch] { batch.Work(); });
        batch.Report(messages, progress);
    } catch (...) {
        batch.Stop();
        throw;
    }
}

}  // namespace rastrum::texmf
