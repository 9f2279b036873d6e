#pragma once
// Numbers as the property list file writes them: codes and checksums in upper-case hexadecimal,
// reals in fixed-point notation with a period, whatever the process locale.
#include <string>

namespace rastrum {

// `value` in fixed-point notation: "-" for a negative value, at least one integer digit, a period
// and exactly `decimals` decimals (no period when `decimals` is 0). The exact binary value is
// rounded first to 10 significant digits and then to `decimals` decimals, a 5 in the first dropped
// digit rounding away from zero each time. A value that rounds to zero has no sign. No exponent
// and no thousands separator. An infinite or NaN value raises RastrumError.
std::string FormatPlReal(long double value, int decimals);

// `value` in upper-case hexadecimal, padded with zeros to at least `digits` digits.
std::string FormatPlHex(unsigned value, int digits);

}  // namespace rastrum
