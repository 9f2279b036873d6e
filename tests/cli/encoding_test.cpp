// convert --encoding: a TeX encoding's slots by glyph name, its ligatures on those slots, and
// code page 1252 as before when no encoding (or ansi) is asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/gf_decoder.h"
#include "support/installed_faces.h"
#include "support/ligtable.h"
#include "support/listing.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "with_dejavu_serif.h"

namespace rastrum {
namespace {

using Encodings = testing::WithDejaVuSerif;

testing::ToolRun Cli(const std::vector<std::string>& arguments, const testing::TempDir& dir) {
    return testing::RunTool(RASTRUM_CLI, arguments, dir.Path().string());
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Encodings, T1PutsTheLigaturesOnItsSlotsAndNamesItsEmptySlots) {
    testing::TempDir dir;
    const testing::ToolRun run = Cli({"convert", serif_, "--encoding", "T1", "--name", "dvst1"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(testing::CountOf(run.errors, "of the encoding ECEncoding, which stay empty"), 1u) << run.errors;
    EXPECT_NE(run.errors.find("The face has no glyph for 1 slot of the encoding ECEncoding, which stay empty: "
                              "0x18 perthousandzero\n"),
              std::string::npos)
        << run.errors;
    testing::ExpectGfTypeAccepts(dir.File("dvst1.gf"));
    testing::ExpectPacksToPk(dir.File("dvst1.gf"), dir.File("dvst1.pk"));
    const std::string pl = testing::ExpectCompilesToTfm(dir.File("dvst1.pl"), dir.File("dvst1.tfm"));
    EXPECT_NE(pl.find("(CODINGSCHEME ECENCODING)"), std::string::npos) << pl.substr(0, 300);
    // tftopl's listing of the steps on the T1 slots: -- and --- on the hyphen and the en dash,
    // `` and '' on the quotes, fi and fl on f, and, on the space's slot, no kern (ec.enc removes
    // them).
    for (const char* steps : {"(LABEL O 55)\n   (LIG O 55 O 25)\n", "(LABEL O 25)\n   (LIG O 55 O 26)\n",
                              "(LABEL O 140)\n   (LIG O 140 O 20)\n", "(LABEL O 47)\n   (LIG O 47 O 21)\n",
                              "(LABEL O 54)\n   (LIG O 54 O 22)\n", "(LABEL O 74)\n   (LIG O 74 O 23)\n",
                              "(LABEL O 41)\n   (LIG O 140 O 275)\n", "(LIG C i O 34)\n   (LIG C l O 35)\n"})
        EXPECT_NE(pl.find(steps), std::string::npos) << steps << pl;
    EXPECT_EQ(pl.find("(KRN C 1"), std::string::npos);  // ec.enc removes the kerns of the digits
    // Word spaces are the face's space, though T1 has the visible space in slot 32.
    EXPECT_NEAR(testing::RealAfter(pl, "(FONTDIMEN\n", "(SPACE R "), 651 / 2048.0, 0.001);

    // The face's kerns, found by glyph, sit on the slots: A V as in code page 1252, and the
    // quotes' kerns on T1's slots of them.
    ASSERT_EQ(Cli({"convert", serif_, "--name", "dvsansi", "--pltotf"}, dir).exitCode, 0);
    testing::ExpectGfTypeAccepts(dir.File("dvsansi.gf"));
    const std::string ansi = testing::TfToPl(dir.File("dvsansi.tfm")).output;
    const double kern = testing::RealAfter(ansi, "(LABEL C A)\n", "(KRN C V R ");
    EXPECT_LT(kern, 0);
    EXPECT_EQ(testing::RealAfter(pl, "(LABEL C A)\n", "(KRN C V R "), kern);
    EXPECT_EQ(testing::RealAfter(pl, "(LABEL O 20)\n", "(KRN C A R "),
              testing::RealAfter(ansi, "(LABEL O 223)\n", "(KRN C A R "));
}

// The slots of an encoding file by glyph name, read from the file itself.
std::map<std::string, int> SlotsOfEncodingFile(const std::string& name) {
    std::istringstream text(FileText(testing::Lines(testing::RunTool("kpsewhich", {name}).output).at(0)));
    std::map<std::string, int> slots;
    int slot = -2;  // the vector's own name, then "["
    for (std::string line; std::getline(text, line);) {
        line = line.substr(0, line.find('%'));
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (word == "[" || word.starts_with("/") || word.ends_with("[")) {
                if (word.starts_with("/") && slot >= 0 && slot < 256) slots.try_emplace(word.substr(1), slot);
                ++slot;
                if (word.size() > 1 && word.ends_with("[")) ++slot;
            }
        }
    }
    return slots;
}

// LY1 and T2A name their glyphs uniXXXX: TeX's ligatures reach them by the characters.
TEST_F(Encodings, TexsLigaturesReachEncodingsThatNameTheirGlyphsByUnicode) {
    const struct {
        const char* encoding;
        const char* file;
    } encodings[] = {{"LY1", "q-texnansi-uni.enc"}, {"T2A", "q-t2a-uni.enc"}};
    // left, right, result
    const std::vector<std::array<const char*, 3>> ligatures = {
        {"uni002D", "uni002D", "uni2013"}, {"uni2013", "uni002D", "uni2014"}, {"uni2018", "uni2018", "uni201C"},
        {"uni2019", "uni2019", "uni201D"}, {"uni002C", "uni002C", "uni201E"}, {"uni003C", "uni003C", "uni00AB"},
        {"uni003E", "uni003E", "uni00BB"}, {"uni0066", "uni0069", "uniFB01"}, {"uni0066", "uni006C", "uniFB02"}};
    for (const auto& e : encodings) {
        testing::TempDir dir;
        const testing::ToolRun run = Cli({"convert", serif_, "--encoding", e.encoding, "--name", "lig"}, dir);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        testing::ExpectGfTypeAccepts(dir.File("lig.gf"));
        const testing::ListedLigTable table =
            testing::LigTableOfListing(testing::ExpectCompilesToTfm(dir.File("lig.pl"), dir.File("lig.tfm")));
        const std::map<std::string, int> slots = SlotsOfEncodingFile(e.file);
        for (const auto& [left, right, result] : ligatures) {
            const auto found = table.ligatures.find({slots.at(left), slots.at(right)});
            const bool right_result = found != table.ligatures.end() && found->second == slots.at(result);
            EXPECT_TRUE(right_result) << e.encoding << ": " << left << " " << right << " does not become " << result;
        }
    }
}

// T1 of DejaVu Serif: kerns into slots 0-31, the compound-word mark an empty character of width 0
// (the face draws nothing for U+200C either), \SS built from two S with their kern, and a third
// of the word space after a sentence.
TEST_F(Encodings, T1KeepsKernsIntoItsLowSlotsAndBuildsTheSlotsTheFaceHasNoGlyphFor) {
    testing::TempDir dir;
    const testing::ToolRun run = Cli({"convert", serif_, "--encoding", "T1", "--name", "t1"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    testing::ExpectGfTypeAccepts(dir.File("t1.gf"));
    testing::ExpectPacksToPk(dir.File("t1.gf"), dir.File("t1.pk"));
    const std::string pl = testing::ExpectCompilesToTfm(dir.File("t1.pl"), dir.File("t1.tfm"));
    const testing::ListedLigTable table = testing::LigTableOfListing(pl);
    EXPECT_LT(table.kerns.at({'L', 0x11}), -0.1);  // L before the right double quote
    std::size_t low = 0;
    for (const auto& [pair, amount] : table.kerns) low += pair.second < 32 ? 1 : 0;
    EXPECT_GT(low, 40u);

    EXPECT_EQ(testing::RealAfter(pl, "(CHARACTER O 27\n", "(CHARWD R "), 0.0);
    for (const auto& [pair, amount] : table.kerns) EXPECT_TRUE(pair.first != 0x17 && pair.second != 0x17);
    const testing::GfFile gf = testing::ParseGfFile(FileText(dir.File("t1.gf")));
    const auto cwm = std::find_if(gf.chars.begin(), gf.chars.end(), [](const testing::GfCharBlock& b) { return b.c == 0x17; });
    ASSERT_NE(cwm, gf.chars.end());
    EXPECT_TRUE(cwm->paint.empty());

    const double s = testing::RealAfter(pl, "(CHARACTER C S\n", "(CHARWD R ");
    const auto ss = table.kerns.find({'S', 'S'});
    const double kern = ss == table.kerns.end() ? 0.0 : ss->second;
    EXPECT_NEAR(testing::RealAfter(pl, "(CHARACTER O 337\n", "(CHARWD R "), 2 * s + kern, 0.001);
    EXPECT_EQ(testing::RealAfter(pl, "(CHARACTER O 337\n", "(CHARHT R "), testing::RealAfter(pl, "(CHARACTER C S\n", "(CHARHT R "));

    const double space = testing::RealAfter(pl, "(FONTDIMEN\n", "(SPACE R ");
    EXPECT_NEAR(testing::RealAfter(pl, "(FONTDIMEN\n", "(EXTRASPACE R "), space / 3, 0.000002);
}

// A monospaced face keeps TeX's ligatures of quotes, dashes and guillemets but gets no
// f-ligatures, and no extra space after a sentence.
TEST(MonospacedEncodings, KeepTheQuoteAndDashLigaturesWithoutFLigaturesOrExtraSpace) {
    const std::optional<std::string> mono = testing::InstalledFaceFile("Liberation Mono");
    if (!mono) GTEST_SKIP() << testing::MissingFaceReason("Liberation Mono") << " (Debian package fonts-liberation2)";
    testing::TempDir dir;
    const testing::ToolRun run = Cli({"convert", *mono, "--encoding", "T1", "--name", "mono"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    testing::ExpectGfTypeAccepts(dir.File("mono.gf"));
    const std::string pl = testing::ExpectCompilesToTfm(dir.File("mono.pl"), dir.File("mono.tfm"));
    const testing::ListedLigTable table = testing::LigTableOfListing(pl);
    EXPECT_NE(pl.find("(CHARACTER O 34\n"), std::string::npos) << "the face's fi is in its slot";
    for (const testing::CodePair& pair : {testing::CodePair{'-', '-'}, {0x60, 0x60}, {'\'', '\''}, {'<', '<'}})
        EXPECT_TRUE(table.ligatures.contains(pair)) << pair.first << " " << pair.second;
    for (const testing::CodePair& pair : {testing::CodePair{'f', 'f'}, {'f', 'i'}, {'f', 'l'}, {0x1B, 'i'}, {0x1B, 'l'}})
        EXPECT_FALSE(table.ligatures.contains(pair)) << pair.first << " " << pair.second;
    EXPECT_EQ(testing::RealAfter(pl, "(FONTDIMEN\n", "(EXTRASPACE R "), 0.0);
}

TEST_F(Encodings, ACodeTableMapsTheEncodingsSlots) {
    testing::TempDir dir;
    // fi (T1 slot 0x1C) to code 24, the slot of perthousandzero, which the face lacks; the
    // f-ligature's result follows it.
    std::ofstream(dir.File("t.ctf")) << "[Encoding]\nc28=24\n";
    const testing::ToolRun run =
        Cli({"convert", serif_, "--encoding", "T1", "--codetable", "t.ctf", "--name", "moved", "--pltotf"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    testing::ExpectGfTypeAccepts(dir.File("moved.gf"));
    const std::string pl = testing::TfToPl(dir.File("moved.tfm")).output;
    EXPECT_NE(pl.find("(CHARACTER O 30\n"), std::string::npos);
    EXPECT_EQ(pl.find("(CHARACTER O 34\n"), std::string::npos);
    EXPECT_NE(pl.find("(LIG C i O 30)"), std::string::npos) << pl.substr(0, 2000);
}

// An encoding file of the ASCII letters, the space and the hyphen in their ASCII slots, with
// `ligkern` before the vector.
std::string LetterEncoding(const std::string& ligkern) {
    std::string text = ligkern + "/Letters [\n";
    for (int slot = 0; slot < 256; ++slot) {
        std::string name = ".notdef";
        if ((slot >= 'A' && slot <= 'Z') || (slot >= 'a' && slot <= 'z')) name = std::string(1, static_cast<char>(slot));
        if (slot == ' ') name = "space";
        if (slot == '-') name = "hyphen";
        text += "/" + name + "\n";
    }
    return text + "] def\n";
}

TEST_F(Encodings, TheEncodingsOwnProgramReachesTheTfmWithItsOperationsBoundaryAndRemovedKerns) {
    testing::TempDir dir;
    std::ofstream(dir.File("letters.enc")) << LetterEncoding(
        "% LIGKERN || = 32 ; || A =: B ; A || =: C ; A B |=:> C ; B C =:| A ; C A |=:|>> B ;\n"
        "% LIGKERN A {} V ; * {} T ; q r =: nosuchglyph ;\n");
    const testing::ToolRun run = Cli({"convert", serif_, "--encoding", "./letters.enc", "--name", "letters"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    testing::ExpectGfTypeAccepts(dir.File("letters.gf"));
    const std::string pl = testing::ExpectCompilesToTfm(dir.File("letters.pl"), dir.File("letters.tfm"));
    EXPECT_NE(pl.find("(CODINGSCHEME LETTERS)"), std::string::npos);
    EXPECT_NE(pl.find("(BOUNDARYCHAR O 40)"), std::string::npos) << pl.substr(0, 800);
    for (const char* steps : {"(LABEL BOUNDARYCHAR)\n   (LIG C A C B)\n   (STOP)",
                              "(LABEL C A)\n   (LIG O 40 C C)\n   (/LIG> C B C C)", "(LIG/ C C C A)", "(/LIG/>> C A C B)"})
        EXPECT_NE(pl.find(steps), std::string::npos) << steps << "\n" << pl.substr(0, 3000);
    const std::size_t a = pl.find("(LABEL C A)");
    const std::string kernsOfA = pl.substr(a, pl.find("(STOP)", a) - a);
    EXPECT_EQ(kernsOfA.find("(KRN C V"), std::string::npos) << kernsOfA;
    EXPECT_NE(kernsOfA.find("(KRN C W"), std::string::npos) << kernsOfA;
    EXPECT_EQ(pl.find("(KRN C T"), std::string::npos);
    EXPECT_EQ(pl.find("(LABEL C q)"), std::string::npos);  // its result is not in the encoding
}

TEST_F(Encodings, AnsiAndNoEncodingMakeTheFilesOfBefore) {
    testing::TempDir dir;
    ASSERT_EQ(Cli({"convert", serif_, "--name", "plain", "--ligatures"}, dir).exitCode, 0);
    ASSERT_EQ(Cli({"convert", serif_, "--name", "ansi", "--ligatures", "--encoding", "ansi"}, dir).exitCode, 0);
    EXPECT_EQ(FileText(dir.File("plain.pl")), FileText(dir.File("ansi.pl")));
    // The GF files differ only in the date and time of their preamble comment.
    testing::GfFile plain = testing::ParseGfFile(FileText(dir.File("plain.gf")));
    testing::GfFile ansi = testing::ParseGfFile(FileText(dir.File("ansi.gf")));
    ASSERT_EQ(plain.chars.size(), ansi.chars.size());
    for (std::size_t i = 0; i < plain.chars.size(); ++i) {
        EXPECT_EQ(plain.chars[i].c, ansi.chars[i].c);
        EXPECT_EQ(plain.chars[i].paint, ansi.chars[i].paint);
    }
    EXPECT_EQ(plain.specials, ansi.specials);
    EXPECT_NE(FileText(dir.File("plain.pl")).find("(CODINGSCHEME ANSI)"), std::string::npos);
    for (const char* base : {"plain", "ansi"}) {
        testing::ExpectGfTypeAccepts(dir.File(std::string(base) + ".gf"));
        testing::ExpectCompilesToTfm(dir.File(std::string(base) + ".pl"), dir.File(std::string(base) + ".tfm"));
    }
}

TEST_F(Encodings, BadEncodingsAreClearErrorsAndWriteNothing) {
    testing::TempDir files;
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(files.File(name)) << text;
        return files.File(name);
    };
    std::string short255 = "/Short [";
    for (int i = 0; i < 255; ++i) short255 += " /a";
    short255 += " ] def\n";
    // An encoding that is not there is bad usage; one that is there and cannot be read ends the command.
    const auto absent = [](const std::string& name) { return "--encoding: no encoding named '" + name + "'"; };
    const struct {
        std::string encoding;
        std::string message;
        int exitCode = 1;
    } cases[] = {
        {files.File("missing.enc"), absent(files.File("missing.enc")), 2},
        {write("words.enc", "not an encoding\n"),
         "Cannot read the encoding file " + files.File("words.enc") + ": not an encoding vector"},
        {write("short.enc", short255),
         "Cannot read the encoding file " + files.File("short.enc") + ": the vector holds 255 entries, not 256"},
        {write("lig.enc", "% LIGKERN f i fi ;\n" + short255),
         "Cannot read the encoding file " + files.File("lig.enc") + ": line 1: LIGKERN step \"f i fi\""},
        {"nosuch-encoding.enc", absent("nosuch-encoding.enc"), 2},
        {"-help", absent("-help"), 2},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        const testing::ToolRun run = Cli({"convert", serif_, "--encoding", c.encoding, "--pltotf", "--gftopk"}, dir);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.encoding;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.encoding;
    }
}

}  // namespace
}  // namespace rastrum
