#pragma once
// Running the conversions of a batch side by side on worker threads, while the caller's thread
// alone speaks to the user: the messages of each conversion in the order of the batch, and how
// many conversions are done.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/messages.h"

namespace rastrum::texmf {

// How far a batch has come; told on the caller's thread only.
class BatchProgress {
public:
    virtual ~BatchProgress() = default;
    // `done` of `total` conversions are finished; first told with 0 before any is.
    virtual void Advance(int done, int total) = 0;
    // The batch ended, whether done or ended by an error.
    virtual void Finish() = 0;
};

class NullBatchProgress final : public BatchProgress {
public:
    void Advance(int, int) override {}
    void Finish() override {}
};

// The number of worker threads a batch uses when asked for `requested` (0: one per core) for
// `count` conversions: at least 1, at most `count`.
int WorkerThreads(int requested, std::size_t count);

// The most memory one conversion that renders `pixelsPerEm` pixels per em (size x magnified
// resolution / 72.27) takes at its peak, in bytes, as measured: the engine's buffers grow with
// the square of the em, up to 600 MiB.
std::uint64_t ConversionMemory(double pixelsPerEm);

// What the conversions of a batch may take together: half the machine's memory.
std::uint64_t BatchMemoryBound();

// Of `threads` (at least 1), as many as the conversions that start first can run side by side
// within `bound`: `needs` are the conversions' ConversionMemory in the order they start, the
// largest first. Never fewer than 1: a conversion larger than the bound runs alone.
int ThreadsWithinMemory(int threads, const std::vector<std::uint64_t>& needs, std::uint64_t bound);

// The glyph threads of each conversion when `workers` conversions run side by side: the cores
// shared out among them, at least 1, so that the batch starts no more threads than cores.
int GlyphThreadsBeside(int workers);

// Calls `convert(index, sink)` for every index below `count` on `threads` worker threads, starting
// them in `startOrder` (each index once; empty: 0, 1, 2...; the longest first ends a batch
// soonest). Whatever a call shows through its sink reaches `messages` on this thread, call after
// call in the order of the indexes, whichever finished first. The call of the lowest index that
// raises ends the batch, as it would one after another: no call of a higher index starts, those
// running finish, the messages of the calls before it and of itself are shown, and its error is
// raised again here. On one thread the calls run on this one, in the order of the indexes. Each
// call must use objects of its own, or objects safe to share between threads.
void RunBatch(std::size_t count, int threads, const std::function<void(std::size_t, MessageSink&)>& convert,
              MessageSink& messages, BatchProgress& progress, std::vector<std::size_t> startOrder = {});

}  // namespace rastrum::texmf
