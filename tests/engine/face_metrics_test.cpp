// Whole conversions of real faces through FreeType: the PL file's values against the face's own
// design, which does not depend on the device; and sizes whose glyphs are large.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "engine/conversion_job.h"
#include "raster/freetype_rasterizer.h"
#include "support/fake_rasterizer.h"
#include "support/gf_decoder.h"
#include "support/installed_faces.h"
#include "support/recording_sinks.h"
#include "support/written_conversion.h"
#include "support/temp_dir.h"
#include "support/test_fonts.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"

namespace rastrum {
namespace {

using testing::TestFont;

// The value of `property` in the character entry of `code`: 0 where the entry leaves it out,
// NaN where there is no such character.
double CharacterValue(const std::string& pl, int code, const std::string& property) {
    static const char* const kHex = "0123456789ABCDEF";
    const std::string start = std::string("(CHARACTER H ") + kHex[code / 16] + kHex[code % 16] + "\r\n";
    const auto from = pl.find(start);
    if (from == std::string::npos) return std::nan("");
    const auto end = pl.find("\r\n   )\r\n", from);
    const auto at = pl.find("(" + property + " R ", from);
    if (at == std::string::npos || at > end) return 0.0;
    return std::strtod(pl.c_str() + at + property.size() + 4, nullptr);
}

double FontDimen(const std::string& pl, const std::string& name) {
    const auto at = pl.find("(" + name + " R ");
    return at == std::string::npos ? std::nan("") : std::strtod(pl.c_str() + at + name.size() + 4, nullptr);
}

struct Conversion {
    std::string pl;
    std::string gfPath;
    std::vector<Message> messages;
};

// Converts `file` with the FreeType rasterizer into `dir`, as `name`.
Conversion Convert(const testing::TempDir& dir, const std::string& file, int pointSize, DeviceResolution resolution,
                   const std::string& name) {
    FreeTypeRasterizer rasterizer;
    testing::RecordingMessages messages;
    testing::RecordingProgress progress;
    testing::FixedClock clock;
    ConversionEngine engine(rasterizer, messages, progress, clock);
    ConversionRequest request;
    request.font = SelectedFont{"Face", "", pointSize, file, 0};
    request.fileNameText = name;
    request.resolution = resolution;
    const testing::WrittenConversion outcome = testing::ConvertAndWrite(engine, request, dir.Path().string());
    EXPECT_TRUE(outcome.finished);
    return {testing::ReadFile(outcome.plPath), outcome.gfPath, messages.shown};
}

std::optional<std::string> Face(const std::string& family, const std::string& style) {
    if (family.ends_with(".ttf")) return TestFont(family);
    return testing::InstalledFaceFile(family, style);
}

// Within a pixel of the metrics pass's cell (E pixels for a cell of F em), and the PL file's
// six decimals.
TEST(FaceMetrics, PlValuesAreTheFacesDesign) {
    const struct {
        const char* face;
        const char* style;
        const char* what;
        int code;  // -1: a font parameter
        const char* property;
        double design;  // in ems
        double pixel;  // F / E
    } cases[] = {
        {"DejaVu Serif", "", "the space", -1, "SPACE", 651.0 / 2048, 2384.0 / 2048 / 2048},
        {"DejaVu Serif", "", "the x-height, from 'x'", -1, "XHEIGHT", 1063.0 / 2048, 2384.0 / 2048 / 2048},
        {"DejaVu Serif", "", "'f' overhangs its advance", 'f', "CHARIC", (881.0 - 758) / 2048, 2384.0 / 2048 / 2048},
        {"DejaVu Serif", "", "'l' does not", 'l', "CHARIC", 0, 0},
        {"DejaVu Serif", "", "the width of 'A'", 'A', "CHARWD", 1479.0 / 2048, 2384.0 / 2048 / 2048},
        {"DejaVu Serif", "Italic", "an italic 'f'", 'f', "CHARIC", (1061.0 - 758) / 2048, 2384.0 / 2048 / 2048},
        {"DejaVu Serif", "Italic", "an italic 'A' that stays within its advance", 'A', "CHARIC", 0, 0},
        {"RastrumTestBox.ttf", "", "the space", -1, "SPACE", 0.25, 1.2 / 1000},
        {"RastrumTestBox.ttf", "", "the x-height, from sxHeight: no 'x'", -1, "XHEIGHT", 0.45, 0},
        {"RastrumTestBox.ttf", "", "'V' overhangs its advance by 100 units", 'V', "CHARIC", 0.1, 1.2 / 1000},
        {"RastrumTestBox.ttf", "", "upright 'A' has none", 'A', "CHARIC", 0, 0},
        {"RastrumTestBox.ttf", "", "the width of 'A'", 'A', "CHARWD", 0.6, 1.2 / 1000},
        {"RastrumTestSlant.ttf", "", "a sloped face's upright rectangle has none", 'A', "CHARIC", 0, 0},
    };
    testing::TempDir dir;
    std::map<std::string, std::string> converted;  // face file -> PL text
    std::set<std::string> missing;  // the faces whose cases are left out: the test ends skipped
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + c.style + ": " + c.what);
        const std::optional<std::string> file = Face(c.face, c.style);
        if (!file) {
            missing.insert(testing::MissingFaceReason(c.face, c.style));
            continue;
        }
        if (!converted.contains(*file)) {
            const std::string name = "f" + std::to_string(converted.size());
            const Conversion conversion = Convert(dir, *file, 10, {600, 600}, name);
            converted[*file] = conversion.pl;
            testing::ExpectCompilesToTfm(dir.File(name + ".pl"), dir.File(name + ".tfm"));
            testing::ExpectGfTypeAccepts(conversion.gfPath);
        }
        const std::string& pl = converted[*file];
        const double value = c.code < 0 ? FontDimen(pl, c.property) : CharacterValue(pl, c.code, c.property);
        EXPECT_NEAR(value, c.design, c.pixel + 0.5e-6);
    }
    std::string reasons;
    for (const std::string& reason : missing) reasons += (reasons.empty() ? "" : "; ") + reason;
    if (!missing.empty()) GTEST_SKIP() << "the other cases were checked; " << reasons;
}

