/*
 * Keeps one status line on a terminal by erasing and rewriting it; standing_ records whether it is
 * on screen, so Clear writes nothing when there is nothing to erase.
 */
#include "cli/batch_progress_line.h"

#include <unistd.h>

namespace rastrum::cli {

namespace {

// Back to the start of the line and erased to its end.
constexpr const char* kClearLine = "\r\033[K";

}  // namespace

BatchProgressLine::BatchProgressLine(std::FILE* stream) : BatchProgressLine(stream, ::isatty(::fileno(stream)) == 1) {}

void BatchProgressLine::Advance(int done, int total) {
    done_ = done;
    total_ = total;
    Redraw();
}

void BatchProgressLine::Redraw() {
    // total_ is 0 before the first Advance and after Finish, so a message shown then does not
    // bring the line up.
    if (!shown_ || total_ == 0) return;
    std::fprintf(stream_, "%sRastrum: %d of %d fonts made", kClearLine, done_, total_);
    // The text ends without a newline, so a buffering stream could hold it back.
    std::fflush(stream_);
    standing_ = true;
}

void BatchProgressLine::Clear() {
    if (!standing_) return;
    std::fputs(kClearLine, stream_);
    std::fflush(stream_);
    standing_ = false;
}

void BatchProgressLine::Finish() {
    Clear();
    total_ = 0;
}

void MessagesAboveLine::Show(const Message& message) {
    line_.Clear();
    messages_.Show(message);
    line_.Redraw();
}

}  // namespace rastrum::cli
