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
#include "common/ini_file.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value == nullptr) ::unsetenv(name);
        else ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class SettingsTest : public ::testing::Test {
protected:
    std::string Text() const { return ReadFile(path_); }

    TempDir dir_;
    std::string path_ = dir_.File("rastrum/rastrum.ini");
    SettingsFile file_{path_};
};

TEST(SettingsFileTest, DefaultPathFollowsTheXdgRules) {
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/xdg/config");
        ScopedEnvironment home("HOME", "/home/user");
        EXPECT_EQ(SettingsFile::DefaultPath(), "/xdg/config/rastrum/rastrum.ini");
    }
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
    EXPECT_FALSE(fs::exists(dir_.File("rastrum"))) << "reading creates nothing";
}

TEST_F(SettingsTest, IntegerAndBooleanValuesAreReadByTheIntegerRule) {
    struct Case {
        std::string value;
        std::int16_t preview;
        bool flag;
    };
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
    WriteFile(path_, "[options]\npkpath=" + std::string(300, 'p') + "\nTFMPATH=/tfm/\nCTfile=  a b.ctf  \n");
    const Settings settings = LoadSettings(file_);
    EXPECT_EQ(settings.PKpath, std::string(255, 'p'));
    EXPECT_EQ(settings.TFMpath, "/tfm/");
    EXPECT_EQ(settings.CTfile, "a b.ctf");
}

TEST_F(SettingsTest, StoreCreatesDirectoryFileAndSection) {
    const std::string nested = dir_.File("config/deeper/rastrum/rastrum.ini");
    SettingsFile file(nested);
    Settings settings;
    settings.PKpath = "/tex/pk/";
    settings.Preview = -1;
    settings.CallPLtoTF = true;
    StoreSettings(file, settings);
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
    settings.TFMpath = " leading and trailing ";
    settings.CTfile = "tables/cyr;1#.ctf";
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

TEST_F(SettingsTest, AHandWrittenFileKeepsItsOtherContent) {
    fs::create_directories(dir_.File("rastrum"));
    WriteFile(path_,
              "; my settings\r\n"
              "\r\n"
              "[Device]\r\n"
              "Name=Laser 600\r\n"
              "ResolutionX=600\r\n"
              "\r\n"
              "; options of the dialog\r\n"
              "[OPTIONS]\r\n"
              "pkpath=/old/pk/\r\n"
              "callgftopk=2\r\n"
              "Remark=not ours\r\n"
              "; the end\r\n");
    Settings settings = LoadSettings(file_);
    EXPECT_EQ(settings.PKpath, "/old/pk/");
    EXPECT_TRUE(settings.CallGFtoPK);
    settings.PKpath = "/new/pk/";
    StoreSettings(file_, settings);

    const std::string text = Text();
    for (const std::string kept : {"; my settings\n", "[Device]\nName=Laser 600\nResolutionX=600\n",
                                   "; options of the dialog\n[OPTIONS]\n", "Remark=not ours\n", "; the end\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "in:\n" << text;
    IniFile reread;
    reread.Parse(text);
    EXPECT_EQ(reread.ReadString("Options", "PKpath"), "/new/pk/");
    EXPECT_EQ(reread.ReadString("Options", "CallGFtoPK"), "1");
    EXPECT_EQ(reread.ReadString("Device", "ResolutionX"), "600");
    EXPECT_EQ(text.find("pkpath="), std::string::npos) << "one key, not two:\n" << text;
    EXPECT_EQ(text.find("callgftopk="), std::string::npos) << "one key, not two:\n" << text;
}

TEST_F(SettingsTest, EachWriteSeesTheFileAsItIsNow) {
    file_.WriteString("PKpath", "/pk/");
    WriteFile(path_, Text() + "\n[Later]\n; added by hand\nkey=value\n");
    file_.WriteString("TFMpath", "/tfm/");
    IniFile reread;
    reread.Parse(Text());
    EXPECT_EQ(reread.ReadString("Options", "PKpath"), "/pk/");
    EXPECT_EQ(reread.ReadString("Options", "TFMpath"), "/tfm/");
    EXPECT_EQ(reread.ReadString("Later", "key"), "value");
    EXPECT_NE(Text().find("; added by hand\n"), std::string::npos);
}

TEST_F(SettingsTest, AWrittenValueCannotAddKeysOrSections) {
    file_.WriteString("CTfile", "a.ctf\n[Options]\nCallGFtoPK=1");
    EXPECT_EQ(file_.ReadString("CTfile"), "a.ctf");
    EXPECT_FALSE(file_.ReadBool("CallGFtoPK", false));
}

TEST_F(SettingsTest, WritingWhereNoDirectoryCanBeMadeFails) {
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
    EXPECT_EQ(testing::FileNamesIn(dir_.File("rastrum")), std::vector<std::string>{"rastrum.ini"});
}

TEST_F(SettingsTest, WritingIntoADirectoryWithoutWritePermissionFails) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
    file_.WriteString("PKpath", "/old/");
    const std::string before = Text();
    ::chmod(dir_.File("rastrum").c_str(), 0555);
    const auto error = testing::ErrorOf([&] { file_.WriteString("PKpath", "/new/"); });
    ::chmod(dir_.File("rastrum").c_str(), 0755);
    EXPECT_EQ(error, "Unable to write to " + path_);
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(testing::FileNamesIn(dir_.File("rastrum")), std::vector<std::string>{"rastrum.ini"});
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsNotOverwritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
    file_.WriteString("PKpath", "/old/");
    ::chmod(path_.c_str(), 0200);
    const auto error = testing::ErrorOf([&] { file_.WriteString("TFMpath", "/tfm/"); });
    ::chmod(path_.c_str(), 0644);
    EXPECT_EQ(error, "Unable to write to " + path_);
    EXPECT_EQ(file_.ReadString("PKpath"), "/old/");
}

TEST_F(SettingsTest, ASymbolicLinkStaysALink) {
    const std::string real = dir_.File("dotfiles/rastrum.ini");
    fs::create_directories(dir_.File("dotfiles"));
    fs::create_directories(dir_.File("rastrum"));
    WriteFile(real, "[Other]\nkept=1\n");
    fs::create_symlink(real, path_);
    file_.WriteBool("CallPLtoTF", true);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(ReadFile(real), "[Other]\nkept=1\n\n\n[Options]\nCallPLtoTF=1\n");
}

}  // namespace
}  // namespace rastrum
