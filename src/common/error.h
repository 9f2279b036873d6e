#pragma once
// The one error type that ends a command: file input and output errors, integer overflow,
// a face that cannot be opened. Front ends catch it at the top of each command and show its
// text; everything the user is merely told while the work goes on goes to a MessageSink.
#include <stdexcept>
#include <string>

namespace rastrum {

class RastrumError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text of the error raised when an overflow-checked product or sum leaves its width.
inline constexpr const char* kIntegerOverflow = "Integer overflow";

}  // namespace rastrum
