// How codes find their glyphs: code page 1252 (or a symbol map) by default, glyph names under an
// encoding; and a later face of a collection handed over as its first.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "raster/face_codes.h"
#include "raster/sfnt_directory.h"
#include "support/installed_faces.h"
#include "support/temp_dir.h"
#include "support/test_fonts.h"

namespace rastrum {
namespace {

class OpenFace {
public:
    explicit OpenFace(const std::string& file) {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
    }
    ~OpenFace() {
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FT_Face Face() const { return face_; }
    std::uint32_t Glyph(char32_t c) const { return UnicodeGlyph(face_, c); }
    std::uint32_t Named(std::string name) const { return FT_Get_Name_Index(face_, name.data()); }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

TEST(FaceCodes, AnEncodingFindsGlyphsByTheFacesNamesThenByUnicodeThenBySequence) {
    const std::optional<std::string> serif = testing::InstalledFaceFile("DejaVu Serif");
    if (!serif) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
    const OpenFace face(*serif);
    ASSERT_TRUE(face.Face());
    Encoding encoding;
    encoding.name = "Test";
    encoding.table[1] = {"Lslash", {}};  // the face's own name, no reading needed
    encoding.table[2] = {"mylslash", {U"\u0141"}};  // no such name in the face: its reading
    encoding.table[3] = {"Delta", {U"\U0010FFFD", U"\u0394"}};  // the first reading the face has
    encoding.table[4] = {"nosuchglyph", {}};
    encoding.table[5] = {"Germandbls", {U"SS"}};  // built from the sequence's glyphs
    encoding.table[6] = {"nosuchglyph2", {U"\U0010FFFD"}};
    encoding.table[7] = {"cwm", {U"\u200C"}};  // the compound-word mark: no glyph, yet not missing
    encoding.table[8] = {"S_nosuch", {U"S\U0010FFFD"}};  // a sequence the face cannot draw
    encoding.table[9] = {"Scaron", {U"SS"}};  // the face's own glyph wins over a sequence
    // Variants: a glyph list reads each as its plain letter (the suffix left off), yet the face
    // has a glyph of that very name, which is the one asked for.
    GlyphNameList letters;
    letters.AddList("g;0067\nq;0071\n");
    for (const char* variant : {"g.alt", "q.smcp"}) {
        const std::uint8_t slot = static_cast<std::uint8_t>(variant[0]);
        encoding.table[slot] = {variant, letters.Readings(variant)};
        ASSERT_EQ(encoding.table[slot].Unicode(), char32_t(variant[0])) << variant;
        ASSERT_NE(face.Named(variant), 0u) << variant;
        ASSERT_NE(face.Named(variant), face.Glyph(char32_t(variant[0]))) << variant;
    }
    const FaceCodes codes = LookUpCodes(face.Face(), &encoding);
    EXPECT_EQ(codes.glyphs['g'], face.Named("g.alt"));
    EXPECT_EQ(codes.glyphs['q'], face.Named("q.smcp"));
    EXPECT_EQ(codes.charSet, kAnsiCharSet);
    EXPECT_EQ(codes.glyphs[0], 0u);
    EXPECT_EQ(codes.glyphs[1], face.Glyph(0x141));
    EXPECT_EQ(codes.glyphs[2], face.Glyph(0x141));
    EXPECT_NE(codes.glyphs[3], 0u);
    EXPECT_EQ(codes.glyphs[4], 0u);
    EXPECT_EQ(codes.glyphs[5], face.Glyph('S'));
    EXPECT_EQ(codes.sequences[5], (std::vector<std::uint32_t>{face.Glyph('S'), face.Glyph('S')}));
    EXPECT_EQ(codes.glyphs[7], 0u);
    EXPECT_EQ(codes.glyphs[8], 0u);
    EXPECT_EQ(codes.glyphs[9], face.Glyph(0x160));
    for (const int slot : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_TRUE(codes.sequences[slot].empty()) << slot;
    EXPECT_EQ(EmptySlots(encoding, codes.glyphs), (std::vector<std::uint8_t>{4, 6, 8}));

    // Code page 1252, as always: the euro sign at 0x80, nothing at the undefined 0x81.
    const Encoding ansiEncoding = AnsiEncoding();
    for (const Encoding* ansi : {static_cast<const Encoding*>(nullptr), &ansiEncoding}) {
        const FaceCodes cp1252 = LookUpCodes(face.Face(), ansi);
        EXPECT_EQ(cp1252.glyphs[0x80], face.Glyph(0x20AC));
        EXPECT_EQ(cp1252.glyphs[0x81], 0u);
        EXPECT_EQ(cp1252.glyphs['A'], face.Glyph('A'));
    }
}

TEST(FaceCodes, ASymbolFaceKeepsItsCodesUnderCodePage1252) {
    const OpenFace face(testing::TestFont("RastrumTestSymbol.ttf"));
    ASSERT_TRUE(face.Face());
    const FaceCodes codes = LookUpCodes(face.Face(), nullptr);
    EXPECT_EQ(codes.charSet, kSymbolCharSet);
    EXPECT_EQ(codes.glyphs['A'], FT_Get_Char_Index(face.Face(), kSymbolBase + 'A'));
}

TEST(CollectionFaces, ALaterFaceIsHandedOverInTheFirstPlace) {
    testing::TempDir dir;
    // 'ttcf', version 1.0, three faces at 0x100, 0x200, 0x300, then filler.
    std::string collection = std::string("ttcf") + std::string("\0\1\0\0", 4) + std::string("\0\0\0\3", 4) +
                             std::string("\0\0\1\0\0\0\2\0\0\0\3\0", 12) + std::string(64, 'x');
    std::ofstream(dir.File("c.ttc"), std::ios::binary) << collection;
    std::string expected = collection;
    expected.replace(12, 4, std::string("\0\0\3\0", 4));
    expected.replace(20, 4, std::string("\0\0\1\0", 4));
    EXPECT_EQ(CollectionWithFaceFirst(dir.File("c.ttc"), 2), expected);
    EXPECT_EQ(CollectionWithFaceFirst(dir.File("c.ttc"), 3), std::nullopt);  // no such face
    std::ofstream(dir.File("single.ttf"), std::ios::binary) << std::string("\0\1\0\0", 4) + std::string(64, 'x');
    EXPECT_EQ(CollectionWithFaceFirst(dir.File("single.ttf"), 1), std::nullopt);
    EXPECT_EQ(CollectionWithFaceFirst(dir.File("missing.ttc"), 1), std::nullopt);
}


// Big-endian bytes of `value`, `count` of them.
std::string BigEndian(std::uint32_t value, int count) {
    std::string bytes;
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
    return bytes;
}

// A table directory at `offset` of one table 'head' at `tableOffset`, `length` bytes long.
std::string HeadDirectory(std::uint32_t tableOffset, std::uint32_t length) {
    return BigEndian(0x00010000, 4) + BigEndian(1, 2) + std::string(6, '\0') + "head" + BigEndian(0, 4) +
           BigEndian(tableOffset, 4) + BigEndian(length, 4);
}

// A face's 'head' table is found through its own directory, in a collection too; a face, table or
// file that is not there, or a table that reaches past the file's end, gives nothing.
TEST(SfntTables, AFaceTableIsReadThroughItsOwnDirectory) {
    testing::TempDir dir;
    // Single face: directory at 0 (28 bytes), 'head' at 28.
    std::ofstream(dir.File("single.ttf"), std::ios::binary) << HeadDirectory(28, 4) + "ABCD";
    std::ofstream(dir.File("cut.ttf"), std::ios::binary) << HeadDirectory(28, 8) + "ABCD";
    // Collection of two faces: header (20 bytes), directories at 20 and 48, tables at 76 and 80.
    std::ofstream(dir.File("c.ttc"), std::ios::binary)
        << std::string("ttcf") + BigEndian(0x00010000, 4) + BigEndian(2, 4) + BigEndian(20, 4) + BigEndian(48, 4) +
               HeadDirectory(76, 4) + HeadDirectory(80, 4) + "firsecon";
    std::ofstream(dir.File("other.bin"), std::ios::binary) << std::string(64, 'x');
    const struct {
        const char* file;
        int face;
        std::uint32_t tag;
        std::optional<std::string> table;
    } cases[] = {
        {"single.ttf", 0, 0x68656164, "ABCD"},
        {"single.ttf", 1, 0x68656164, std::nullopt},
        {"single.ttf", 0, 0x6E616D65, std::nullopt},  // no 'name' table
        {"cut.ttf", 0, 0x68656164, std::nullopt},
        {"c.ttc", 0, 0x68656164, "firs"},
        {"c.ttc", 1, 0x68656164, "econ"},
        {"c.ttc", 0x10001, 0x68656164, "econ"},  // a named instance of face 1
        {"c.ttc", 2, 0x68656164, std::nullopt},
        {"other.bin", 0, 0x68656164, std::nullopt},
        {"missing.ttf", 0, 0x68656164, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SfntTable(dir.File(c.file), c.face, c.tag), c.table) << c.file << " face " << c.face << " tag " << c.tag;
}

}  // namespace
}  // namespace rastrum
