#include "engine/conversion_job.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/job_steps.h"
#include "support/fake_rasterizer.h"
#include "postprocess/tex_tools_launch.h"
#include "support/recording_starter.h"
#include "support/fake_render_context.h"
#include "support/gf_decoder.h"
#include "support/recording_sinks.h"
#include "support/sample_face.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"
#include "support/written_conversion.h"

namespace rastrum {
namespace {

using testing::FakeGlyph;

// Remembers, with each message, whether the GF and PL files stood there when it was shown.
class FileWatchingMessages final : public MessageSink {
public:
    // Keeps a reference, so the folder must outlive this sink.
    explicit FileWatchingMessages(const testing::TempDir& dir) : dir_(dir) {}
    // Adds one entry to each vector, so index i means the same message in all three. Clearing
    // `shown` alone ends that match; a test that does so can't look up the file flags by message.
    void Show(const Message& message) override {
        shown.push_back(message);
        gfExisted.push_back(std::filesystem::exists(dir_.File("Sample F.gf")));
        plExisted.push_back(std::filesystem::exists(dir_.File("Sample F.pl")));
    }
    std::vector<Message> shown;
    std::vector<bool> gfExisted, plExisted;

private:
    const testing::TempDir& dir_;
};

class ConversionJobTest : public ::testing::Test {
protected:
    ConversionJobTest() {
        testing::ScriptSampleFace(context);
        request = testing::SampleFaceRequest();
    }

    testing::WrittenConversion ConvertAndWrite() { return testing::ConvertAndWrite(engine, request, dir.Path().string()); }

    testing::FakeRenderContext context;
    testing::FakeRasterizer rasterizer{context};
    testing::TempDir dir;
    FileWatchingMessages messages{dir};
    testing::RecordingProgress progress;
    testing::FixedClock clock;
    testing::RecordingStarter starter;
    ConversionEngine engine{rasterizer, messages, progress, clock};
    ConversionRequest request;
};

TEST_F(ConversionJobTest, WritesGfAndPlFilesThatTheTexToolsRead) {
    const testing::WrittenConversion outcome = ConvertAndWrite();
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.gfPath, dir.File("Sample F.gf"));
    EXPECT_EQ(outcome.parameters.RenderHeight, 42);
    EXPECT_EQ(context.HeightsSet(), (std::vector<int>{-42, +1000}));
    EXPECT_TRUE(messages.shown.empty());  // of a missing code table the front ends tell
    EXPECT_EQ(progress.visibility, (std::vector<bool>{true, false}));

    const testing::GfFile gf = testing::ParseGfFile(testing::ReadFile(outcome.gfPath));
    EXPECT_EQ(gf.comment, "Rastrum 1.3 output produced 12/18/26 09:41:00 ");
    EXPECT_EQ(gf.specials, (std::vector<std::string>{"identifier Sample Face", "codingscheme ANSI", "fontfacebyte"}));
    EXPECT_EQ(gf.post.ds, 10485760);
    EXPECT_EQ(gf.post.hppp, 272046);
    EXPECT_EQ(gf.post.vppp, 272046);
    ASSERT_EQ(gf.charLocs.size(), 2u);
    EXPECT_EQ(gf.charLocs[0].w, 0x0B851F);

    testing::ExpectGfTypeAccepts(outcome.gfPath);
    testing::ExpectPacksToPk(outcome.gfPath, dir.File("sample.pk"));
    const std::string pl = testing::ExpectCompilesToTfm(outcome.plPath, dir.File("sample.tfm"));
    EXPECT_NE(pl.find("(KRN C V R -0.096)"), std::string::npos) << pl;  // -80 x 1.2 / 1000
}

// Two codes into one destination: reported as crosslinked, and only the higher is converted, so
// that gftopk takes the GF file (it refuses a second locator for one character).
TEST_F(ConversionJobTest, CrosslinkedCodesKeepTheHigherCodeOnly) {
    const std::string table = dir.File("crosslink.ctf");
    testing::WriteFile(table, "[Encoding]\nc65=86\n");
    request.codeTable = table;
    const testing::WrittenConversion outcome = ConvertAndWrite();
    ASSERT_TRUE(outcome.finished);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              (Message{"CodeTable file crosslinked for characters 86 and 65. It does not matter for Rastrum but GFtoPK "
                       "should fail.",
                       "Rastrum: Error", MessageIcon::Stop,
                       "Only the highest of the codes sharing a destination is converted; left out: 65"}));
    EXPECT_TRUE(engine.Codes().IsSkipped('A'));
    const testing::GfFile gf = testing::ParseGfFile(testing::ReadFile(outcome.gfPath));
    ASSERT_EQ(gf.charLocs.size(), 1u);
    EXPECT_EQ(gf.charLocs[0].c, 'V');
    testing::ExpectGfTypeAccepts(outcome.gfPath);
    testing::ExpectPacksToPk(outcome.gfPath, dir.File("sample.pk"));
    testing::ExpectCompilesToTfm(outcome.plPath, dir.File("sample.tfm"));
}

