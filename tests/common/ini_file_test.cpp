#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

IniFile Parsed(const std::string& text) {
    IniFile file;
    file.Parse(text);
    return file;
}

TEST(IniFileTest, LoadTellsLoadedMissingAndUnreadable) {
    TempDir dir;
    WriteFile(dir.File("a.ini"), "[S]\nk=v\n");
    IniFile file;
    EXPECT_EQ(file.Load(dir.File("a.ini")), IniFile::LoadResult::Loaded);
    EXPECT_EQ(file.ReadString("S", "k"), "v");

    EXPECT_EQ(file.Load(dir.File("missing.ini")), IniFile::LoadResult::Missing);
    EXPECT_FALSE(file.HasSection("S")) << "a failed load leaves the document empty";
    EXPECT_EQ(file.Load(dir.File("a.ini/below")), IniFile::LoadResult::Missing);
    EXPECT_EQ(file.Load(dir.Path().string()), IniFile::LoadResult::Unreadable);
    EXPECT_EQ(file.Text(), "");
}

TEST(IniFileTest, LoadDoesNotWaitOnAPipe) {
    TempDir dir;
    const std::string pipe = dir.File("pipe.ini");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    IniFile file;
    EXPECT_EQ(file.Load(pipe), IniFile::LoadResult::Unreadable);
}

TEST(IniFileTest, UnreadableFileIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
    TempDir dir;
    WriteFile(dir.File("a.ini"), "[S]\nk=v\n");
    ::chmod(dir.File("a.ini").c_str(), 0);
    IniFile file;
    EXPECT_EQ(file.Load(dir.File("a.ini")), IniFile::LoadResult::Unreadable);
}

TEST(IniFileTest, NamesAreComparedWithoutLetterCase) {
    const IniFile file = Parsed("[eNcOdInG]\nC10=20\n");
    EXPECT_TRUE(file.HasSection("Encoding"));
    EXPECT_EQ(file.ReadString("ENCODING", "c10"), "20");
    EXPECT_EQ(file.ReadString("Encoding", "c010"), "") << "a different key, not a different spelling";
}

TEST(IniFileTest, ReadsLineEndsByteOrderMarkBlanksQuotesAndComments) {
    const IniFile file = Parsed(
        "\xEF\xBB\xBF[S]\r\n"
        "  a  =  one two  \r\n"
        "; a=commented\r\n"
        "# b=commented\r\n"
        "c=\"  quoted  \"\r"
        "d=x=y\n"
        "e=first\n"
        "E=second\n");
    EXPECT_EQ(file.ReadString("S", "a"), "one two");
    EXPECT_EQ(file.ReadString("S", ";a"), "");
    EXPECT_EQ(file.ReadString("S", "b"), "");
    EXPECT_EQ(file.ReadString("S", "c"), "  quoted  ");
    EXPECT_EQ(file.ReadString("S", "d"), "x=y");
    EXPECT_EQ(file.ReadString("S", "e"), "first") << "of a key given twice the first counts";
}

TEST(IniFileTest, ValuesAreCutAt255Characters) {
    const std::string longValue(100000, 'v');
    const IniFile file = Parsed("[S]\nlong=" + longValue + "\nafter=1\n");
    EXPECT_EQ(file.ReadString("S", "long"), std::string(255, 'v'));
    EXPECT_EQ(file.ReadString("S", "after"), "1");
}

TEST(IniFileTest, NulBytesDoNotHideTheRestOfTheFile) {
    const IniFile file = Parsed(std::string("[S]\nk=a\0b\n\0\0\nafter=1\n", 20));
    EXPECT_EQ(file.ReadString("S", "k"), "a b");
    EXPECT_EQ(file.ReadString("S", "after"), "1");
}

