// What the engine hands back: the GF file's bytes and the PL file's text, which the TeX tools
// read, the checksum both declare, and the values a front end goes on with; no file is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/conversion_job.h"
#include "raster/freetype_rasterizer.h"
#include "support/fake_rasterizer.h"
#include "support/gf_decoder.h"
#include "support/recording_sinks.h"
#include "support/temp_dir.h"
#include "support/test_fonts.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

// Box's 'A' and 'B' by name, two slots of glyphs the face does not have, 'M' beyond the
// bitmap bound at 72 pt and 2400 dpi.
std::shared_ptr<const Encoding> TestEncoding() {
    auto encoding = std::make_shared<Encoding>();
    encoding->name = "TestEnc";
    encoding->table['A'] = {"A", {U"A"}};
    encoding->table['B'] = {"B", {U"B"}};
    encoding->table['M'] = {"M", {U"M"}};
    // No text to look up, only a glyph name, whereas the next slot has a character that the face
    // lacks; both must end up in the list of empty slots.
    encoding->table[0x80] = {"nosuchglyph", {}};
    encoding->table[0x81] = {"nosuchglyph2", {U"\U0010FFFD"}};
    return encoding;
}

// One conversion and what it must give: `checksum` goes into the request and must come back from
// the outcome and from the GF, PK and TFM files, and `tooLarge` holds the codes left out for their
// size.
struct Case {
    const char* name;
    int pointSize;
    std::int16_t dpi;
    const char* magnification;
    std::uint32_t checksum;
    // The resolution times magnification / 1000, without the fraction: 300 x 1095 / 1000 = 328.5
    // is expected as 328.
    std::int16_t magnifiedDpi;
    std::vector<int> tooLarge;
};

TEST(ConversionOutcome, HoldsFilesTheTexToolsReadAndTheValuesOfTheFont) {
    const Case cases[] = {
        {"plain", 10, 600, "1000", 0, 600, {}},
        {"magnified, with a checksum", 10, 300, "1095", 0x89ABCDEF, 328, {}},
        {"a glyph beyond the bound", 72, 2400, "1000", 0x01020304, 2400, {'M'}},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());  // a file written by mistake would land here
        FreeTypeRasterizer rasterizer;
        testing::RecordingMessages messages;
        NullProgressSink progress;
        const testing::FixedClock clock;
        ConversionEngine engine(rasterizer, messages, progress, clock);
        ConversionRequest request;
        request.font = {"Rastrum Test Box", "", c.pointSize, testing::TestFont("RastrumTestBox.ttf"), 0, TestEncoding()};
        request.fileNameText = "box";
        request.magnificationText = c.magnification;
        request.resolution = {c.dpi, c.dpi};
        request.checksum = c.checksum;
        const ConversionOutcome outcome = engine.Convert(request);
        // Set back before the ASSERT below, which returns from the test when it fails and would
        // leave later tests running in this case's directory.
        std::filesystem::current_path(before);
        ASSERT_TRUE(outcome.finished) << c.name;
        // Has to be checked before the test itself writes box.gf and box.pl into the same
        // directory.
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.name << ": the engine wrote a file";

        EXPECT_EQ(outcome.parameters.BaseName, "box") << c.name;
        EXPECT_EQ(outcome.parameters.MagnifiedDpi, c.magnifiedDpi) << c.name;
        // The design size carries 20 fractional bits: 10 pt gives 10 x 1048576 = 10485760.
        EXPECT_EQ(outcome.parameters.DesignSize, c.pointSize << 20) << c.name;
        EXPECT_EQ(outcome.checksum, c.checksum) << c.name;
        // Slots that the encoding leaves unset are not counted, only those that ask for a glyph in
        // vain.
        EXPECT_EQ(outcome.emptySlots, (std::vector<std::uint8_t>{0x80, 0x81})) << c.name;
        const std::string emptySlots =
            "The face has no glyph for 2 slots of the encoding TestEnc, which stay empty: 0x80 nosuchglyph, 0x81 nosuchglyph2";
        // Looks through all the messages, so others shown in the same conversion do not matter.
        EXPECT_TRUE(std::ranges::any_of(messages.shown, [&](const Message& shown) { return shown.text == emptySlots; }))
            << c.name << ": no message \"" << emptySlots << "\"";
        EXPECT_EQ(outcome.tooLargeCodes, c.tooLarge) << c.name;

        const testing::GfFile gf = testing::ParseGfFile(std::string(outcome.gf.begin(), outcome.gf.end()));
        // Compared unsigned, as 0x89ABCDEF has its top bit set and would be negative as a signed
        // 32-bit value.
        EXPECT_EQ(static_cast<std::uint32_t>(gf.post.cs), c.checksum) << c.name;
        EXPECT_EQ(gf.post.ds, outcome.parameters.DesignSize) << c.name;
        // 'A', 'B' and 'M' have locators, the empty slots none; where 'M' is too large, two
        // remain.
        EXPECT_EQ(gf.charLocs.size(), c.tooLarge.empty() ? 3u : 2u) << c.name;
        const std::string gfPath = dir.File("box.gf"), plPath = dir.File("box.pl");
        testing::WriteFile(gfPath, std::string(outcome.gf.begin(), outcome.gf.end()));
        testing::WriteFile(plPath, outcome.pl);
        testing::ExpectGfTypeAccepts(gfPath);
        testing::ExpectPacksToPk(gfPath, dir.File("box.pk"));
        EXPECT_EQ(testing::PkChecksum(dir.File("box.pk")), c.checksum) << c.name;
        testing::ExpectCompilesToTfm(plPath, dir.File("box.tfm"));
        // PLtoTF computes a checksum of its own when the PL file declares none, so the case with 0
        // also shows that a zero is written out.
        EXPECT_EQ(testing::TfmChecksum(dir.File("box.tfm")), c.checksum) << c.name;
    }
}

}  // namespace
}  // namespace rastrum
