/*
 * Checks reading, changing and saving INI files: text is parsed or loaded, values are looked up by
 * section and key, and SetString edits the text that Text returns and Save writes. Most tests
 * parse a literal and query it, or write values and parse the resulting text again to see that
 * they come back. Load is tested against real files of many kinds, since its result and its
 * failure text must agree. The last test puts random bytes through the same cycle of writing and
 * reading.
 */
#include "common/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "support/line_edits.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Starts from a new object each time, so what is read comes from the given text alone.
IniFile Parsed(const std::string& text) {
    IniFile file;
    file.Parse(text);
    return file;
}

using testing::KeepsAllButOneLine;

TEST(IniFileTest, LoadTellsWhatItFoundAndWhy) {
    TempDir dir;
    WriteFile(dir.File("a.ini"), "[S]\nk=v\n");
    // The two lines before the filler are 8 bytes long, which makes the file exactly as large as
    // allowed; beyond.ini is one byte larger.
    WriteFile(dir.File("limit.ini"), "[S]\nk=v\n" + std::string(kMaxIniFileSize - 8, ';'));
    WriteFile(dir.File("beyond.ini"), std::string(kMaxIniFileSize + 1, ';'));
    WriteFile(dir.File("sparse.ini"), "");
    // Enlarging the file this way sets its length to 300 MiB without writing the data.
    std::filesystem::resize_file(dir.File("sparse.ini"), std::uintmax_t{300} << 20);  // never read
    // Opening a pipe for reading normally waits until someone opens it for writing, so a loader
    // that did so would hang this test.
    ASSERT_EQ(::mkfifo(dir.File("pipe.ini").c_str(), 0600), 0);
    const std::string tooLarge = "larger than 1 MiB (1048576 bytes), the limit of an INI file";
    struct Case {
        std::string name;
        IniFile::LoadResult result;
        std::string failure;
    };
    // A path that leads through a regular file counts as missing, like a name that does not exist,
    // though the system's reason differs.
    const std::vector<Case> cases = {
        {"a.ini", IniFile::LoadResult::Loaded, ""},
        {"limit.ini", IniFile::LoadResult::Loaded, ""},
        {"missing.ini", IniFile::LoadResult::Missing, "No such file or directory"},
        {"a.ini/below", IniFile::LoadResult::Missing, "Not a directory"},
        {".", IniFile::LoadResult::Unreadable, "Is a directory"},
        {"pipe.ini", IniFile::LoadResult::Unreadable, "not a regular file"},  // and no wait for a writer
        {"beyond.ini", IniFile::LoadResult::TooLarge, tooLarge},
        {"sparse.ini", IniFile::LoadResult::TooLarge, tooLarge},
    };
    for (const Case& c : cases) {
        // The object already holds k=old, so an empty value after a failed load shows that the
        // former contents were cleared.
        IniFile file = Parsed("[S]\nk=old\n");
        EXPECT_EQ(file.Load(dir.File(c.name)), c.result) << c.name;
        EXPECT_EQ(file.LoadFailure(), c.failure) << c.name;
        const bool loaded = c.result == IniFile::LoadResult::Loaded;
        EXPECT_EQ(file.ReadString("S", "k"), loaded ? "v" : "") << c.name;
        // After a failed load there must be no text that a later Save could write out.
        EXPECT_EQ(file.Text().empty(), !loaded) << c.name;
    }
}

TEST(IniFileTest, UnreadableFileIsReported) {
    // The mode set below does not keep root from reading, so Load would succeed.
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
    // The line of c ends in a lone carriage return, which must end it just as the other two forms
    // do, or d would become part of its value. Quotes keep the blanks inside them, while unquoted
    // blanks around keys and values are trimmed. A value starts after the first equals sign, so d
    // reads as x=y.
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
    // The key after the long line shows that the rest of the line is passed over and not taken for
    // a new one.
    const IniFile file = Parsed("[S]\nlong=" + longValue + "\nafter=1\n");
    EXPECT_EQ(file.ReadString("S", "long"), std::string(255, 'v'));
    EXPECT_EQ(file.ReadString("S", "after"), "1");
}

TEST(IniFileTest, NulBytesDoNotHideTheRestOfTheFile) {
    // The length is given because the text holds NUL bytes. It stops after "after=1", so the last
    // line has no line end and must still be read. A NUL inside a value reads as a blank.
    const IniFile file = Parsed(std::string("[S]\nk=a\0b\n\0\0\nafter=1\n", 20));
    EXPECT_EQ(file.ReadString("S", "k"), "a b");
    EXPECT_EQ(file.ReadString("S", "after"), "1");
}

