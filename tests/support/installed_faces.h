#pragma once
// Installed faces the tests use (DejaVu Serif, the default face), found through fontconfig as the
// program finds them, so that no test names a folder of one distribution.
//
//   const std::optional<std::string> serif = InstalledFaceFile("DejaVu Serif");
//   if (!serif) GTEST_SKIP() << MissingFaceReason("DejaVu Serif");
#include <optional>
#include <string>

namespace rastrum::testing {

// The file of the TrueType face of `family` whose style is `style` (empty: the family's regular
// face); nothing when no such face is installed.
std::optional<std::string> InstalledFaceFile(const std::string& family, const std::string& style = "");

// Why a test that needs the face is skipped.
std::string MissingFaceReason(const std::string& family, const std::string& style = "");

}  // namespace rastrum::testing
