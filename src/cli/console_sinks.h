#pragma once
// The command line's face of the engine: each message becomes one line "TITLE: TEXT" on standard
// error; progress is not shown (NullProgressSink).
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

}  // namespace rastrum::cli
