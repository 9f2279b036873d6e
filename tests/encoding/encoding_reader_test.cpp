// Encoding vectors, their glyph names and their LIGKERN comments, read from text.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "encoding/encoding_reader.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

// A list in the glyph lists' own format: alternatives after commas, sequences with blanks.
const char* const kGlyphList =
    "# name;readings\n"
    "A;0041\n"
    "hyphen;002D\n"
    "endash;2013\n"
    "f;0066\n"
    "i;0069\n"
    "fi;FB01\n"
    "Delta;2206,0394\n"
    "Germandbls;0053 0053\n"
    "broken;XYZ\n";

GlyphNameList TestGlyphs() {
    GlyphNameList list;
    list.AddList(kGlyphList);
    list.AddList("A;0391\nLslash;0141\n");  // the first list that has a name wins
    return list;
}

// An encoding vector of the given names, /.notdef for the rest of 256, with `comments` first.
std::string Vector(const std::vector<std::string>& names, const std::string& comments = "", std::size_t count = 256) {
    std::string text = comments + "/TestEncoding [ % the slots\n";
    for (std::size_t slot = 0; slot < count; ++slot) text += "/" + (slot < names.size() ? names[slot] : ".notdef") + "\n";
    return text + "] def\n";
}

Encoding Parse(const std::string& text) { return ParseEncodingVector(text, "test.enc", TestGlyphs()); }

