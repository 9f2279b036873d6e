/*
 * Checks that a FontCatalog turns a family and style into a font file and face index, for the
 * fonts installed on the machine and for fonts in extra folders passed to its constructor. The
 * InstalledFaces tests expect files lying beside DejaVu Serif and skip when a face they need is
 * missing. The ApplicationFonts tests fill a temporary folder with test fonts, one of them
 * rewritten to bear the family name System, and build a catalog over that folder. The last test
 * hands such a catalog to FreeTypeRasterizer and opens a face by name alone.
 */
#include "raster/font_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <strings.h>

#include "raster_test_fonts.h"
#include "support/installed_faces.h"
#include "support/temp_dir.h"

namespace rastrum {

// GoogleTest finds PrintTo by argument-dependent lookup, so these two stand in rastrum itself;
// inside the unnamed namespace below they would not be found and failures would fall back to the
// default printing.
void PrintTo(const FaceLocation& face, std::ostream* out) { *out << face.file << " #" << face.index; }
void PrintTo(const FaceEntry& face, std::ostream* out) {
    *out << face.family << " / " << face.style << ": " << face.file << " #" << face.index;
}

namespace {

using testing::TempDir;
using testing::TestFont;

// Wraps the location in an optional so that it compares directly with what FindFace returns, where
// nullopt stands for no match. The index is 0 because the files expected here are used for their
// first face.
std::optional<FaceLocation> At(const std::string& file) { return FaceLocation{file, 0}; }

// Tests of the installed DejaVu faces: `kDejaVu` is the folder of DejaVu Serif, where its other
// faces lie beside it.
class InstalledFaces : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so no test sees an empty kDejaVu. The
    // trailing slash lets the tests append a bare file name.
    void SetUp() override {
        const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif");
        if (!serif) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
        kDejaVu = std::filesystem::path(*serif).parent_path().string() + "/";
    }
    std::string kDejaVu;
};

TEST_F(InstalledFaces, FindsInstalledFacesByFamilyAndStyle) {
    // The fixture vouches for DejaVu Serif alone; the other faces named in the cases may be absent
    // even where that one is installed.
    if (const auto missing = testing::MissingFaces({{"DejaVu Serif", "Bold"}, {"DejaVu Serif", "Bold Italic"},
                                                    {"DejaVu Serif Condensed", ""}, {"DejaVu Serif Condensed", "Bold"},
                                                    {"DejaVu Sans", ""}}))
        GTEST_SKIP() << *missing;
    const FontCatalog catalog;
    struct Case {
        std::string family;
        std::string style;
        std::optional<FaceLocation> face;
    };
    // The condensed face is reached in two ways, as a style of DejaVu Serif and as a family of its
    // own, and both must end at the same file.
    const Case cases[] = {
        {"DejaVu Serif", "", At(kDejaVu + "DejaVuSerif.ttf")},  // Book, not Condensed or Bold
        {"DejaVu Serif", "Book", At(kDejaVu + "DejaVuSerif.ttf")},
        {"dejavu serif", "BOOK", At(kDejaVu + "DejaVuSerif.ttf")},
        {"DejaVu Serif", "Bold", At(kDejaVu + "DejaVuSerif-Bold.ttf")},
        {"DejaVu Serif", "Bold Italic", At(kDejaVu + "DejaVuSerif-BoldItalic.ttf")},
        {"DejaVu Serif", "Condensed", At(kDejaVu + "DejaVuSerifCondensed.ttf")},
        {"DejaVu Serif Condensed", "", At(kDejaVu + "DejaVuSerifCondensed.ttf")},
        {"DejaVu Serif Condensed", "Bold", At(kDejaVu + "DejaVuSerifCondensed-Bold.ttf")},
        {"DejaVu Sans", "", At(kDejaVu + "DejaVuSans.ttf")},
        {"DejaVu Serif", "Heavy", std::nullopt},
        {"DejaVu", "", std::nullopt},  // families match whole, not by prefix
        {"No Such Family", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(catalog.FindFace(c.family, c.style), c.face) << c.family << " / " << c.style;
}

// A family and style typed in any letter case come back as fontconfig spells them, for the names
// that reach the font files.
TEST_F(InstalledFaces, NamesTheFaceFoundAsFontconfigSpellsIt) {
    if (const auto missing = testing::MissingFaces({{"DejaVu Serif", "Bold"}, {"DejaVu Serif Condensed", "Bold"}}))
        GTEST_SKIP() << *missing;
    const FontCatalog catalog;
    // The last two rows name the same file through different families: the names returned must
    // follow the pair asked for, not one fixed name per file.
    const struct {
        std::string family;
        std::string style;
        FaceEntry face;
    } cases[] = {
        {"dejavu serif", "", {"DejaVu Serif", "Book", kDejaVu + "DejaVuSerif.ttf", 0}},
        {"DEJAVU SERIF", "bold", {"DejaVu Serif", "Bold", kDejaVu + "DejaVuSerif-Bold.ttf", 0}},
        {"dejavu serif condensed", "BOLD", {"DejaVu Serif Condensed", "Bold", kDejaVu + "DejaVuSerifCondensed-Bold.ttf", 0}},
        {"dejavu serif", "condensed bold", {"DejaVu Serif", "Condensed Bold", kDejaVu + "DejaVuSerifCondensed-Bold.ttf", 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(catalog.FindFaceEntry(c.family, c.style), c.face) << c.family << " / " << c.style;
    EXPECT_EQ(catalog.FindFaceEntry("dejavu serif", "heavy"), std::nullopt);
}

TEST_F(InstalledFaces, ListsTrueTypeFacesSorted) {
    const std::vector<FaceEntry> faces = FontCatalog().ListTrueTypeFaces();
    const FaceEntry book{"DejaVu Serif", "Book", kDejaVu + "DejaVuSerif.ttf", 0};
    EXPECT_NE(std::find(faces.begin(), faces.end(), book), faces.end());
    // The order ignores letter case, as strcasecmp does, and covers families alone: faces of one
    // family compare equal, so their styles may come in any order.
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const FaceEntry& a, const FaceEntry& b) {
        return strcasecmp(a.family.c_str(), b.family.c_str()) < 0;
    }));
    for (const FaceEntry& face : faces) EXPECT_NE(face.family, "System");
}

// Copies `font` into `dir` with its family name (name ID 1, Windows platform) replaced by
// `family`, which must not be longer.
void WriteRenamedFont(const std::string& font, const std::string& family, const std::string& file) {
    std::string bytes = testing::ReadFile(font);
    // Reads a big-endian number: bytes 01 02 give 0x0102. The cast to unsigned char keeps a byte
    // of 0x80 or more from being sign-extended over the higher bits.
    auto read = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    auto write16 = [&](std::size_t at, std::uint32_t value) {
        bytes[at] = static_cast<char>(value >> 8);
        bytes[at + 1] = static_cast<char>(value);
    };
    // Zero can mean "not found", since the file's own header lies at offset 0 and no table can
    // start there.
    std::size_t name = 0;
    // The table count is at byte 4 and the 16-byte directory records start at byte 12, each with
    // its table's offset 8 bytes in: record 2 is at 44 and its offset at 52.
    for (std::uint32_t table = 0; table < read(4, 2); ++table)
        if (bytes.compare(12 + 16 * table, 4, "name") == 0) name = read(12 + 16 * table + 8, 4);
    ASSERT_NE(name, 0u);
    const std::size_t strings = name + read(name + 4, 2);
    for (std::uint32_t record = 0; record < read(name + 2, 2); ++record) {
        const std::size_t at = name + 6 + 12 * record;
        // Platform 3 with name ID 1 is the Windows family name. The loop goes on after a match, so
        // the name is replaced in each language that has such a record.
        if (read(at, 2) != 3 || read(at + 6, 2) != 1) continue;
        // The text is rewritten in place, two bytes a character, so "System" needs 12 bytes. A
        // longer name would run into the string stored after it.
        ASSERT_LE(2 * family.size(), read(at + 8, 2));
        write16(at + 8, static_cast<std::uint32_t>(2 * family.size()));
        const std::size_t text = strings + read(at + 10, 2);
        // Each character becomes a 16-bit unit with a zero high byte, 'S' being 00 53, which is
        // right for ASCII names.
        for (std::size_t i = 0; i < family.size(); ++i) write16(text + 2 * i, static_cast<unsigned char>(family[i]));
    }
    testing::WriteFile(file, bytes);
}

class ApplicationFonts : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each gets its own folder, filled before
    // its body runs and holding just these four fonts.
    ApplicationFonts() {
        for (const char* font : {"RastrumTestBox.ttf", "RastrumTestSlant.ttf", "RastrumTestUpright.ttf"})
            std::filesystem::copy_file(TestFont(font), dir_.File(font));
        WriteRenamedFont(TestFont("RastrumTestTiny.ttf"), "System", dir_.File("System.ttf"));
    }

    std::string Copy(const std::string& font) const { return dir_.File(font); }

    TempDir dir_;
};

TEST_F(ApplicationFonts, AreFoundBesideTheInstalledOnes) {
    const FontCatalog catalog({dir_.Path().string()});
    EXPECT_EQ(catalog.FindFace("Rastrum Test Box", ""), At(Copy("RastrumTestBox.ttf")));
    EXPECT_EQ(catalog.FindFace("Rastrum Test Slant", "Italic"), At(Copy("RastrumTestSlant.ttf")));
    EXPECT_EQ(catalog.FindFace("Rastrum Test Slant", ""), At(Copy("RastrumTestSlant.ttf")));  // its only face
    // An upright family asked for Italic gives nothing, whereas the empty style above accepts a
    // family's one slanted face.
    EXPECT_EQ(catalog.FindFace("Rastrum Test Upright", "Italic"), std::nullopt);
    // An if rather than a skip, because the rest of the test does not need the installed face.
    if (const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif")) {
        EXPECT_EQ(catalog.FindFace("DejaVu Serif", ""), At(*serif));
    }
    EXPECT_EQ(FontCatalog().FindFace("Rastrum Test Box", ""), std::nullopt);  // only in its own configuration
}

TEST_F(ApplicationFonts, NeverListAFaceNamedSystem) {
    const FontCatalog catalog({dir_.Path().string()});
    // Without this the loop at the end would prove nothing: the System face has to be in the
    // catalog for its absence from the list to mean anything.
    ASSERT_EQ(catalog.FindFace("System", ""), At(Copy("System.ttf")));  // installed in the catalog
    const std::vector<FaceEntry> faces = catalog.ListTrueTypeFaces();
    const FaceEntry box{"Rastrum Test Box", "Regular", Copy("RastrumTestBox.ttf"), 0};
    const FaceEntry slant{"Rastrum Test Slant", "Italic", Copy("RastrumTestSlant.ttf"), 0};
    EXPECT_NE(std::find(faces.begin(), faces.end(), box), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), slant), faces.end());
    for (const FaceEntry& face : faces) EXPECT_NE(face.family, "System");
}

TEST_F(ApplicationFonts, OpenThroughTheRasterizer) {
    FreeTypeRasterizer rasterizer(std::make_shared<const FontCatalog>(std::vector<std::string>{dir_.Path().string()}));
    SelectedFont font;
    font.faceName = "Rastrum Test Box";
    font.pointSize = 12;  // an em of 100 px at 600 dpi
    std::unique_ptr<RenderContext> context = rasterizer.Open(font, {600, 600});
    GlyphMetrics metrics;
    // Box A is 50 x 70 px at this em: 50 pixels take two 32-bit words, 8 bytes a row, and 70 rows
    // make 560.
    EXPECT_EQ(context->QueryGlyph('A', metrics), 560);
    EXPECT_EQ(context->GetOutlineMetrics().cellUnits, 1200u);
}

}  // namespace
}  // namespace rastrum
