#pragma once
// How the engine speaks to the user: modal messages with one OK button, and a progress gauge.
// The desktop window shows message boxes and Gauge1; the command line prints lines on standard
// error; tests record what was said.
#include <algorithm>
#include <string>
#include <vector>

#include "common/error.h"

namespace rastrum {

enum class MessageIcon { None, Information, Warning, Stop };

struct Message {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::None;
    // What caused it (a glyph's code, the reason a file failed): a line of its own on the command
    // line, the informative text of the window's box. Empty when the text says it all.
    std::string detail = {};
    // What the message reports, for a front end that treats some kinds apart (GlyphFailure).
    ErrorKind kind = ErrorKind::General;
    // The font the message is about, where a command makes several (an install's TeX name, a
    // LaTeX family); empty when it is about the whole command.
    std::string subject = {};

    bool operator==(const Message&) const = default;
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has acknowledged the message.
    virtual void Show(const Message& message) = 0;
};

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetProgress(int percent) = 0;  // 0..100
    // Asked after each glyph of a conversion: true ends it there with ErrorKind::Stopped, before
    // any file is written. A front end that lets the user stop a conversion answers it.
    virtual bool StopRequested() { return false; }
};

// For runs nobody watches (benchmarks, fuzzing, the command line's progress).
class NullMessageSink final : public MessageSink {
public:
    void Show(const Message&) override {}
};

// Where several conversions of one command say the same things (no code table, glyphs too
// large), the user hears each once.
class MessagesShownOnce final : public MessageSink {
public:
    explicit MessagesShownOnce(MessageSink& messages) : messages_(messages) {}
    void Show(const Message& message) override {
        if (std::find(shown_.begin(), shown_.end(), message) != shown_.end()) return;
        shown_.push_back(message);
        messages_.Show(message);
    }

private:
    MessageSink& messages_;
    std::vector<Message> shown_;
};

class NullProgressSink final : public ProgressSink {
public:
    void SetVisible(bool) override {}
    void SetProgress(int) override {}
};

// Titles the program's own messages carry.
inline constexpr const char* kErrorTitle = "Rastrum: Error";
inline constexpr const char* kWarningTitle = "Rastrum: Warning";

}  // namespace rastrum
