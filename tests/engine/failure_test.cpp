// A conversion on a failing disk and under errors from the rasterizer: the error ends the job
// with its own text, the files of an earlier conversion of the same name stay as they were, no
// partial file stands under a real name and no temporary file stays behind, not even until the
// next conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/conversion_job.h"
#include "engine/pl_font_values.h"
#include "metrics/pl_writer.h"
#include "support/fake_rasterizer.h"
#include "support/fake_render_context.h"
#include "support/limited_run.h"
#include "support/recording_sinks.h"
#include "support/sample_face.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"
#include "support/written_conversion.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::ChildCall;
using testing::FakeGlyph;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const char* const kOldGf = "the GF file of an earlier conversion";
const char* const kOldPl = "the PL file of an earlier conversion";

// 64 x 64 pixels, black and white in turn: 64 paint commands a row, about 4 KiB of GF a glyph.
FakeGlyph Checkerboard() {
    std::vector<std::string> rows;
    for (int y = 0; y < 64; ++y) {
        std::string row;
        for (int x = 0; x < 64; ++x) row += (x + y) % 2 == 0 ? '#' : '.';
        rows.push_back(row);
    }
    return FakeGlyph::FromRows(rows, 0, 60, 66);
}

// Can be told to fail in one of the rasterizer calls a conversion makes after the bitmap pass.
class FailingContext final : public testing::FakeRenderContext {
public:
    enum class Step { None, EmSquareMetrics, MeasuringBox, MeasuringWidths, KerningPairs };
    Step failing = Step::None;

    OutlineMetrics GetOutlineMetrics() override {
        FailIn(Step::EmSquareMetrics);
        return FakeRenderContext::GetOutlineMetrics();
    }
    std::int32_t QueryGlyph(std::uint8_t code, GlyphMetrics& metrics) override {
        FailIn(Step::MeasuringBox);
        return FakeRenderContext::QueryGlyph(code, metrics);
    }
    AbcWidths GetCharAbcWidths(std::uint8_t code) override {
        FailIn(Step::MeasuringWidths);
        return FakeRenderContext::GetCharAbcWidths(code);
    }
    std::size_t CountKerningPairs() override {
        FailIn(Step::KerningPairs);
        return FakeRenderContext::CountKerningPairs();
    }

private:
    void FailIn(Step step) const {
        if (failing == step && CurrentHeight() > 0) throw RasterError("the rasterizer failed");
    }
};

using testing::TreeOf;

// "Sample Face" at 10 pt on a 300 dpi device, written as "Sample F.gf" and "Sample F.pl" over the
// files of an earlier conversion.
struct Scene {
    Scene() {
        testing::ScriptSampleFace(context);
        request = testing::SampleFaceRequest();
        WriteFile(gfPath, kOldGf);
        WriteFile(plPath, kOldPl);
    }

    // Sixty large glyphs: a GF file of about 250 KB, several times the output buffer.
    void MakeTheGfFileLarge() {
        for (int code = 'a'; code < 'a' + 60; ++code) context.SetGlyph(static_cast<std::uint8_t>(code), Checkerboard());
    }

    // The lengths of the GF and PL files of this conversion when nothing fails.
    std::pair<std::uint64_t, std::uint64_t> NormalLengths() {
        TempDir scratch;
        const testing::WrittenConversion outcome = testing::ConvertAndWrite(engine, request, scratch.Path().string());
        return {fs::file_size(outcome.gfPath), fs::file_size(outcome.plPath)};
    }

    // The conversion with its files written into `folder`, as the front ends write them.
    testing::WrittenConversion Convert() { return testing::ConvertAndWrite(engine, request, folder); }

    ChildCall ConvertWithFileSizeLimit(std::uint64_t limit) {
        return testing::CallWithFileSizeLimit([this] { Convert(); }, limit);
    }