TEST(IniFileTest, ReadsTheIntegerRule) {
    const IniFile file = Parsed("[S]\nhex=0x1F\nbad=1x\n");
    EXPECT_EQ(file.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(file.ReadInteger("S", "bad", 9), 9);
    EXPECT_EQ(file.ReadInteger("S", "missing", -4), -4);
}

TEST(IniFileTest, WritesANewDocument) {
    IniFile file;
    file.SetString("Options", "PKpath", "/tex/pk/");
    file.SetString("Options", "Preview", "-1");
    file.SetString("Other", "x", "");
    EXPECT_EQ(file.Text(), "[Options]\nPKpath=/tex/pk/\nPreview=-1\n\n\n[Other]\nx=\n");
}

TEST(IniFileTest, SetReplacesEveryValueOfTheKeyWithOne) {
    IniFile file = Parsed("[S]\nkey=1\nKEY=2\nother=3\n");
    file.SetString("s", "Key", "9");
    const IniFile reread = Parsed(file.Text());
    EXPECT_EQ(reread.ReadString("S", "key"), "9");
    EXPECT_EQ(reread.Text(), "[S]\nKey=9\nother=3\n");
}

TEST(IniFileTest, ValuesSurviveAWriteAndARead) {
    const std::vector<std::string> values = {"", "plain", " leading", "trailing ", "  both  ", "a;b#c",
                                             "x=y", "[not a section]", "<<<END", "caf\xC3\xA9"};
    IniFile file;
    for (std::size_t i = 0; i < values.size(); ++i) file.SetString("S", "k" + std::to_string(i), values[i]);
    const IniFile reread = Parsed(file.Text());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(reread.ReadString("S", "k" + std::to_string(i)), values[i]);
}

TEST(IniFileTest, AValueCannotAddLines) {
    IniFile file;
    file.SetString("S", "k", "first\n[Injected]\nkey=1\r\nmore");
    const IniFile reread = Parsed(file.Text());
    EXPECT_EQ(reread.ReadString("S", "k"), "first");
    EXPECT_FALSE(reread.HasSection("Injected"));
}

TEST(IniFileTest, KeepsCommentsOtherSectionsAndUnknownKeys) {
    const std::string hand =
        "; written by hand\r\n"
        "\r\n"
        "[Device]\r\n"
        "; the printer\r\n"
        "Name=Laser\r\n"
        "\r\n"
        "[options]\r\n"
        "pkpath=/old/\r\n"
        "Extra=kept\r\n"
        "; at the end\r\n"
        "; of the file\r\n";
    IniFile file = Parsed(hand);
    file.SetString("Options", "PKpath", "/new/");
    file.SetString("Options", "CTfile", "a.ctf");
    EXPECT_EQ(file.Text(),
              "; written by hand\n"
              "\n\n"
              "[Device]\n"
              "\n"
              "; the printer\n"
              "Name=Laser\n"
              "\n\n"
              "[options]\n"
              "PKpath=/new/\n"
              "Extra=kept\n"
              "CTfile=a.ctf\n"
              "; at the end\n"
              "; of the file\n");
    // A second round changes nothing more.
    EXPECT_EQ(Parsed(file.Text()).Text(), file.Text());
}

TEST(IniFileTest, KeepsAFileOfCommentsAlone) {
    IniFile file = Parsed("\n; only\n\n; comments\n");
    file.SetString("Options", "Preview", "1");
    EXPECT_EQ(file.Text(), "\n; only\n\n; comments\n\n[Options]\nPreview=1\n");
}

TEST(IniFileTest, ASectionLineWithoutBracketIsDropped) {
    IniFile file = Parsed("[Options\nPKpath=/x/\n[a\nb]\nk=1\n");
    EXPECT_EQ(file.ReadString("Options", "PKpath"), "") << "the keys are in no section";
    EXPECT_FALSE(file.HasSection("a\nb"));
    file.SetString("Options", "CTfile", "t.ctf");
    EXPECT_EQ(file.Text(), "PKpath=/x/\nk=1\n\n\n[Options]\nCTfile=t.ctf\n");
}

TEST(IniFileTest, AStrayBracketBeforeOrAfterTheEntriesSwallowsNothing) {
    IniFile before = Parsed(" [\n; note\n");
    before.SetString("Options", "PKpath", "/x/");
    EXPECT_EQ(Parsed(before.Text()).ReadString("Options", "PKpath"), "/x/");

    IniFile after = Parsed("[S]\nk=1\n[\n; end\n");
    after.SetString("Other", "x", "2");
    const IniFile reread = Parsed(after.Text());
    EXPECT_EQ(reread.ReadString("S", "k"), "1");
    EXPECT_EQ(reread.ReadString("Other", "x"), "2");
    EXPECT_NE(after.Text().find("; end\n"), std::string::npos);
}

TEST(IniFileTest, KeepsTheByteOrderMark) {
    IniFile file = Parsed("\xEF\xBB\xBF[S]\nk=1\n");
    EXPECT_EQ(file.Text(), "\xEF\xBB\xBF[S]\nk=1\n");
}

TEST(IniFileTest, SaveReplacesTheFileWhole) {
    TempDir dir;
    const std::string path = dir.File("s.ini");
    WriteFile(path, "[S]\nk=old\n");
    IniFile file;
    file.Load(path);
    file.SetString("S", "k", "new");
    file.Save(path);
    EXPECT_EQ(ReadFile(path), "[S]\nk=new\n");
    EXPECT_THROW(file.Save(dir.File("missing/s.ini")), RastrumError);
}

// Random bytes, and random lines of INI punctuation, never break reading or writing, and saving
// the same document again and again settles instead of growing.
TEST(IniFileTest, SurvivesArbitraryBytes) {
    std::mt19937 random(20240521);
    const std::string alphabet = std::string("[]=;#\"\r\n \t$0xcC1\xEF\xBB\xBF") + '\0';
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 300, '\0');
        for (char& c : text)
            c = (round % 2 == 0) ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        IniFile file = Parsed(text);
        (void)file.ReadString("Encoding", "c10");
        file.SetString("Options", "PKpath", "/x/");
        std::string saved = file.Text();
        EXPECT_EQ(Parsed(saved).ReadString("Options", "PKpath"), "/x/") << "round " << round;
        for (int again = 0; again < 4; ++again) saved = Parsed(saved).Text();
        EXPECT_EQ(Parsed(saved).Text(), saved) << "round " << round;
    }
}

}  // namespace
}  // namespace rastrum