TEST_F(ConversionJobTest, NoFontSelectedDoesNothingElse) {
    // This face name counts as no selection. The refusal comes before the rasterizer is opened and
    // before progress is shown.
    request.font.faceName = "System";
    EXPECT_FALSE(engine.Convert(request).finished);
    EXPECT_EQ(messages.shown, (std::vector<Message>{{"No font selected.", "Rastrum: Error", MessageIcon::None}}));
    EXPECT_EQ(rasterizer.opened, 0);
    EXPECT_TRUE(progress.visibility.empty());
}

TEST_F(ConversionJobTest, AnEmptyBaseNameIsRefused) {
    for (const char* text : {"", "/tmp/ab/X"}) {
        // Without this the second round would also find the first round's message.
        messages.shown.clear();
        request.fileNameText = text;
        EXPECT_FALSE(engine.Convert(request).finished);
        EXPECT_EQ(messages.shown, (std::vector<Message>{{"Invalid file name.", "Rastrum: Error", MessageIcon::None}}));
    }
    EXPECT_EQ(rasterizer.opened, 0);
}

// The warning comes once, after the bitmaps, before either file is put in place; it names the
// codes for the command line.
TEST_F(ConversionJobTest, TooLargeWarningComesOnceBeforeTheFilesArePutInPlace) {
    FakeGlyph huge = FakeGlyph::FromRows({"#"}, 0, 1, 1);
    huge.byteCount = static_cast<std::int32_t>(kGlyphBitmapBound + 1);
    context.SetGlyph(-42, 'M', huge);
    context.SetGlyph(-42, 'W', huge);
    ASSERT_TRUE(ConvertAndWrite().finished);
    const Message tooLarge{"Some glyphs were too large to be processed. They are omited.", "Rastrum: Warning",
                           MessageIcon::Warning, "codes left out: 77, 87"};
    ASSERT_EQ(messages.shown, (std::vector<Message>{tooLarge}));
    EXPECT_FALSE(messages.gfExisted.at(0));
    EXPECT_FALSE(messages.plExisted.at(0));
}

// A glyph that the metrics pass cannot measure has been written to the GF file already: the file
// is written again without it, and the glyph is left out like one too large.
TEST_F(ConversionJobTest, AGlyphThatCannotBeMeasuredIsLeftOutWithTheWarning) {
    context.FailQuery(+1000, 'V');
    const testing::WrittenConversion outcome = ConvertAndWrite();
    ASSERT_TRUE(outcome.finished);
    const Message tooLarge{"Some glyphs were too large to be processed. They are omited.", "Rastrum: Warning",
                           MessageIcon::Warning, "codes left out: 86"};
    EXPECT_EQ(messages.shown, (std::vector<Message>{tooLarge}));
    const testing::GfFile gf = testing::ParseGfFile(testing::ReadFile(outcome.gfPath));
    ASSERT_EQ(gf.chars.size(), 1u);
    EXPECT_EQ(gf.chars[0].c, 'A');
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"Sample F.gf", "Sample F.pl"}));
    testing::ExpectGfTypeAccepts(outcome.gfPath);
    const std::string pl = testing::ExpectCompilesToTfm(outcome.plPath, dir.File("sample.tfm"));
    EXPECT_EQ(pl.find("(CHARACTER C V"), std::string::npos) << pl;
    EXPECT_EQ(pl.find("KRN"), std::string::npos) << pl;  // its kerning pair went with it
}

// When no glyph could be rendered the conversion is an error and writes nothing: the files of an
// earlier conversion stay as they were, and no tool starts.
TEST_F(ConversionJobTest, AConversionWithNoGlyphRenderedWritesNothing) {
    testing::WriteFile(dir.File("Sample F.gf"), "old gf");
    testing::WriteFile(dir.File("Sample F.pl"), "old pl");
    context.FailQuery('A');
    context.FailFetch('V');
    try {
        ConvertAndWrite();
        ADD_FAILURE() << "the conversion did not fail";
    } catch (const RastrumError& error) {
        EXPECT_EQ(error.Kind(), ErrorKind::NothingRendered);
        EXPECT_STREQ(error.what(), "No character of the face could be rendered");
        EXPECT_EQ(error.Detail(), "code 65: scripted failure of the size query of code 65");
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(dir.File("Sample F.gf")), "old gf");
    EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(dir.File("Sample F.pl")), "old pl");
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"Sample F.gf", "Sample F.pl"}));
    EXPECT_EQ(progress.visibility, (std::vector<bool>{true, false}));
}

// A progress sink that asks to stop once it has been asked `askedBefore` times.
class StoppingProgress final : public ProgressSink {
public:
    explicit StoppingProgress(int askedBefore) : askedBefore_(askedBefore) {}
    void SetVisible(bool visible) override { visibility.push_back(visible); }
    void SetProgress(int percent) override { values.push_back(percent); }
    bool StopRequested() override { return asked++ >= askedBefore_; }
    std::vector<bool> visibility;
    std::vector<int> values;
    int asked = 0;

private:
    int askedBefore_;
};

