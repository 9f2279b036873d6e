#pragma once
// The command line's face of the engine: each message becomes one line "TITLE: TEXT" on standard
// error; progress is not shown.
#include <cstdio>

#include "common/messages.h"

namespace rastrum::cli {

class ConsoleMessages final : public MessageSink {
public:
    explicit ConsoleMessages(std::FILE* stream = stderr) : stream_(stream) {}
    void Show(const Message& message) override;

private:
    std::FILE* stream_;
};

class SilentProgress final : public ProgressSink {
public:
    void SetVisible(bool) override {}
    void SetProgress(int) override {}
};

}  // namespace rastrum::cli
