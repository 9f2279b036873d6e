#pragma once
// The one error type that ends a command: file input and output errors, integer overflow,
// a face that cannot be opened. Front ends catch it at the top of each command and show its
// text; everything the user is merely told while the work goes on goes to a MessageSink.
#include <stdexcept>
#include <string>
#include <utility>

namespace rastrum {

class RastrumError : public std::runtime_error {
public:
    explicit RastrumError(const std::string& text, std::string detail = {})
        : std::runtime_error(text), detail_(std::move(detail)) {}

    // What caused it, for the command line (the value that did not fit, the glyph's code); the
    // window shows the text alone. Empty when the text says it all.
    const std::string& Detail() const { return detail_; }

private:
    std::string detail_;
};

// Text of the error raised when an overflow-checked product or sum leaves its width.
inline constexpr const char* kIntegerOverflow = "Integer overflow";

}  // namespace rastrum
