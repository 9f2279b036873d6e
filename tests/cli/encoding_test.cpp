// convert --encoding: a TeX encoding's slots by glyph name, its ligatures on those slots, and
// code page 1252 as before when no encoding (or ansi) is asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/gf_decoder.h"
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
    EXPECT_EQ(testing::CountOf(run.errors, "slots of the encoding"), 1u) << run.errors;
    EXPECT_NE(run.errors.find("The face has no glyph for 2 slots of the encoding ECEncoding, which stay empty: "
                              "0x18 perthousandzero, 0xDF Germandbls"),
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