    void ExpectOldFilesAlone(const std::string& label) {
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(gfPath), kOldGf) << label;
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(plPath), kOldPl) << label;
        EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"Sample F.gf", "Sample F.pl"})) << label;
    }

    FailingContext context;
    testing::FakeRasterizer rasterizer{context};
    TempDir dir;
    testing::RecordingMessages messages;
    testing::RecordingProgress progress;
    testing::FixedClock clock;
    ConversionEngine engine{rasterizer, messages, progress, clock};
    ConversionRequest request;
    std::string folder = dir.Path().string();
    std::string gfPath = dir.File("Sample F.gf");
    std::string plPath = dir.File("Sample F.pl");
};

class ConversionFailureTest : public ::testing::Test, protected Scene {};

TEST_F(ConversionFailureTest, AGfWriteFailingAtAnyByteEndsTheJobAndKeepsTheOldFiles) {
    MakeTheGfFileLarge();
    const std::uint64_t gfLength = NormalLengths().first;
    ASSERT_GT(gfLength, 3 * 65536u);
    const std::vector<std::uint64_t> limits = {0,     1,     49,           50,           4000,          65536,
                                               65537, 2 * 65536 + 17, gfLength / 2, gfLength - 300, gfLength - 1};
    for (const std::uint64_t limit : limits) {
        const ChildCall call = ConvertWithFileSizeLimit(limit);
        EXPECT_EQ(call.ending, ChildCall::Ending::RastrumError) << limit;
        EXPECT_EQ(call.error, "Unable to write to " + gfPath + ": File too large") << limit;
        ExpectOldFilesAlone("limit " + std::to_string(limit));
    }
}

// The GF and PL files replace the old ones together: a PL file that fails, at any byte, keeps both.
TEST_F(ConversionFailureTest, APlWriteFailingKeepsBothOldFiles) {
    const auto [gfLength, plLength] = NormalLengths();
    ASSERT_LT(gfLength, plLength);  // so that a limit can stop the PL file alone
    for (const std::uint64_t limit : {gfLength, (gfLength + plLength) / 2, plLength - 1}) {
        const ChildCall call = ConvertWithFileSizeLimit(limit);
        EXPECT_EQ(call.ending, ChildCall::Ending::RastrumError) << limit;
        EXPECT_EQ(call.error, "Unable to write to " + plPath + ": File too large") << limit;
        ExpectOldFilesAlone("limit " + std::to_string(limit));
    }
    const ChildCall call = ConvertWithFileSizeLimit(plLength);
    EXPECT_EQ(call.ending, ChildCall::Ending::Returned) << call.error;
    testing::ExpectGfTypeAccepts(gfPath);
    testing::ExpectCompilesToTfm(plPath, dir.File("sample.tfm"));
}

// The PL writer on its own, from its first byte on.
TEST_F(ConversionFailureTest, APlWriteFailingAtAnyByteKeepsTheOldPlFile) {
    TempDir scratch;
    const testing::WrittenConversion outcome = testing::ConvertAndWrite(engine, request, scratch.Path().string());
    ASSERT_TRUE(outcome.finished);
    const std::uint64_t plLength = fs::file_size(outcome.plPath);
    const auto writePl = [&] {
        WritePlFile(plPath, ComputePlFont(outcome.parameters, request.font, context, engine.Metrics(), engine.Codes(), messages));
    };
    for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{1}, plLength / 2, plLength - 1}) {
        const ChildCall call = testing::CallWithFileSizeLimit(writePl, limit);
        EXPECT_EQ(call.ending, ChildCall::Ending::RastrumError) << limit;
        EXPECT_EQ(call.error, "Unable to write to " + plPath + ": File too large") << limit;
        ExpectOldFilesAlone("limit " + std::to_string(limit));
    }
    EXPECT_EQ(testing::CallWithFileSizeLimit(writePl, plLength).ending, ChildCall::Ending::Returned);
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(plPath), ReadFile(outcome.plPath));
}

