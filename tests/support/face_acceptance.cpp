/*
 * Looks up the CFF face first and writes the shortened font only once that face is found, so a
 * missing face yields no table and no file.
 */
#include "support/face_acceptance.h"

#include "support/installed_faces.h"
#include "support/test_fonts.h"

namespace rastrum::testing {

namespace {

constexpr const char* kCffFamily = "Latin Modern Roman";
constexpr const char* kCffStyle = "10 Regular";

}  // namespace

std::optional<FaceAcceptanceTable> FaceAcceptanceCases(const TempDir& dir) {
    const std::optional<std::string> cff = InstalledCffFaceFile(kCffFamily, kCffStyle);
    if (!cff) return std::nullopt;
    const std::string box = TestFont("RastrumTestBox.ttf");
    const std::string cut = dir.File("cut.ttf");
    const std::string whole = ReadFile(box);
    // Sfnt tables are padded to four-byte boundaries with at most three bytes, so dropping five
    // reaches into the last table's own data.
    WriteFile(cut, whole.substr(0, whole.size() - 5));
    return FaceAcceptanceTable{cut,
                               {
                                   {box, ""},
                                   {*cff, "Not a TrueType font: " + *cff},
                                   {cut, "Cannot open font file " + cut + ": the file is truncated"},
                               }};
}

// Names the same face FaceAcceptanceCases looks for, so the reason fits its empty result.
std::string FaceAcceptanceMissing() { return MissingFaceReason(kCffFamily, kCffStyle); }

}  // namespace rastrum::testing
