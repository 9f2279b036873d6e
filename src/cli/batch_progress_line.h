#pragma once
// A batch's progress on the command line: one line on standard error, rewritten in place ("\r")
// as conversions finish, and nothing at all when standard error is not a terminal (a log file or
// a pipe gets the messages alone). Messages printed while the line stands go through
// MessagesAboveLine, which clears the line, prints the message and draws the line again.
#include <cstdio>

#include "common/messages.h"
#include "texmf/conversion_batch.h"

namespace rastrum::cli {

class BatchProgressLine final : public texmf::BatchProgress {
public:
    // Shown when `stream` is a terminal.
    explicit BatchProgressLine(std::FILE* stream = stderr);
    BatchProgressLine(std::FILE* stream, bool shown) : stream_(stream), shown_(shown) {}

    void Advance(int done, int total) override;
    void Finish() override;  // clears the line

    // Takes the line off the screen until the next Advance or Redraw.
    void Clear();
    void Redraw();

private:
    std::FILE* stream_;
    bool shown_;
    bool standing_ = false;
    int done_ = 0;
    int total_ = 0;
};

// A message sink that keeps the progress line below what it prints.
class MessagesAboveLine final : public MessageSink {
public:
    MessagesAboveLine(MessageSink& messages, BatchProgressLine& line) : messages_(messages), line_(line) {}
    void Show(const Message& message) override;

private:
    MessageSink& messages_;
    BatchProgressLine& line_;
};

}  // namespace rastrum::cli
