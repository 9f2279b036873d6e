#pragma once
// The small test fonts committed in tests/fonts/ (see its README.md).
#include <string>

namespace rastrum::testing {

// A committed test font by file name.
inline std::string TestFont(const std::string& name) { return std::string(RASTRUM_TEST_FONTS) + "/" + name; }

}  // namespace rastrum::testing
