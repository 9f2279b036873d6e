// The bitmap pass on several threads writes what it writes on one, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/conversion_job.h"
#include "engine/glyph_loop.h"
#include "raster/freetype_rasterizer.h"
#include "support/fake_rasterizer.h"
#include "support/installed_faces.h"
#include "support/recording_sinks.h"
#include "support/written_conversion.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

// Converts each face with one thread, then with other thread counts, and compares the files of
// each run as whole strings. ConvertWith sets up a new rasterizer and engine for every run, so
// runs of one setting share only the temporary directory. The one-thread run comes first because
// it is the reference, and its GF file also goes through a GFtype check, since equal bytes alone
// would not show a valid file. The last test checks the choice of thread count without converting.
struct Setting {
    int pointSize;
    DeviceResolution resolution;
    int magnification;
};

struct Written {
    std::string gf, pl;
};

// The thread count goes into the file name, so a second run with the same count in one directory
// would reuse that name. The clock is set up alike for every run, so that a date in the output
// cannot make two runs differ.
Written ConvertWith(const SelectedFont& font, const Setting& setting, int threads, const testing::TempDir& dir) {
    FreeTypeRasterizer rasterizer;
    testing::RecordingMessages messages;
    testing::RecordingProgress progress;
    const testing::FixedClock clock;
    ConversionEngine engine(rasterizer, messages, progress, clock);
    ConversionRequest request;
    request.font = font;
    request.font.pointSize = setting.pointSize;
    request.fileNameText = "t" + std::to_string(threads);
    request.magnificationText = std::to_string(setting.magnification);
    request.resolution = setting.resolution;
    request.threads = threads;
    const testing::WrittenConversion outcome = testing::ConvertAndWrite(engine, request, dir.Path().string());
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(progress.values.back(), 100);
    return {testing::ReadFile(outcome.gfPath), testing::ReadFile(outcome.plPath)};
}

std::vector<SelectedFont> Faces() {
    std::vector<SelectedFont> faces;
    for (const auto& entry : std::filesystem::directory_iterator(RASTRUM_TEST_FONTS))
        if (entry.path().extension() == ".ttf") faces.push_back({"Test", "", 10, entry.path().string(), 0});
    // Directory iteration has no set order; sorting by path makes the order of the runs
    // repeatable. The installed face is added afterwards, so it comes last, or is left out where
    // the machine lacks it.
    std::sort(faces.begin(), faces.end(), [](const SelectedFont& a, const SelectedFont& b) { return a.file < b.file; });
    if (const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif"))
        faces.push_back({"DejaVu Serif", "", 10, *serif, 0});
    return faces;
}

TEST(GlyphThreads, EveryThreadCountWritesTheBytesOfOneThread) {
    const Setting settings[] = {
        {10, {600, 600}, 1000}, {12, {360, 180}, 1000}, {7, {300, 300}, 1440}, {17, {1000, 600}, 1095}, {4, {72, 72}, 1000},
    };
    for (const SelectedFont& face : Faces()) {
        for (const Setting& setting : settings) {
            testing::TempDir dir;
            const Written one = ConvertWith(face, setting, 1, dir);
            testing::ExpectGfTypeAccepts(dir.File("t1.gf"));
            // Zero leaves the count to the engine, which may settle on one thread for a small em.
            for (const int threads : {2, 4, 0}) {
                const Written many = ConvertWith(face, setting, threads, dir);
                const std::string what = face.file + " at " + std::to_string(setting.pointSize) + " pt, " +
                                         std::to_string(setting.resolution.x) + "x" + std::to_string(setting.resolution.y) +
                                         " dpi, " + std::to_string(threads) + " threads";
                // Comparing inside EXPECT_TRUE keeps a mismatch from printing both binary files.
                EXPECT_TRUE(many.gf == one.gf) << what;
                EXPECT_TRUE(many.pl == one.pl) << what;
            }
        }
    }
}

// DejaVu Serif at a large em, where each thread renders many rows.
TEST(GlyphThreads, ALargeEmOnManyThreadsWritesTheBytesOfOneThread) {
    const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif");
    if (!serif) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
    const SelectedFont face{"DejaVu Serif", "", 10, *serif, 0};
    testing::TempDir dir;
    // 30 pt at 2400 dpi makes an em of about 1000 pixels.
    const Setting setting{30, {2400, 2400}, 1000};
    const Written one = ConvertWith(face, setting, 1, dir);
    testing::ExpectGfTypeAccepts(dir.File("t1.gf"));
    testing::ExpectPacksToPk(dir.File("t1.gf"), dir.File("t1.pk"));
    for (const int threads : {3, 8, 0}) {
        const Written many = ConvertWith(face, setting, threads, dir);
        EXPECT_TRUE(many.gf == one.gf) << threads;
        EXPECT_TRUE(many.pl == one.pl) << threads;
    }
}

TEST(GlyphThreads, SmallEmsStayOnOneThreadAndAThreadCountAskedForIsKept) {
    EXPECT_EQ(GlyphThreads(0, 5), 1);
    // Only a lower bound is checked, so a machine with one processor passes too.
    EXPECT_GE(GlyphThreads(0, 400), 1);
    EXPECT_EQ(GlyphThreads(3, 5), 3);
    EXPECT_EQ(GlyphThreads(1, 400), 1);
}

}  // namespace
}  // namespace rastrum
