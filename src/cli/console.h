#pragma once
// The command line's one way to the terminal. Standard error gets one line per message, error and
// warning: "TITLE: TEXT", with what caused it in brackets when that is known; standard output gets
// the results (files written, the face list, help). Control characters in what is shown come out
// escaped, so that no name or message can move the cursor, clear the screen or forge a line.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/messages.h"

namespace rastrum::cli {

// `text` with every control character (C0, DEL, and C1 written in UTF-8) as a visible escape:
// "\n", "\r", "\t", else "\xHH" per byte.
std::string EscapeControls(std::string_view text);

// Whether `text` holds a character that EscapeControls would escape.
bool HasControls(std::string_view text);

// "text (cause)", or just "text" when there is no cause.
std::string WithCause(const std::string& text, const std::string& cause);

class Console final : public MessageSink {
public:
    explicit Console(std::FILE* output = stdout, std::FILE* errors = stderr) : output_(output), errors_(errors) {}

    // "TITLE: TEXT (detail)" on standard error.
    void Show(const Message& message) override;
    // An error that ends the command: "Rastrum: TEXT (cause)." as the window's error report says it.
    void Error(const std::string& text, const std::string& cause = {});
    // "Rastrum: Warning: TEXT".
    void Warning(const std::string& text);
    // A line of bad usage, as the parser worded it.
    void Usage(const std::string& line);
    // Results on standard output, written as they are: callers escape names that came from outside.
    void Output(const std::string& text);

private:
    void ErrorLine(const std::string& line);

    std::FILE* output_;
    std::FILE* errors_;
};

}  // namespace rastrum::cli