TEST(GlyphNames, AreReadThroughTheListsAndTheAdobeNamingRules) {
    const GlyphNameList glyphs = TestGlyphs();
    // The order of the readings matters: commas in a list separate alternatives (Delta has two),
    // while blanks join characters into one reading (Germandbls is "SS"). A uni name is cut into
    // groups of four digits, so uni00410042 gives 0041 and 0042, "AB". A suffix after a dot is
    // dropped, and parts joined by an underscore are read one by one, so f_i is the two letters
    // and not U+FB01.
    const struct {
        const char* name;
        GlyphReadings readings;
    } cases[] = {
        {"A", {U"A"}},
        {"Delta", {U"\u2206", U"\u0394"}},
        {"Germandbls", {U"SS"}},
        {"Lslash", {U"\u0141"}},
        {"uni0141", {U"\u0141"}},
        {"uni00410042", {U"AB"}},
        {"u1D400", {U"\U0001D400"}},
        {"hyphen.alt", {U"-"}},
        {"f_i", {U"fi"}},
        {"uni00e9", {}},  // lowercase digits are no uni name
        {"uniD800", {}},  // a surrogate is no character
        {"u12", {}},
        {"broken", {}},
        {"nosuchglyph", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(glyphs.Readings(c.name), c.readings) << c.name;
}

TEST(EncodingVector, GivesEachSlotItsNameAndUnicode) {
    std::vector<std::string> names(256, ".notdef");
    names[0x2D] = "hyphen";
    names[0x7F] = "hyphen";
    names[0x41] = "A";
    names[0x44] = "Delta";
    names[0x50] = "private";
    std::string text = Vector(names);
    text.replace(text.find("/A\n"), 3, "/A/Delta");  // names need no blanks between them
    // Takes out the old Delta of slot 0x44, so the vector still has 256 entries after the one
    // added above. The search passes over the new Delta because a slash follows it, not a line
    // end. Delta is now in slot 0x42, the two entries after it move up by one, and from 0x45 on
    // each name is back in its own slot, which leaves "private" at 0x50.
    text.erase(text.find("/Delta\n"), 7);
    const Encoding encoding = Parse(text);
    EXPECT_EQ(encoding.name, "TestEncoding");
    EXPECT_FALSE(encoding.codePage);
    EXPECT_EQ(encoding.table[0x41].Unicode(), U'A');
    EXPECT_EQ(encoding.table[0x42].glyphName, "Delta");
    // Of Delta's two readings, the first in the list is the slot's character.
    EXPECT_EQ(encoding.table[0x42].Unicode(), U'\u2206');
    EXPECT_EQ(encoding.table[0x50].glyphName, "private");  // a name no list knows keeps its slot
    EXPECT_EQ(encoding.table[0x50].Unicode(), std::nullopt);
    EXPECT_EQ(encoding.table[0].glyphName, "");  // .notdef: an empty slot
    EXPECT_EQ(encoding.SlotsOf("hyphen"), (std::vector<int>{0x2D, 0x7F}));
    // The text does have a comment, "% the slots", but none of LIGKERN.
    EXPECT_FALSE(encoding.ligKern.given);
}

TEST(EncodingVector, ReadsTheLigkernComments) {
    // Only the first two lines count, and the blanks before the second do no harm: LIGKERN must be
    // a whole word and the first after the percent sign. The steps of both lines go into one
    // program, sorted by kind but otherwise in the order written.
    const std::string comments =
        "% LIGKERN hyphen hyphen =: endash ; f i |=:|>> fi ;\n"
        "  % LIGKERN || = 32 ; || A =:| Delta ; A {} * ; * {} hyphen ;\n"
        "% LIGKERNS are no LIGKERN comment ; \n"
        "% a comment that mentions LIGKERN later\n";
    const Encoding encoding = Parse(Vector({"A"}, comments));
    const LigKernProgram& program = encoding.ligKern;
    EXPECT_TRUE(program.given);
    EXPECT_EQ(program.ligatures, (std::vector<NamedLigature>{{"hyphen", "hyphen", "endash", LigatureOp::Lig},
                                                              {"f", "i", "fi", LigatureOp::LigKeepBothSkipTwo},
                                                              {"||", "A", "Delta", LigatureOp::LigKeepRight}}));
    // The star stays in the program as written; it isn't replaced here by the names it could stand
    // for.
    EXPECT_EQ(program.removedKerns, (std::vector<NamedKernRemoval>{{"A", "*"}, {"*", "hyphen"}}));
    EXPECT_EQ(program.boundaryChar, 32);
}

TEST(EncodingVector, EveryLigatureOperationHasItsPlName) {
    // The PL name mirrors the operation: a bar before or after =: becomes a slash on the same side
    // of LIG, and each > is carried over. So |=:|>> becomes /LIG/>>.
    const struct {
        const char* op;
        const char* pl;
    } cases[] = {{"=:", "LIG"},     {"|=:", "/LIG"},   {"|=:>", "/LIG>"},   {"=:|", "LIG/"},
                 {"=:|>", "LIG/>"}, {"|=:|", "/LIG/"}, {"|=:|>", "/LIG/>"}, {"|=:|>>", "/LIG/>>"}};
    for (const auto& c : cases) {
        LigKernProgram program;
        // No value means success; otherwise the result is the error text. The program is new for
        // each case, so its first ligature is the step just added, and the assertion stops the
        // test before `at(0)` could throw on an empty list.
        ASSERT_EQ(AddLigKernSteps(std::string("a b ") + c.op + " c ;", program), std::nullopt) << c.op;
        EXPECT_EQ(PlLigatureName(program.ligatures.at(0).op), c.pl);
    }
}

TEST(EncodingVector, WhatIsNoEncodingVectorIsAClearError) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "test.enc: not an encoding vector (it does not begin with /Name [)"},
        {"just some words\n", "test.enc: not an encoding vector (it does not begin with /Name [)"},
        {"/Name /a /b ]", "test.enc: not an encoding vector (it does not begin with /Name [)"},
        {"/Name [ /a /b\n", "test.enc: not an encoding vector (no \"]\" ends it)"},
        {Vector({}, "", 255), "test.enc: the vector holds 255 entries, not 256"},
        {Vector({}, "", 257), "test.enc: the vector holds 257 entries, not 256"},
        {"/Name [\n/a b ]", "test.enc: line 2: \"b\" is not a glyph name (/name)"},
        {Vector({}, "% LIGKERN a b c ;\n"),
         "test.enc: line 1: LIGKERN step \"a b c\" is neither a ligature (A B =: C), a kern removal (A {} B) nor a "
         "boundary character (|| = N)"},
        {Vector({}, "% LIGKERN a b =: c\n"), "test.enc: line 1: LIGKERN step \"a b =: c\" does not end with \" ;\""},
        {Vector({}, "\n% LIGKERN a b =:: c ;\n"),
         "test.enc: line 2: LIGKERN step \"a b =:: c\" has no ligature operation (=:, |=:, |=:>, =:|, =:|>, |=:|, "
         "|=:|> or |=:|>>)"},
        {Vector({}, "% LIGKERN || = 256 ;\n"), "test.enc: line 1: LIGKERN step \"|| = 256\" gives no boundary character 0..255"},
        {Vector({}, "% LIGKERN || || =: a ;\n"), "test.enc: line 1: LIGKERN step \"|| || =: a\" is a ligature of no glyphs"},
        {Vector({}, "% LIGKERN {} {} {} ;\n"), "test.enc: line 1: LIGKERN step \"{} {} {}\" removes a kern of no glyph"},
        {Vector({}, "% LIGKERN ; a {} b ;\n"), "test.enc: line 1: LIGKERN an empty step before \";\""},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> error = testing::ErrorOf([&] { Parse(c.text); });
        EXPECT_EQ(error, "Cannot read the encoding file " + c.error) << c.text.substr(0, 60);
    }
}

