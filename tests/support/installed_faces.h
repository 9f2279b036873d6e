#pragma once
// Installed faces the tests use (DejaVu Serif, the default face, and its relatives), found through
// fontconfig as the program finds them, so that no test names a folder of one distribution; and
// the one list of the Debian packages that hold them, for the reason a test is skipped without
// one.
//
//   const std::optional<std::string> serif = InstalledFaceFile("DejaVu Serif");
//   if (!serif) GTEST_SKIP() << MissingFaceReason("DejaVu Serif");
//
//   if (const auto missing = MissingFaces({{"DejaVu Serif", "Italic"}, {"DejaVu Serif", "Bold Italic"}}))
//       GTEST_SKIP() << *missing;
#include <optional>
#include <string>
#include <vector>

namespace rastrum::testing {

// The file of the TrueType face of `family` whose style is `style` (empty: the family's regular
// face); nothing when no such face is installed. Only a family or style that names "Condensed"
// finds the condensed faces.
std::optional<std::string> InstalledFaceFile(const std::string& family, const std::string& style = "");

// The same for a face with CFF outlines (an OpenType face that is no TrueType face).
std::optional<std::string> InstalledCffFaceFile(const std::string& family, const std::string& style = "");

// The Debian package that holds the face; empty for a face of no package the tests know.
std::string DebianPackageOf(const std::string& family, const std::string& style = "");

// Why a test that needs the face is skipped: "DejaVu Serif Italic is not installed (Debian:
// fonts-dejavu-extra)".
std::string MissingFaceReason(const std::string& family, const std::string& style = "");

struct FaceName {
    std::string family;
    std::string style;  // empty: the regular face
};

// Why a test that needs every one of `faces` is skipped: the first that is not installed;
// nothing when all are.
std::optional<std::string> MissingFaces(const std::vector<FaceName>& faces);

// An installed face that tests open by its file: the file is empty when the face is not installed,
// and MissingReason() tells why the test is skipped then.
struct InstalledFace {
    explicit InstalledFace(std::string family, std::string style = "");

    std::string family;
    std::string style;
    std::string file;

    std::string MissingReason() const { return MissingFaceReason(family, style); }
};

}  // namespace rastrum::testing
