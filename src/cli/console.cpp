/*
 * Gives what the command says a printable form and writes it to the two streams. Errors, warnings,
 * usage lines and sink messages are put together by their own methods and meet in ErrorLine, which
 * escapes the finished line, ends it and flushes. Results take the other path, through Output,
 * which escapes nothing.
 */
#include "cli/console.h"

#include <array>

namespace rastrum::cli {

namespace {

// The length of the control character at the front of `text`, 0 when there is none.
std::size_t ControlLength(std::string_view text) {
    // Reads the first byte unchecked, so `text` must not be empty; both callers loop while text is
    // left.
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x20 || first == 0x7F) return 1;
    // C2 9B is one control of two bytes, while C2 A0 (a no-break space) or a C2 that ends the text
    // counts as none.
    if (first == 0xC2 && text.size() > 1) {
        const auto second = static_cast<unsigned char>(text[1]);
        if (second >= 0x80 && second <= 0x9F) return 2;
    }
    return 0;
}

void AppendEscape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

}  // namespace

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t control = ControlLength(text);
        if (control == 0) {
            out += text[0];
            text.remove_prefix(1);
            continue;
        }
        // A two-byte control gives two escapes: C2 9B becomes \xc2\x9b.
        for (std::size_t i = 0; i < control; ++i) AppendEscape(out, static_cast<unsigned char>(text[i]));
        text.remove_prefix(control);
    }
    return out;
}

bool HasControls(std::string_view text) {
    for (; !text.empty(); text.remove_prefix(1))
        if (ControlLength(text) != 0) return true;
    return false;
}

std::string WithCause(const std::string& text, const std::string& cause) {
    return cause.empty() ? text : text + " (" + cause + ")";
}

void Console::Show(const Message& message) {
    const std::string subject = message.subject.empty() ? std::string() : message.subject + ": ";
    ErrorLine(message.title + ": " + subject + WithCause(message.text, message.detail));
}

void Console::Error(const std::string& text, const std::string& cause) {
    ErrorLine("Rastrum: " + WithCause(text, cause) + ".");
}

void Console::Warning(const std::string& text) { Show({text, kWarningTitle, MessageIcon::Warning}); }

void Console::Usage(const std::string& line) { ErrorLine(line); }

void Console::Output(const std::string& text) {
    std::fputs(text.c_str(), output_);
    std::fflush(output_);
}

void Console::ErrorLine(const std::string& line) {
    // Escaping comes before the newline is added, so that a message stays one line; a zero byte
    // becomes \x00 and cannot cut the line short at c_str().
    std::fprintf(errors_, "%s\n", EscapeControls(line).c_str());
    std::fflush(errors_);
}

}  // namespace rastrum::cli
