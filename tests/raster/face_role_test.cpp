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
        FaceRole role;
    } cases[] = {
        {"DejaVu Serif", FaceRole::Roman},
        {"DejaVu Sans", FaceRole::SansSerif},
        {"DejaVu Sans Mono", FaceRole::Typewriter},
        {"Liberation Serif", FaceRole::Roman},
        {"Liberation Sans", FaceRole::SansSerif},
        {"Liberation Mono", FaceRole::Typewriter},
        {"Carlito", FaceRole::SansSerif},
        {"Lato", FaceRole::SansSerif},
        {"Open Sans", FaceRole::SansSerif},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> file = testing::InstalledFaceFile(c.family);
        if (!file) GTEST_SKIP() << testing::MissingFaceReason(c.family);
        EXPECT_EQ(RoleOfFace(*file, 0, false), c.role) << c.family;
    }
}

}  // namespace
}  // namespace rastrum
