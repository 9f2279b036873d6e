// The document face a face suits, read from installed faces' own tables: DejaVu's, and faces whose
// PANOSE digits or family class alone tell them apart (Carlito: class 0, PANOSE serif style 15,
// rounded sans; Liberation Mono: class 8, sans serif, yet monospaced).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "raster/face_role.h"
#include "support/installed_faces.h"

namespace rastrum {
namespace {

TEST(FaceRole, SerifSansAndMonospacedFaces) {
    const struct {
        const char* family;
        const char* package;
        FaceRole role;
    } cases[] = {
        {"DejaVu Serif", "fonts-dejavu-core", FaceRole::Roman},
        {"DejaVu Sans", "fonts-dejavu-core", FaceRole::SansSerif},
        {"DejaVu Sans Mono", "fonts-dejavu-core", FaceRole::Typewriter},
        {"Liberation Serif", "fonts-liberation2", FaceRole::Roman},
        {"Liberation Sans", "fonts-liberation2", FaceRole::SansSerif},
        {"Liberation Mono", "fonts-liberation2", FaceRole::Typewriter},
        {"Carlito", "fonts-crosextra-carlito", FaceRole::SansSerif},
        {"Lato", "fonts-lato", FaceRole::SansSerif},
        {"Open Sans", "fonts-open-sans", FaceRole::SansSerif},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> file = testing::InstalledFaceFile(c.family);
        if (!file) GTEST_SKIP() << testing::MissingFaceReason(c.family) << " (Debian package " << c.package << ")";
        EXPECT_EQ(RoleOfFace(*file, 0, false), c.role) << c.family;
    }
}

}  // namespace
}  // namespace rastrum
