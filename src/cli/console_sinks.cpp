/*
 * Prints a message's title and text as one line, then flushes.
 */
#include "cli/console_sinks.h"

namespace rastrum::cli {

void ConsoleMessages::Show(const Message& message) {
    std::fprintf(stream_, "%s: %s\n", message.title.c_str(), message.text.c_str());
    std::fflush(stream_);
}

}  // namespace rastrum::cli
