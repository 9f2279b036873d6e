// The document face a face suits, read from the installed DejaVu faces' own tables.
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
    } cases[] = {{"DejaVu Serif", FaceRole::Roman}, {"DejaVu Sans", FaceRole::SansSerif}, {"DejaVu Sans Mono", FaceRole::Typewriter}};
    for (const auto& c : cases) {
        const std::optional<std::string> file = testing::InstalledFaceFile(c.family);
        if (!file) GTEST_SKIP() << testing::MissingFaceReason(c.family);
        EXPECT_EQ(RoleOfFace(*file, 0, false), c.role) << c.family;
    }
}

}  // namespace
}  // namespace rastrum
