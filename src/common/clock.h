#pragma once
// The date and time that stamp the GF preamble comment, in the user's locale.
#include <string>

namespace rastrum {

struct DateTimeText {
    std::string date;  // the locale's date representation
    std::string time;  // the locale's time representation, seconds included
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTimeText Now() const = 0;
};

// Reads the system clock; formats with strftime "%x" and "%X" under the user's LC_TIME, without
// changing the process locale.
class SystemClock final : public Clock {
public:
    DateTimeText Now() const override;
};

}  // namespace rastrum
