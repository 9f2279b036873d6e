/*
 * Checks SettingsFile, LoadSettings and StoreSettings on real files in a temporary directory.
 * Tests place raw bytes with WriteFile or write through SettingsFile, then compare the values read
 * back and, where the layout matters, the exact bytes on disk. The fixture holds one path and one
 * SettingsFile for it; the directory of that path does not exist at first, so a test that places
 * the file by hand must create it before. Tests of failing writes compare the error text and look
 * at what stays on disk.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

namespace fs = std::filesystem;
using testing::ScopedEnvironment;

class SettingsTest : public ::testing::Test {
protected:
    // Reads the bytes without going through SettingsFile, so that line ends, comments and letter
    // case can be compared exactly.
    std::string Text() const { return ReadFile(path_); }

    // The order of these members matters, since they are initialized as declared: path_ is made
    // from dir_, and file_ from path_. GoogleTest builds a new fixture for each test, so no test
    // sees another's file.
    TempDir dir_;
    std::string path_ = dir_.File("rastrum/rastrum.ini");
    SettingsFile file_{path_};
};

TEST(SettingsFileTest, DefaultPathFollowsTheXdgRules) {
    {
        // Both variables are set, so the result shows that XDG_CONFIG_HOME wins over HOME.
        ScopedEnvironment config("XDG_CONFIG_HOME", "/xdg/config");
        ScopedEnvironment home("HOME", "/home/user");
        EXPECT_EQ(SettingsFile::DefaultPath(), "/xdg/config/rastrum/rastrum.ini");
    }
    // An empty or relative XDG_CONFIG_HOME counts as none, and the path falls back to .config
    // under HOME. The cast gives the null the type const char*, without which the element type of
    // the list could not be deduced.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        ScopedEnvironment config("XDG_CONFIG_HOME", ignored);
        ScopedEnvironment home("HOME", "/home/user");
        EXPECT_EQ(SettingsFile::DefaultPath(), "/home/user/.config/rastrum/rastrum.ini");
    }
}

TEST_F(SettingsTest, WithoutAFileEverySettingHasItsDefault) {
    const Settings settings = LoadSettings(file_);
    EXPECT_EQ(settings.PKpath, "");
    EXPECT_EQ(settings.TFMpath, "");
    EXPECT_EQ(settings.CTfile, "");
    EXPECT_EQ(settings.Preview, 0);
    EXPECT_FALSE(settings.CallGFtoPK);
    EXPECT_FALSE(settings.CallPLtoTF);
    // The fixture has not made this directory, so its absence shows that neither constructing
    // file_ nor loading from it created it.
    EXPECT_FALSE(fs::exists(dir_.File("rastrum"))) << "reading creates nothing";
}

// Each text is given to the integer key and to both boolean keys, which shows where the two kinds
// part: Preview keeps the low 16 bits of the number, while a flag is true when the whole number is
// not zero.
TEST_F(SettingsTest, IntegerAndBooleanValuesAreReadByTheIntegerRule) {
    struct Case {
        std::string value;
        std::int16_t preview;
        bool flag;
    };
    // 70000 reads as 70000 - 65536 = 4464, and $FFFF, which is 65535, as -1. 65536 leaves 0 in 16
    // bits but still sets the flags. 99999999999 does not fit in 32 bits and counts as 0, like
    // text that is no number.
    const std::vector<Case> cases = {
        {"0x1", 1, true},   {"abc", 0, false}, {"5", 5, true},     {"-3", -3, true},       {"2", 2, true},
        {"0", 0, false},    {"", 0, false},    {"70000", 4464, true}, {"$FFFF", -1, true}, {"65536", 0, true},
        {"$FFFFFFFF", -1, true}, {"99999999999", 0, false}, {" 7", 7, true},
    };
    for (const auto& c : cases) {
        fs::create_directories(dir_.File("rastrum"));
        WriteFile(path_, "[Options]\nPreview=" + c.value + "\nCallGFtoPK=" + c.value + "\nCallPLtoTF=" + c.value + "\n");
        const Settings settings = LoadSettings(file_);
        EXPECT_EQ(settings.Preview, c.preview) << c.value;
        EXPECT_EQ(settings.CallGFtoPK, c.flag) << c.value;
        EXPECT_EQ(settings.CallPLtoTF, c.flag) << c.value;
    }
}

TEST_F(SettingsTest, TextsAreReadUpTo255Characters) {
    fs::create_directories(dir_.File("rastrum"));
    // The section and key names are in another letter case than the one the writer uses, and must
    // still be found. The 300 characters are cut to 255, and the blanks around a b.ctf go while
    // the one inside it stays.
    WriteFile(path_, "[options]\npkpath=" + std::string(300, 'p') + "\nTFMPATH=/tfm/\nCTfile=  a b.ctf  \n");
    const Settings settings = LoadSettings(file_);
    EXPECT_EQ(settings.PKpath, std::string(255, 'p'));
    EXPECT_EQ(settings.TFMpath, "/tfm/");
    EXPECT_EQ(settings.CTfile, "a b.ctf");
}

TEST_F(SettingsTest, StoreCreatesDirectoryFileAndSection) {
    // None of the directories config, deeper and rastrum exists yet, so the first write has to
    // make all three.
    const std::string nested = dir_.File("config/deeper/rastrum/rastrum.ini");
    SettingsFile file(nested);
    Settings settings;
    settings.PKpath = "/tex/pk/";
    settings.Preview = -1;
    settings.CallPLtoTF = true;
    StoreSettings(file, settings);
    // The expected text fixes the order in which StoreSettings writes the keys. Empty texts are
    // written as a key with nothing after the equals sign, and flags as 0 or 1.
    EXPECT_EQ(ReadFile(nested),
              "[Options]\n"
              "PKpath=/tex/pk/\n"
              "TFMpath=\n"
              "CTfile=\n"
              "Preview=-1\n"
              "CallGFtoPK=0\n"
              "CallPLtoTF=1\n");
    EXPECT_EQ(testing::FileNamesIn(dir_.File("config/deeper/rastrum")), std::vector<std::string>{"rastrum.ini"});
}

TEST_F(SettingsTest, StoredSettingsReadBackUnchanged) {
    Settings settings;
    settings.PKpath = "/home/me/tex fonts/pk/";
    // Plain reading drops outer blanks, so this value survives only because the writer puts quotes
    // around it.
    settings.TFMpath = " leading and trailing ";
    // A semicolon or number sign inside a value must not start a comment.
    settings.CTfile = "tables/cyr;1#.ctf";
    // The lowest value that 16 bits can hold.
    settings.Preview = -32768;
    settings.CallGFtoPK = true;
    settings.CallPLtoTF = false;
    StoreSettings(file_, settings);
    const Settings read = LoadSettings(file_);
    EXPECT_EQ(read.PKpath, settings.PKpath);
    EXPECT_EQ(read.TFMpath, settings.TFMpath);
    EXPECT_EQ(read.CTfile, settings.CTfile);
    EXPECT_EQ(read.Preview, settings.Preview);
    EXPECT_EQ(read.CallGFtoPK, settings.CallGFtoPK);
    EXPECT_EQ(read.CallPLtoTF, settings.CallPLtoTF);
}

// One write into a file as found: the bytes it leaves, and what the key read before the write.
TEST_F(SettingsTest, AWriteChangesOnlyTheLineOfItsKey) {
    struct Case {
        const char* what;
        std::optional<std::string> before;  // nothing: no file
        std::string key;
        std::string value;
        std::string after;
        std::string readBefore;
    };
    // Together these cases fix the layout rules of a write. A key that exists has its line
    // replaced where it stands; a new key goes after the last key of its section, or right below
    // the header if there is none; a missing section is added at the end. A new line takes the
    // line end of the line before it, so in the mixed case TFMpath ends in LF like PKpath,
    // although the file's first line ends in CR.
    const std::vector<Case> cases = {
        {"a new file", std::nullopt, "PKpath", "/pk/", "[Options]\nPKpath=/pk/\n", ""},
        {"CR LF, comments, blank lines, other sections and unknown lines stay",
         "; mine\r\n\r\n[Device]\r\nName=Laser\r\n\r\n[Options]\r\nPKpath=/old/\r\nno equals sign\r\n; end\r\n",
         "PKpath", "/new/",
         "; mine\r\n\r\n[Device]\r\nName=Laser\r\n\r\n[Options]\r\nPKpath=/new/\r\nno equals sign\r\n; end\r\n",
         "/old/"},
        {"a new key follows the section's last key, before its blank line",
         "[Options]\r\nPKpath=/a/\r\n\r\n[Device]\r\nName=x\r\n", "TFMpath", "/t/",
         "[Options]\r\nPKpath=/a/\r\nTFMpath=/t/\r\n\r\n[Device]\r\nName=x\r\n", ""},
        {"a new key in an empty section", "[Options]\n[Device]\n", "CTfile", "a.ctf",
         "[Options]\nCTfile=a.ctf\n[Device]\n", ""},
        {"a new section goes at the end, without a blank line", "[Device]\r\nName=x\r\n", "PKpath", "/p/",
         "[Device]\r\nName=x\r\n[Options]\r\nPKpath=/p/\r\n", ""},
        {"a last line without a line end", "; note", "PKpath", "/p/", "; note\n[Options]\nPKpath=/p/\n", ""},
        {"a header without a line end", "[Options]", "PKpath", "/p/", "[Options]\nPKpath=/p/", ""},
        {"lines ended by CR alone", "[Options]\rPKpath=/a/\r", "TFMpath", "/t/", "[Options]\rPKpath=/a/\rTFMpath=/t/\r",
         ""},
        {"mixed line ends: a new line ends as the line before it", "; x\r[Options]\nPKpath=/a/\n\n[Device]\n",
         "TFMpath", "/t/", "; x\r[Options]\nPKpath=/a/\nTFMpath=/t/\n\n[Device]\n", ""},
        {"names in other letter case", "[OPTIONS]\npkpath = /old/\n", "PKpath", "/new/", "[OPTIONS]\nPKpath=/new/\n",
         "/old/"},
        {"a malformed header and its keys stay and count for no section", "[Options\nPKpath=/x/\n", "PKpath", "/y/",
         "[Options\nPKpath=/x/\n[Options]\nPKpath=/y/\n", ""},
        {"keys under a malformed header are not the section's above it",
         "[Options]\nTFMpath=/t/\n[Device\nPKpath=/x/\n", "PKpath", "/y/",
         "[Options]\nTFMpath=/t/\nPKpath=/y/\n[Device\nPKpath=/x/\n", ""},
        {"keys before the first header", "PKpath=/x/\n", "PKpath", "/y/", "PKpath=/x/\n[Options]\nPKpath=/y/\n", ""},
        {"of a key given twice the first is read and written", "[Options]\nPKpath=/1/\nPKpath=/2/\n", "PKpath", "/3/",
         "[Options]\nPKpath=/3/\nPKpath=/2/\n", "/1/"},
        {"a section given twice gets a new key after its last key",
         "[Options]\nPKpath=/a/\n[Device]\nName=x\n[options]\nTFMpath=/t/\n; end\n", "CTfile", "c.ctf",
         "[Options]\nPKpath=/a/\n[Device]\nName=x\n[options]\nTFMpath=/t/\nCTfile=c.ctf\n; end\n", ""},
        {"the byte-order mark stays", "\xEF\xBB\xBF[Options]\r\nPKpath=/a/\r\n", "PKpath", "/b/",
         "\xEF\xBB\xBF[Options]\r\nPKpath=/b/\r\n", "/a/"},
        {"outer blanks and quotes are kept by quotes", "[Options]\nTFMpath=/t/\n", "TFMpath", " t ",
         "[Options]\nTFMpath=\" t \"\n", "/t/"},
        {"a value ends at its line break", "[Options]\n", "CTfile", "a.ctf\n[Options]\nCallGFtoPK=1",
         "[Options]\nCTfile=a.ctf\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case left, directory included, so that the case without a file
        // starts with nothing at all.
        fs::remove_all(dir_.File("rastrum"));
        if (c.before) {
            fs::create_directories(dir_.File("rastrum"));
            WriteFile(path_, *c.before);
        }
        EXPECT_EQ(file_.ReadString(c.key), c.readBefore);
        file_.WriteString(c.key, c.value);
        EXPECT_EQ(Text(), c.after);
        // The value is expected up to its first line feed, or whole if it has none, as find then
        // gives npos. In the last case a.ctf comes back, and the section and key after the break
        // never reach the file.
        EXPECT_EQ(file_.ReadString(c.key), c.value.substr(0, c.value.find('\n')));
        // The file stands alone in its directory, so the write left no temporary file.
        EXPECT_EQ(testing::FileNamesIn(dir_.File("rastrum")), std::vector<std::string>{"rastrum.ini"});
    }
}

TEST_F(SettingsTest, StoringWhatWasLoadedChangesNothing) {
    fs::create_directories(dir_.File("rastrum"));
    const std::string hand =
        "; my settings\r\n[Options]\r\npkpath = /pk/\r\nTFMpath=/tfm/\r\nCTfile=\r\nPreview=-1\r\nCallGFtoPK=1\r\n"
        "CallPLtoTF=0\r\n";
    WriteFile(path_, hand);
    StoreSettings(file_, LoadSettings(file_));
    // The values, their order, the comment and the CR LF ends stay. Only the line pkpath = /pk/
    // changes, to PKpath=/pk/, because a write replaces the key's whole line with its own
    // spelling.
    EXPECT_EQ(Text(), "; my settings\r\n[Options]\r\nPKpath=/pk/\r\nTFMpath=/tfm/\r\nCTfile=\r\nPreview=-1\r\n"
                      "CallGFtoPK=1\r\nCallPLtoTF=0\r\n");
}

TEST_F(SettingsTest, EachWriteSeesTheFileAsItIsNow) {
    file_.WriteString("PKpath", "/pk/");
    // Changes the file behind the back of file_. If file_ kept the text from its first write, the
    // next write would lose the section added here.
    WriteFile(path_, Text() + "\n[Later]\n; added by hand\nkey=value\n");
    file_.WriteString("TFMpath", "/tfm/");
    EXPECT_EQ(Text(), "[Options]\nPKpath=/pk/\nTFMpath=/tfm/\n\n[Later]\n; added by hand\nkey=value\n");
}

TEST_F(SettingsTest, WritingWhereNoDirectoryCanBeMadeFails) {
    // A plain file takes the place of a parent directory, so rastrum cannot be created below it.
    WriteFile(dir_.File("plain"), "a file, not a directory");
    const std::string path = dir_.File("plain/rastrum/rastrum.ini");
    SettingsFile file(path);
    EXPECT_EQ(testing::ErrorOf([&] { file.WriteString("PKpath", "/pk/"); }), "Unable to write to " + path);
    EXPECT_EQ(ReadFile(dir_.File("plain")), "a file, not a directory");
    EXPECT_EQ(testing::FileNamesIn(dir_.Path()), std::vector<std::string>{"plain"});
}

TEST_F(SettingsTest, WritingOverSomethingThatIsNoFileFails) {
    fs::create_directories(path_);  // a directory where the file should be
    EXPECT_EQ(testing::ErrorOf([&] { StoreSettings(file_, Settings{}); }), "Unable to write to " + path_);
    EXPECT_TRUE(fs::is_directory(path_));
    // The one name listed is the directory itself; the failed write left nothing beside it.
    EXPECT_EQ(testing::FileNamesIn(dir_.File("rastrum")), std::vector<std::string>{"rastrum.ini"});
}

TEST_F(SettingsTest, WritingIntoADirectoryWithoutWritePermissionFails) {
    // Root passes permission checks, so the write would succeed and the test would fail for no
    // good reason.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
    file_.WriteString("PKpath", "/old/");
    const std::string before = Text();
    ::chmod(dir_.File("rastrum").c_str(), 0555);
    // The error is caught into a variable and checked only after the permissions are restored. An
    // exception or a failed check thus cannot leave a directory that TempDir is unable to empty.
    const auto error = testing::ErrorOf([&] { file_.WriteString("PKpath", "/new/"); });
    ::chmod(dir_.File("rastrum").c_str(), 0755);
    EXPECT_EQ(error, "Unable to write to " + path_);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(testing::FileNamesIn(dir_.File("rastrum")), std::vector<std::string>{"rastrum.ini"});
}

// The mode 0200 lets the owner write but not read. A write has to carry over the lines it does not
// change, so it must fail when it cannot read them, rather than replace the file with the new key
// alone.
TEST_F(SettingsTest, AFileThatCannotBeReadIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
    file_.WriteString("PKpath", "/old/");
    ::chmod(path_.c_str(), 0200);
    const auto error = testing::ErrorOf([&] { file_.WriteString("TFMpath", "/tfm/"); });
    ::chmod(path_.c_str(), 0644);
    EXPECT_EQ(error, "Unable to write to " + path_);
    EXPECT_EQ(file_.ReadString("PKpath"), "/old/");
}

// A file that is there but cannot be read, or is larger than an INI file may be: reading gives the
// defaults, a write leaves it alone, and CheckReadable tells why.
TEST_F(SettingsTest, AFileThatCannotBeReadWholeIsToldAndKept) {
    // The filler alone has the size of the limit, and the 22 bytes before it take the file over.
    // They hold a valid PKpath, so a read that used just the start of the file would give /pk/
    // instead of the expected empty default.
    const std::string oversize = "[Options]\nPKpath=/pk/\n" + std::string(kMaxIniFileSize, ';');
    struct Case {
        bool directory;  // else the oversize file
        std::string reason;
    };
    const std::vector<Case> cases = {
        {true, "Is a directory"},
        {false, "larger than 1 MiB (1048576 bytes), the limit of an INI file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The first case leaves a directory at path_, which must go before the next case can write
        // a file there.
        fs::remove_all(dir_.File("rastrum"));
        fs::create_directories(dir_.File("rastrum"));
        if (c.directory) {
            fs::create_directory(path_);
        } else {
            WriteFile(path_, oversize);
        }

        EXPECT_EQ(testing::ErrorOf([&] { file_.CheckReadable(); }),
                  "Cannot read the settings file " + path_ + ": " + c.reason);
        EXPECT_EQ(LoadSettings(file_).PKpath, "");
        EXPECT_EQ(testing::ErrorOf([&] { file_.WriteString("TFMpath", "/tfm/"); }), "Unable to write to " + path_);
        // For the directory case the condition is already true, so Text() is not called on
        // something that is no file.
        EXPECT_TRUE(c.directory || Text() == oversize);
    }
    fs::remove_all(dir_.File("rastrum"));
    EXPECT_EQ(testing::ErrorOf([&] { file_.CheckReadable(); }), std::nullopt) << "a missing file gives the defaults";
}

TEST_F(SettingsTest, ASymbolicLinkStaysALink) {
    const std::string real = dir_.File("dotfiles/rastrum.ini");
    fs::create_directories(dir_.File("dotfiles"));
    fs::create_directories(dir_.File("rastrum"));
    WriteFile(real, "[Other]\nkept=1\n");
    // The target lies in another directory than the link. Renaming a new file onto path_ would
    // replace the link itself and leave the target unchanged, which the two checks below would
    // show.
    fs::create_symlink(real, path_);
    file_.WriteBool("CallPLtoTF", true);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadFile(real), "[Other]\nkept=1\n[Options]\nCallPLtoTF=1\n");
}

}  // namespace
}  // namespace rastrum
