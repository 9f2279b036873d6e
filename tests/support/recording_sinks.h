/*
 * Each sink appends what it gets to public vectors in call order, repeats included. Visibility
 * changes and percentages go to separate vectors, so how the two interleaved is not kept.
 */
#pragma once
// Sinks that remember what the engine told the user.
#include <vector>

#include "common/messages.h"

namespace rastrum::testing {

class RecordingMessages final : public MessageSink {
public:
    void Show(const Message& message) override { shown.push_back(message); }
    std::vector<Message> shown;
};

class RecordingProgress final : public ProgressSink {
public:
    void SetVisible(bool visible) override { visibility.push_back(visible); }
    void SetProgress(int percent) override { values.push_back(percent); }
    std::vector<bool> visibility;
    std::vector<int> values;
};

}  // namespace rastrum::testing
