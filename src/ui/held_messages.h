#pragma once
// The messages of the window's start-up (a remembered code table that has gone, no output
// device), held until the window is on the screen so that no box comes before it. Released when
// the window is first shown, or by the next message, which then follows them.
#include <vector>

#include "common/messages.h"

namespace rastrum::ui {

class HeldMessages final : public MessageSink {
public:
    explicit HeldMessages(MessageSink& shown) : shown_(shown) {}

    void Show(const Message& message) override {
        if (holding_) {
            held_.push_back(message);
            return;
        }
        Release();
        shown_.Show(message);
    }
    // From here on a message goes out as it comes; the next one first releases the held ones.
    void StopHolding() { holding_ = false; }
    void Release() {
        holding_ = false;
        std::vector<Message> held;
        held.swap(held_);
        for (const Message& message : held) shown_.Show(message);
    }

private:
    MessageSink& shown_;
    bool holding_ = true;
    std::vector<Message> held_;
};

}  // namespace rastrum::ui
