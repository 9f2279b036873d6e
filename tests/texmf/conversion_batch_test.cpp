// The batch runner with stand-in conversions whose times are chosen so that they finish out of
// order: what the caller's thread is told, and how the first error ends the batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "common/error.h"
#include "support/recording_sinks.h"
#include "support/temp_dir.h"
#include "texmf/conversion_batch.h"

namespace rastrum::texmf {
namespace {

class RecordingBatchProgress final : public BatchProgress {
public:
    void Advance(int done, int total) override {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        steps.emplace_back(done, total);
    }
    void Finish() override { ++finished; }

    std::thread::id caller = std::this_thread::get_id();
    std::vector<std::pair<int, int>> steps;
    int finished = 0;
};

// Shows on the caller's thread only, as a window's message box must.
class CallerThreadMessages final : public MessageSink {
public:
    void Show(const Message& message) override {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        shown.push_back(message.text);
    }
    std::thread::id caller = std::this_thread::get_id();
    std::vector<std::string> shown;
};

void Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::vector<std::string> Texts(std::size_t from, std::size_t to) {
    std::vector<std::string> texts;
    for (std::size_t i = from; i < to; ++i) {
        texts.push_back("start " + std::to_string(i));
        texts.push_back("end " + std::to_string(i));
    }
    return texts;
}

TEST(ConversionBatch, MessagesArriveInTheOrderOfTheBatchWhicheverFinishesFirst) {
    constexpr std::size_t kCount = 12;
    for (int threads : {1, 4}) {
        CallerThreadMessages messages;
        RecordingBatchProgress progress;
        std::atomic<int> running = 0;
        std::atomic<int> mostAtOnce = 0;
        RunBatch(kCount, threads, [&](std::size_t index, MessageSink& sink) {
            mostAtOnce = std::max(mostAtOnce.load(), ++running);
            sink.Show({"start " + std::to_string(index), "t"});
            Sleep(static_cast<int>(kCount - index) * 3);  // the later, the sooner done
            sink.Show({"end " + std::to_string(index), "t"});
            --running;
        }, messages, progress);

        EXPECT_EQ(mostAtOnce > 1, threads > 1) << threads << " threads";
        EXPECT_EQ(messages.shown, Texts(0, kCount)) << threads << " threads";
        ASSERT_FALSE(progress.steps.empty());
        EXPECT_EQ(progress.steps.front(), std::make_pair(0, 12));
        EXPECT_EQ(progress.steps.back(), std::make_pair(12, 12));
        for (std::size_t i = 1; i < progress.steps.size(); ++i)
            EXPECT_LE(progress.steps[i - 1].first, progress.steps[i].first);
        EXPECT_EQ(progress.finished, 1);
    }
}

// Conversion 6 fails at once and conversion 3 later, as a slow conversion may; the batch ends
// with the error of the first in the batch's order, as one thread would have ended it, also when
// the conversions start in another order.
TEST(ConversionBatch, TheFirstErrorInTheBatchsOrderEndsItAndNoLaterConversionStarts) {
    constexpr std::size_t kCount = 40;
    std::vector<std::size_t> backwards(kCount);
    for (std::size_t i = 0; i < kCount; ++i) backwards[i] = kCount - 1 - i;
    struct Case {
        int threads;
        std::vector<std::size_t> startOrder;
    };
    for (const Case& c : {Case{1, {}}, Case{4, {}}, Case{4, backwards}}) {
        const std::string name = std::to_string(c.threads) + " threads" + (c.startOrder.empty() ? "" : ", backwards");
        CallerThreadMessages messages;
        RecordingBatchProgress progress;
        std::mutex mutex;
        std::vector<std::size_t> started;
        const std::optional<std::string> error = testing::ErrorOf([&] {
            RunBatch(kCount, c.threads, [&](std::size_t index, MessageSink& sink) {
                {
                    const std::lock_guard lock(mutex);
                    started.push_back(index);
                }
                sink.Show({"start " + std::to_string(index), "t"});
                if (index == 6) throw RastrumError("conversion 6 failed");
                if (index == 3) {
                    Sleep(200);
                    throw RastrumError("conversion 3 failed");
                }
                Sleep(2);
                sink.Show({"end " + std::to_string(index), "t"});
            }, messages, progress, c.startOrder);
        });

        EXPECT_EQ(error, "conversion 3 failed") << name;
        std::vector<std::string> expected = Texts(0, 3);
        expected.push_back("start 3");
        EXPECT_EQ(messages.shown, expected) << name;
        if (c.threads == 1) {
            EXPECT_EQ(started.back(), 3u);
        }
        const auto failure = std::find(started.begin(), started.end(), 6);
        EXPECT_LT(std::count_if(failure, started.end(), [](std::size_t index) { return index > 6; }), 4)
            << name << ": conversions after the failed one kept starting";
        EXPECT_EQ(progress.finished, 1);
    }
}

// The batch's threads are as many as the largest conversions, which start first, can have side by
// side within the bound; a conversion beyond the bound runs alone.
TEST(BatchMemory, ThreadsAreAsManyAsTheLargestConversionsFitInTheBound) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    struct Case {
        int threads;
        std::vector<std::uint64_t> needs;
        std::uint64_t bound;
        int expected;
    };
    const std::uint64_t huge = ConversionMemory(1000 * 1200 / 72.27);  // 1000 pt at 1200 dpi
    const std::vector<Case> cases = {
        {4, {100, 100, 100, 100, 100}, 250, 2},
        {4, {100, 50, 50, 50}, 200, 3},
        {4, {50, 50}, 100, 2},
        {2, {10, 10, 10}, 1000, 2},
        {8, {600}, 100, 1},
        {8, {}, 100, 1},
        {15, std::vector<std::uint64_t>(15, huge), 2048 * kMiB, 3},
        {15, std::vector<std::uint64_t>(15, ConversionMemory(10 * 600 / 72.27)), 2048 * kMiB, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThreadsWithinMemory(c.threads, c.needs, c.bound), c.expected) << c.threads << " threads, bound " << c.bound;
    EXPECT_GE(huge, 500 * kMiB);  // as measured: 552 MiB
    EXPECT_GT(BatchMemoryBound(), 0u);
}

}  // namespace
}  // namespace rastrum::texmf