// A finder that knows only the files it is given.
class FilesGiven final : public TexFileFinder {
public:
    explicit FilesGiven(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    std::optional<std::string> Find(const std::string& name) override {
        const auto found = files_.find(name);
        if (found == files_.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, std::string> files_;
};

TEST(EncodingNames, AnsiShortNamesPathsAndFoundFiles) {
    testing::TempDir dir;
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the returned path is used.
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name)) << text;
        return dir.File(name);
    };
    FilesGiven finder({{"texglyphlist.txt", write("tex.txt", "cwm;200C\n")},
                       {"glyphlist.txt", write("agl.txt", kGlyphList)},
                       {"ec.enc", write("ec.enc", Vector({"cwm", "A"}))},
                       {"mine.enc", write("mine.enc", Vector({"A"}))}});
    const Encoding ansi = ReadEncoding("ansi", finder);
    EXPECT_TRUE(ansi.codePage);
    EXPECT_EQ(ansi.table[0x80].Unicode(), U'\u20AC');  // the euro sign of code page 1252
    EXPECT_EQ(ansi.table[0x81].Unicode(), std::nullopt);
    // T1 has to ask the finder for ec.enc. Its two slots show that both glyph lists are read: cwm
    // is only in texglyphlist.txt and A only in glyphlist.txt.
    const Encoding t1 = ReadEncoding("T1", finder);
    EXPECT_EQ(t1.table[0].Unicode(), U'\u200C');
    EXPECT_EQ(t1.table[1].Unicode(), U'A');
    EXPECT_EQ(ReadEncoding("mine.enc", finder).table[0].glyphName, "A");
    // The finder doesn't know the full path as a name, so this one must be opened directly.
    EXPECT_EQ(ReadEncoding(dir.File("mine.enc"), finder).table[0].glyphName, "A");

    // T2A is a known short name whose file the finder lacks, so the message gives the file looked
    // for, unlike the next one, for a name that fits no kind.
    EXPECT_EQ(testing::ErrorOf([&] { ReadEncoding("T2A", finder); }),
              "Cannot find the encoding file q-t2a-uni.enc of T2A");
    EXPECT_EQ(testing::ErrorOf([&] { ReadEncoding("nosuch.enc", finder); }),
              "Encoding not found: nosuch.enc (neither ansi, T1, OT1, LY1, TS1, T2A, a path nor a file kpsewhich finds)");
    EXPECT_EQ(testing::ErrorOf([&] { ReadEncoding(dir.File("missing.enc"), finder); }),
              "Cannot read the encoding file " + dir.File("missing.enc") + ": no such file");
    // A directory exists, so it must not be reported as "no such file".
    EXPECT_EQ(testing::ErrorOf([&] { ReadEncoding(dir.Path().string() + "/", finder); }),
              "Cannot read the encoding file " + dir.Path().string() + "/: Is a directory");
    // The vector itself can be found here, so only the glyph lists are lacking; the message names
    // the first of the two.
    FilesGiven noLists({{"mine.enc", dir.File("mine.enc")}});
    EXPECT_EQ(testing::ErrorOf([&] { ReadEncoding("mine.enc", noLists); }),
              "Cannot find the glyph list texglyphlist.txt of the TeX installation");
}

}  // namespace
}  // namespace rastrum
