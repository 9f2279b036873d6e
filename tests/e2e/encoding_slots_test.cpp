// The glyph in each slot of a T1 font is the one ec.enc names: each slot's bitmap, read back from
// the GF file, against FreeType's own rendering of the character ec.enc's comments give that slot.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "support/ec_enc.h"
#include "support/gf_decoder.h"
#include "support/installed_faces.h"
#include "support/listing.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

constexpr int kPointSize = 10;
constexpr int kDpi = 600;

using Pixels = std::vector<std::vector<bool>>;

// The black pixels within their own bounds: glyphs compared whatever the box around them.
Pixels Trimmed(const Pixels& rows) {
    // A negative top means no black pixel yet; left starts beyond the columns so that the first
    // std::min replaces it.
    int top = -1, bottom = -1, left = 1 << 30, right = -1;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x]) {
                if (top < 0) top = y;
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    Pixels trimmed;
    // Without ink top stays -1 and the result is empty, which the test reads as a blank glyph. The
    // end is exclusive: ink in columns 2 to 4 copies begin() + 2 up to begin() + 5. Rows must
    // share one width, since the bounds span them all.
    for (int y = top; top >= 0 && y <= bottom; ++y) trimmed.emplace_back(rows[y].begin() + left, rows[y].begin() + right + 1);
    return trimmed;
}

class FreeTypeGlyphs {
public:
    FreeTypeGlyphs(const std::string& file, long double emPixels) {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
        // The zeroed resolutions make FreeType take the sizes as pixels in 1/64 units: an em of 83
        // becomes 5312.
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
        request.width = request.height = static_cast<FT_Long>(std::lround(emPixels * 64));
        if (face_) FT_Request_Size(face_, &request);
    }
    ~FreeTypeGlyphs() {
        // The face goes first, because closing the library also destroys the faces it still holds.
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // The hinted monochrome rendering of `character`; nothing when the face lacks it.
    std::optional<Pixels> Render(char32_t character) {
        // Index 0 is FreeType's answer for a character the face doesn't map; a face that failed to
        // open takes the same way out.
        const FT_UInt glyph = face_ ? FT_Get_Char_Index(face_, character) : 0;
        if (glyph == 0 || FT_Load_Glyph(face_, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT) != 0 ||
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) != 0)
            return std::nullopt;
        // The bitmap belongs to the face's glyph slot and the next load replaces it, so the pixels
        // are copied out.
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        Pixels rows(bitmap.rows, std::vector<bool>(bitmap.width));
        // Pixels are packed eight to a byte, highest bit first, and pitch is the byte step between
        // rows: x = 10 is byte 1 shifted right by 5.
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x)
                rows[y][x] = (bitmap.buffer[y * bitmap.pitch + x / 8] >> (7 - x % 8)) & 1;
        return Trimmed(rows);
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

TEST(EncodingSlots, EveryT1SlotOfDejaVuSerifHoldsTheGlyphEcEncNames) {
    const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif");
    if (!serif) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
    testing::TempDir dir;
    const testing::ToolRun convert = testing::RunTool(
        RASTRUM_CLI, {"convert", *serif, "--encoding", "T1", "--size", std::to_string(kPointSize), "--dpi",
                      std::to_string(kDpi), "--name", "dvst1"},
        dir.Path().string());
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;
    testing::ExpectGfTypeAccepts(dir.File("dvst1.gf"));
    testing::ExpectPacksToPk(dir.File("dvst1.gf"), dir.File("dvst1.pk"));
    testing::ExpectCompilesToTfm(dir.File("dvst1.pl"), dir.File("dvst1.tfm"));

    std::map<int, Pixels> slots;
    for (const testing::GfCharBlock& block : testing::ParseGfFile(testing::ReadFile(dir.File("dvst1.gf"))).chars)
        slots[block.c] = Trimmed(testing::DecodePaintCommands(block.paint, block.maxM - block.minM, block.maxN - block.minN).rows);

    const std::map<int, char32_t> characters = testing::CharactersOfEcEnc();
    ASSERT_EQ(characters.size(), 254u);  // all but perthousandzero and Germandbls
    // 10 * 600 / 72.27 is about 83.02, so the em is 83 whole pixels.
    FreeTypeGlyphs freetype(*serif, std::rint(kPointSize * kDpi / 72.27L));
    int right = 0, blank = 0;
    std::vector<int> wrong, missing;
    for (const auto& [slot, character] : characters) {
        const std::optional<Pixels> expected = freetype.Render(character);
        const auto made = slots.find(slot);
        if (!expected) {
            if (made != slots.end()) wrong.push_back(slot);  // a glyph where the face has none
            else missing.push_back(slot);
        } else if (expected->empty()) {
            // A glyph without ink makes no character, or an empty one (the compound-word mark).
            if (made == slots.end() || made->second.empty()) ++blank;
            else wrong.push_back(slot);
        } else if (made != slots.end() && made->second == *expected) {
            ++right;
        } else {
            // Reached when the face has ink for the character but the slot is absent from the GF
            // file or its shape differs.
            wrong.push_back(slot);
        }
    }
    std::cout << "DejaVu Serif in T1: " << right << " slots hold the right glyph, " << blank
              << " hold the right empty glyph, " << missing.size() << " the face lacks, " << wrong.size() << " wrong\n";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " slots differ, the first " << (wrong.empty() ? 0 : wrong.front());
    // Each character lands in exactly one of the four tallies, so the sum reaches 254 only when
    // none is wrong; characters the face lacks don't fail the test.
    EXPECT_EQ(right + blank + static_cast<int>(missing.size()), 254);
}

}  // namespace
}  // namespace rastrum
