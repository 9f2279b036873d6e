// install and mktexpk pack the PK file straight from the conversion's GF file in memory: the
// bytes gftopk makes of that GF file.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_rasterizer.h"
#include "support/installed_faces.h"
#include "support/recording_sinks.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"
#include "common/file_copy.h"
#include "texmf/font_maker.h"

namespace rastrum::texmf {
namespace {

// Converts three test fonts, and one installed face where present, at four size and resolution
// pairs, and packs each GF result twice. The GF bytes go to disk for gftopk to pack as the
// reference, while MakePk packs from the conversion object itself. The two PK files must be
// identical, and so must the copy that PublishFile puts in place. The fixed clock keeps the time
// in the GF file from varying between runs.
TEST(PkFromMemory, ThePackedFileIsGftopksByteForByte) {
    std::vector<SelectedFont> faces;
    for (const char* name : {"RastrumTestHinted.ttf", "RastrumTestOdd.ttf", "RastrumTestSymbol.ttf"})
        faces.push_back({"Test", "", 10, std::string(RASTRUM_TEST_FONTS) + "/" + name, 0});
    // Without this face the test still runs, with 12 conversions instead of 16.
    if (const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif"))
        faces.push_back({"DejaVu Serif", "", 10, *serif, 0});
    // One case has unequal resolutions, 360 by 180, and one is magnified: 300 dpi at 1440 comes to
    // 432 dpi.
    const struct {
        int pointSize;
        Rendering rendering;
    } cases[] = {{10, {{600, 600}, 1000}}, {12, {{360, 180}, 1000}}, {7, {{300, 300}, 1440}}, {24, {{2400, 2400}, 1000}}};
    const testing::FixedClock clock;
    for (const SelectedFont& face : faces) {
        for (const auto& c : cases) {
            FontMapEntry entry;
            entry.texName = "test";
            entry.file = face.file;
            entry.pointSize = c.pointSize;
            SelectedFont font = face;
            font.pointSize = c.pointSize;
            testing::RecordingMessages messages;
            const std::unique_ptr<ConvertedFont> converted = ConvertFont(entry, font, c.rendering, messages, clock);
            // A new folder for each conversion lets the fixed file names below be used again
            // without meeting an earlier result.
            testing::TempDir dir;
            const std::string gf = dir.File("font.gf");
            testing::WriteFile(gf, std::string(converted->Gf().begin(), converted->Gf().end()));
            testing::ExpectGfTypeAccepts(gf);
            testing::ExpectPacksToPk(gf, dir.File("gftopk.pk"));
            const std::filesystem::path packed = converted->MakePk();
            EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(packed.string()), testing::ReadFile(dir.File("gftopk.pk")))
                << face.file << " at " << c.pointSize << " pt, " << c.rendering.resolution.x << "x"
                << c.rendering.resolution.y << " dpi";
            PublishFile(packed, dir.File("installed.pk"));  // as a font made on demand goes in place
            EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(dir.File("installed.pk")),
                                testing::ReadFile(dir.File("gftopk.pk")));
        }
    }
}

}  // namespace
}  // namespace rastrum::texmf