// TFM metrics do not depend on the device: a device of 360 x 180 dpi gives the PL file of one of
// 360 x 360, widths, kerns and font parameters alike.
TEST(FaceMetrics, AnUnequalDeviceGivesTheSamePlFile) {
    const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif");
    std::vector<std::string> faces = {TestFont("RastrumTestBox.ttf")};
    if (serif) faces.push_back(*serif);
    for (const std::string& face : faces) {
        testing::TempDir dir;
        const Conversion unequal = Convert(dir, face, 10, {360, 180}, "unequal");
        const Conversion square = Convert(dir, face, 10, {360, 360}, "square");
        EXPECT_NE(unequal.pl.find("(KRN "), std::string::npos) << face;
        EXPECT_PRED_FORMAT2(testing::SameBytes, unequal.pl, square.pl) << face;
        testing::ExpectCompilesToTfm(dir.File("unequal.pl"), dir.File("unequal.tfm"));
        testing::ExpectCompilesToTfm(dir.File("square.pl"), dir.File("square.tfm"));
        testing::ExpectGfTypeAccepts(unequal.gfPath);
        testing::ExpectGfTypeAccepts(square.gfPath);
        // The bitmaps are what stretches: as wide as at 360 dpi, half as high.
        const testing::GfFile gf = testing::ParseGfFile(testing::ReadFile(unequal.gfPath));
        const testing::GfFile reference = testing::ParseGfFile(testing::ReadFile(square.gfPath));
        EXPECT_EQ(gf.post.hppp, reference.post.hppp);
        EXPECT_NEAR(gf.post.vppp * 2, reference.post.vppp, 2);
        EXPECT_NEAR(gf.post.maxM - gf.post.minM, reference.post.maxM - reference.post.minM, 2) << face;
        EXPECT_NEAR((gf.post.maxN - gf.post.minN) * 2, reference.post.maxN - reference.post.minN, 4) << face;
    }
    if (!serif) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
}

// Sizes whose glyphs are large (what dvipng asks for when it oversamples a 600 dpi page) keep
// every glyph of the face, and the TeX tools read the files.
TEST(FaceMetrics, LargeSizesConvertEveryGlyph) {
    const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif");
    if (!serif) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
    testing::TempDir dir;
    const Conversion small = Convert(dir, *serif, 10, {600, 600}, "small");
    const std::size_t glyphs = testing::ParseGfFile(testing::ReadFile(small.gfPath)).chars.size();
    ASSERT_GT(glyphs, 200u);
    testing::ExpectGfTypeAccepts(small.gfPath);
    testing::ExpectCompilesToTfm(dir.File("small.pl"), dir.File("small.tfm"));
    const struct {
        int pointSize;
        std::int16_t dpi;
    } cases[] = {{10, 2400}, {30, 1200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pointSize) + " pt at " + std::to_string(c.dpi) + " dpi");
        const Conversion large = Convert(dir, *serif, c.pointSize, {c.dpi, c.dpi}, "large");
        for (const Message& message : large.messages) ADD_FAILURE() << message.text;  // none too large
        EXPECT_EQ(testing::ParseGfFile(testing::ReadFile(large.gfPath)).chars.size(), glyphs);
        testing::ExpectGfTypeAccepts(large.gfPath);
        testing::ExpectPacksToPk(large.gfPath, dir.File("large.pk"));
        testing::ExpectCompilesToTfm(dir.File("large.pl"), dir.File("large.tfm"));
    }
}

}  // namespace
}  // namespace rastrum