// A stopped conversion ends as a failed one does: the earlier files as they were, no temporary
// file, no tool, no warning about the glyphs it did not reach; in the bitmap pass right after the
// glyph it was asked at, and in the metrics pass too.
TEST_F(ConversionJobTest, AStoppedConversionWritesNothingAndStartsNoTool) {
    const struct {
        int askedBefore;
        const char* where;
    } cases[] = {{0, "at the first glyph"}, {255, "at the last glyph of the bitmap pass"}, {258, "in the metrics pass"}};
    for (const auto& c : cases) {
        testing::WriteFile(dir.File("Sample F.gf"), "old gf");
        testing::WriteFile(dir.File("Sample F.pl"), "old pl");
        FakeGlyph huge = FakeGlyph::FromRows({"#"}, 0, 1, 1);
        huge.byteCount = static_cast<std::int32_t>(kGlyphBitmapBound + 1);
        context.SetGlyph(-42, 'M', huge);  // its warning would come after both passes
        StoppingProgress stopping(c.askedBefore);
        ConversionEngine stoppable{rasterizer, messages, stopping, clock};
        messages.shown.clear();
        try {
            testing::ConvertAndWrite(stoppable, request, dir.Path().string());
            ADD_FAILURE() << "the conversion went on " << c.where;
        } catch (const RastrumError& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::Stopped) << c.where;
            EXPECT_STREQ(error.what(), "Conversion stopped");
        }
        EXPECT_EQ(stopping.asked, c.askedBefore + 1) << c.where;
        EXPECT_TRUE(messages.shown.empty()) << c.where;
        EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(dir.File("Sample F.gf")), "old gf");
        EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(dir.File("Sample F.pl")), "old pl");
        EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"Sample F.gf", "Sample F.pl"}));
        EXPECT_EQ(stopping.visibility, (std::vector<bool>{true, false})) << c.where;
    }
}

TEST_F(ConversionJobTest, ASizeThatDoesNotFitEndsTheJobBeforeAnyFile) {
    const struct {
        int pointSize;
        std::int16_t resolution;
        const char* magnification;
        const char* error;
    } cases[] = {
        {72, 32767, "1200", kIntegerOverflow},  // a render height of 39173 pixels
        {10, 1, "1000", kFontTooSmall},  // an em of 0.14 pixels
        {10, 300, "1", kFontTooSmall},
    };
    for (const auto& c : cases) {
        request.font.pointSize = c.pointSize;
        request.resolution = {c.resolution, c.resolution};
        request.magnificationText = c.magnification;
        EXPECT_EQ(testing::ErrorOf([&] { ConvertAndWrite(); }), c.error) << c.resolution;
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }
}

TEST_F(ConversionJobTest, MagnificationChangesTheRasterButNotTheResolutionValues) {
    request.magnificationText = "1095";
    context.SetGlyph(-45, 'A', FakeGlyph::FromRows({"#"}, 0, 1, 1));
    const testing::WrittenConversion outcome = ConvertAndWrite();
    EXPECT_EQ(outcome.parameters.RenderHeight, 45);
    EXPECT_EQ(outcome.parameters.MagnifiedDpi, 328);
    const testing::GfFile gf = testing::ParseGfFile(testing::ReadFile(outcome.gfPath));
    EXPECT_EQ(gf.post.hppp, 272046);
    EXPECT_EQ(gf.post.ds, 10485760);
}

// What the front ends do with the outcome: the tools start on the files written, at the
// resolution the conversion made them for.
TEST_F(ConversionJobTest, TheOutcomeHandsTheFilesToTheTexToolsAsTheSettingsAsk) {
    Settings settings;
    settings.CallGFtoPK = true;
    settings.CallPLtoTF = true;
    settings.PKpath = dir.Path().string() + "/pk/";
    std::filesystem::create_directory(dir.Path() / "pk");
    settings.TFMpath = "tfm/";
    const testing::WrittenConversion outcome = ConvertAndWrite();
    testing::RecordingMessages launchMessages;
    LaunchTexTools(outcome.parameters.BaseName, outcome.parameters.MagnifiedDpi, settings, dir.Path().string(), starter,
                   launchMessages);
    ASSERT_EQ(starter.calls.size(), 2u);
    EXPECT_EQ(starter.calls[0].command.program, "gftopk");
    EXPECT_EQ(starter.calls[0].command.arguments,
              (std::vector<std::string>{"./Sample F.gf", dir.Path().string() + "/pk/dpi300/Sample F.pk"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "pk" / "dpi300"));
    EXPECT_EQ(starter.calls[1].command.arguments, (std::vector<std::string>{"./Sample F.pl", "tfm/Sample F.tfm"}));
    EXPECT_EQ(starter.calls[0].workingDirectory, dir.Path().string());
}

}  // namespace
}  // namespace rastrum