TEST(IniFileTest, ReadsTheIntegerRule) {
    const IniFile file = Parsed("[S]\nhex=0x1F\nbad=1x\n");
    // The last argument is returned when the key is missing or its value is no integer, as with
    // 1x.
    EXPECT_EQ(file.ReadInteger("S", "hex", 0), 31);
    EXPECT_EQ(file.ReadInteger("S", "bad", 9), 9);
    EXPECT_EQ(file.ReadInteger("S", "missing", -4), -4);
}

TEST(IniFileTest, KeysBelongToTheSectionOfTheLastGoodHeader) {
    // Text after the closing bracket and blanks inside the brackets are accepted, so c belongs to
    // "other". The malformed header also ends [Options], which is why b is not found there.
    const IniFile file = Parsed(
        "before=0\n"
        "[Options]\n"
        "a=1\n"
        "[Device\n"        // malformed: what follows is in no section
        "b=2\n"
        "[ other ] trailing\n"
        "c=3\n"
        "[OPTIONS]\n"
        "a=4\n"
        "d=5\n");
    EXPECT_EQ(file.ReadString("", "before"), "") << "keys before the first header are in no section";
    EXPECT_EQ(file.ReadString("Options", "a"), "1") << "the first of a key given twice counts";
    EXPECT_EQ(file.ReadString("Options", "b"), "");
    EXPECT_FALSE(file.HasSection("Device"));
    EXPECT_EQ(file.ReadString("Other", "c"), "3");
    EXPECT_EQ(file.ReadString("Options", "d"), "5") << "a section given twice is one section";
}

TEST(IniFileTest, ValuesSurviveAWriteAndARead) {
    // Reading trims outer blanks, so values such as " leading" must be written in a form that
    // protects them. Others look like comments, headers or further assignments and must stay plain
    // values.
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
    // The value is cut at its first line break. Written out whole, it would start a section of its
    // own in the file.
    file.SetString("S", "k", "first\n[Injected]\nkey=1\r\nmore");
    const IniFile reread = Parsed(file.Text());
    EXPECT_EQ(reread.ReadString("S", "k"), "first");
    EXPECT_FALSE(reread.HasSection("Injected"));
}

TEST(IniFileTest, SaveReplacesTheFileWhole) {
    TempDir dir;
    const std::string path = dir.File("s.ini");
    // The file uses CR LF and holds a comment; both must survive the change of one value.
    WriteFile(path, "[S]\r\nk=old\r\n; kept\r\n");
    IniFile file;
    file.Load(path);
    file.SetString("S", "k", "new");
    file.Save(path);
    EXPECT_EQ(ReadFile(path), "[S]\r\nk=new\r\n; kept\r\n");
    // Save does not create the missing directory; it throws.
    EXPECT_THROW(file.Save(dir.File("missing/s.ini")), RastrumError);
}

// Random bytes, and random lines of INI punctuation: a write changes or adds one line and keeps
// the others byte for byte, the value reads back, other keys read as before, and writing the same
// value again changes nothing.
TEST(IniFileTest, AWriteOnArbitraryBytesChangesOneLine) {
    std::mt19937 random(20240521);
    // The NUL is appended separately, because the string made from the literal would stop at it.
    const std::string alphabet = std::string("[]=;#\"\r\n \t$0xcC1\xEF\xBB\xBF") + '\0';
    const std::vector<std::string> values = {"/x/", " padded ", "\"q\"", ""};
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 300, '\0');
        // Even rounds use any byte; odd rounds draw from the alphabet, which yields headers, keys,
        // quotes and line ends far more often.
        for (char& c : text)
            c = (round % 2 == 0) ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        const std::string& value = values[round % values.size()];
        IniFile file = Parsed(text);
        // Read before the write, so the comparison below shows whether the write disturbed another
        // section.
        const std::string other = file.ReadString("Encoding", "c10");
        file.SetString("Options", "PKpath", value);
        const std::string written = file.Text();
        EXPECT_TRUE(KeepsAllButOneLine(text, written)) << "round " << round;
        const IniFile reread = Parsed(written);
        EXPECT_EQ(reread.ReadString("Options", "PKpath"), value) << "round " << round;
        EXPECT_EQ(reread.ReadString("Encoding", "c10"), other) << "round " << round;
        // The second write must find the line the first one made, not add another.
        file.SetString("Options", "PKpath", value);
        EXPECT_EQ(file.Text(), written) << "round " << round;
    }
}

}  // namespace
}  // namespace rastrum