// Errors that are not the disk's: the GF file being written is dropped at once, not at the next
// conversion, so a window that stays open leaves no hidden file behind.
TEST(ConversionFailure, AnErrorWhileTheGfFileIsOpenDropsItsTemporaryFile) {
    using Step = FailingContext::Step;
    const struct {
        const char* name;
        std::function<void(Scene&)> arrange;
        const char* error;
    } cases[] = {
        {"em-square metrics", [](Scene& s) { s.context.failing = Step::EmSquareMetrics; }, "the rasterizer failed"},
        {"a width beyond a fix_word",
         [](Scene& s) {
             s.context.SetOutlineMetrics(OutlineMetrics{.otmEMSquare = 16, .cellUnits = 19});
             FakeGlyph wide = FakeGlyph::Box(5, 5, 0, 5, 5);
             wide.abc = {32767, 65535, 32767};
             s.context.SetGlyph(+16, 'A', wide);
         },
         kIntegerOverflow},
        {"kerning pairs", [](Scene& s) { s.context.failing = Step::KerningPairs; }, "the rasterizer failed"},
    };
    for (const auto& c : cases) {
        Scene s;
        c.arrange(s);
        try {
            s.Convert();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RastrumError& error) {
            EXPECT_EQ(std::string(error.what()), c.error) << c.name;
        }
        EXPECT_EQ(testing::FileNamesIn(s.dir.Path()), (std::vector<std::string>{"Sample F.gf", "Sample F.pl"})) << c.name;
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(s.plPath), kOldPl) << c.name;
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(s.gfPath), kOldGf) << c.name;
        // The engine goes on with the next conversion.
        s.context.failing = Step::None;
        s.context.SetGlyph(+16, 'A', FakeGlyph::Box(5, 5, 0, 5, 5));
        EXPECT_TRUE(s.Convert().finished) << c.name;
        testing::ExpectGfTypeAccepts(s.gfPath);
    }
}

TEST(ConversionFailure, PlacesThatCannotTakeTheFilesLoseNothing) {
    const struct {
        const char* place;
        std::function<void(Scene&)> arrange;
        std::string error;  // % stands for the output folder
    } cases[] = {
        {"a folder that does not exist", [](Scene& s) { s.folder = s.dir.File("missing"); },
         "Unable to create %/missing/Sample F.gf: No such file or directory"},
        {"a folder that is a file", [](Scene& s) { s.folder = s.gfPath; },
         "Unable to create %/Sample F.gf/Sample F.gf: Not a directory"},
        {"a GF name that is a folder",
         [](Scene& s) {
             fs::remove(s.gfPath);
             fs::create_directory(s.gfPath);
         },
         "Unable to write to %/Sample F.gf: Is a directory"},
        {"a PL name that is a folder: the new GF file does not stay without it",
         [](Scene& s) {
             fs::remove(s.plPath);
             fs::create_directory(s.plPath);
             WriteFile(s.plPath + "/inside", "kept");
         },
         "Unable to write to %/Sample F.pl: Is a directory"},
        {"a PL name that is a folder, and no GF file before",
         [](Scene& s) {
             fs::remove(s.gfPath);
             fs::remove(s.plPath);
             fs::create_directory(s.plPath);
         },
         "Unable to write to %/Sample F.pl: Is a directory"},
    };
    for (const auto& c : cases) {
        Scene s;
        c.arrange(s);
        const std::vector<std::string> before = TreeOf(s.dir.Path());
        std::string expected = c.error;
        expected.replace(expected.find('%'), 1, s.dir.Path().string());
        try {
            s.Convert();
            ADD_FAILURE() << c.place << ": no error";
        } catch (const RastrumError& error) {
            EXPECT_EQ(std::string(error.what()), expected) << c.place;
        }
        EXPECT_PRED_FORMAT2(testing::SameTree, TreeOf(s.dir.Path()), before) << c.place;
        if (fs::is_regular_file(s.plPath)) {
            EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(s.plPath), kOldPl) << c.place;
        }
        if (fs::is_regular_file(s.gfPath)) {
            EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(s.gfPath), kOldGf) << c.place;
        }
    }
}

TEST_F(ConversionFailureTest, AFolderWithoutWritePermissionLosesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    std::optional<std::string> error;
    try {
        Convert();
    } catch (const RastrumError& raised) {
        error = raised.what();
    }
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(error, "Unable to create " + gfPath + ": Permission denied");
    ExpectOldFilesAlone("read-only folder");
}

}  // namespace
}  // namespace rastrum
