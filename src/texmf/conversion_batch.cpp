#include "texmf/conversion_batch.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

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
    Batch(std::vector<std::size_t> order, const std::function<void(std::size_t, MessageSink&)>& convert)
        : convert_(convert), order_(std::move(order)), slots_(order_.size()) {}

    // On each worker: the next index of the order, until none is left. Once a call failed, those
    // after it in the batch's order are passed over; those before it still run, so that the error
    // that ends the batch is the first in the batch's order, as one thread would have met it.
    void Work() {
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard lock(mutex_);
                while (next_ < order_.size() && order_[next_] > firstFailed_) ++next_;
                if (next_ == order_.size()) return;
                index = order_[next_++];
                ++running_;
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
                --running_;
                ++done_;
                if (slot.error) firstFailed_ = std::min(firstFailed_, index);
            }
            changed_.notify_all();
        }
    }

    void Stop() {
        const std::lock_guard lock(mutex_);
        next_ = order_.size();
    }

    // On the caller's thread, until no call runs and none will start.
    void Report(MessageSink& messages, BatchProgress& progress) {
        const int total = static_cast<int>(slots_.size());
        progress.Advance(0, total);
        std::size_t shown = 0;  // slots whose messages are out
        std::size_t told = 0;
        std::exception_ptr failed;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return done_ != told || Ended(); });
            std::vector<Message> ready;
            for (; shown < slots_.size() && slots_[shown].finished && !failed; ++shown) {
                std::move(slots_[shown].messages.shown.begin(), slots_[shown].messages.shown.end(),
                          std::back_inserter(ready));
                failed = slots_[shown].error;
            }
            const bool ended = Ended();
            told = done_;
            lock.unlock();
            for (const Message& message : ready) messages.Show(message);
            if (told != 0) progress.Advance(static_cast<int>(told), total);
            if (ended) break;
            lock.lock();
        }
        if (failed) std::rethrow_exception(failed);
    }

private:
    bool Ended() const {
        if (running_ != 0) return false;
        for (std::size_t i = next_; i < order_.size(); ++i)
            if (order_[i] < firstFailed_) return false;
        return true;
    }

    const std::function<void(std::size_t, MessageSink&)>& convert_;
    const std::vector<std::size_t> order_;
    std::vector<Slot> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;  // in order_
    std::size_t running_ = 0;
    std::size_t done_ = 0;
    std::size_t firstFailed_ = std::numeric_limits<std::size_t>::max();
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

std::uint64_t ConversionMemory(double pixelsPerEm) {
    // Measured on DejaVu Serif: 8 MiB at 83 pixels per em, 72 MiB at 4151, 280 MiB at 8302, and
    // 552 MiB from 12453 on, where the engine's 16-bit render height stops the em growing.
    constexpr double kFixed = 8.0 * 1024 * 1024;  // the program, FreeType, the face
    constexpr double kPerSquarePixel = 4.2;  // bytes per pixel of the em square
    constexpr double kLargest = 600.0 * 1024 * 1024;
    return static_cast<std::uint64_t>(std::min(kFixed + kPerSquarePixel * pixelsPerEm * pixelsPerEm, kLargest));
}

std::uint64_t BatchMemoryBound() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

int ThreadsWithinMemory(int threads, const std::vector<std::uint64_t>& needs, std::uint64_t bound) {
    int fitting = 0;
    std::uint64_t sum = 0;
    for (std::uint64_t need : needs) {
        if (fitting == threads || need > bound - std::min(sum, bound)) break;
        sum += need;
        ++fitting;
    }
    return std::max(fitting, 1);
}

int GlyphThreadsBeside(int workers) {
    const int cores = std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
    return std::max(cores / std::max(workers, 1), 1);
}

void RunBatch(std::size_t count, int threads, const std::function<void(std::size_t, MessageSink&)>& convert,
              MessageSink& messages, BatchProgress& progress, std::vector<std::size_t> startOrder) {
    const FinishedAtEnd finished(progress);
    const int workers = WorkerThreads(threads, count);
    if (workers == 1) return RunInOrder(count, convert, messages, progress);
    if (startOrder.empty()) {
        startOrder.resize(count);
        std::iota(startOrder.begin(), startOrder.end(), std::size_t{0});
    }
    if (startOrder.size() != count) throw std::invalid_argument("a batch's start order names each conversion once");

    Batch batch(std::move(startOrder), convert);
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
