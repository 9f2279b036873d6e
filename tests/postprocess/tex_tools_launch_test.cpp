/*
 * Checks what LaunchTexTools decides from the settings, without running a tool: which directory it
 * makes, which commands it starts and what it reports. The fixture passes it a RecordingStarter,
 * which keeps each call and can be told to fail for named programs, and a RecordingMessages, which
 * keeps the messages shown. Directories are really made, below a temporary root. When both tools
 * are asked for, gftopk comes before pltotf, and the tests index the recorded calls by that order.
 * Calls and messages pile up within a test until it clears them.
 */
#include "postprocess/tex_tools_launch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/recording_sinks.h"
#include "support/recording_starter.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::RecordingMessages;
using testing::RecordingStarter;
using testing::TempDir;

// Both tools switched on. An empty path, the default, puts the tool's output in the working
// directory.
Settings BothTools(std::string pkPath = {}, std::string tfmPath = {}) {
    Settings settings;
    settings.PKpath = std::move(pkPath);
    settings.TFMpath = std::move(tfmPath);
    settings.CallGFtoPK = true;
    settings.CallPLtoTF = true;
    return settings;
}

// Conversions in <root>/work/, and the setting folders beside them.
class LaunchTest : public ::testing::Test {
protected:
    LaunchTest() {
        // create_directory makes one level only, so each parent stands before its children.
        // work/out/pk lies inside work because relative settings count from the working directory.
        for (const char* folder : {"work", "texfonts", "tfm", "work/out", "work/out/pk"})
            fs::create_directory(root.Path() / folder);
    }
    std::string Root() const { return root.Path().string(); }
    std::string WorkingDirectory() const { return Root() + "/work"; }

    std::vector<LaunchedTool> Launch(const std::string& baseName, std::int16_t dpi, const Settings& settings) {
        return LaunchTexTools(baseName, dpi, settings, WorkingDirectory(), starter, messages);
    }

    TempDir root;
    RecordingStarter starter;
    RecordingMessages messages;
};

TEST_F(LaunchTest, BuildsDirectoryAndArgumentsFromTheSettings) {
    struct Case {
        std::string pkPath;  // "@" stands for the temporary root
        std::string tfmPath;
        std::string pkDirectory;  // the directory made, as gftopk is told it
        std::string pkDirectoryOnDisk;  // where it really is, relative to the root
        std::string tfmFile;
    };
    // The paths are joined as plain text: "@/texfonts" without a closing slash gives
    // texfontsdpi328 beside texfonts, not a directory inside it. A setting with no slash at all,
    // such as "FONTS", has the same effect as an empty one.
    const std::vector<Case> cases = {
        {"@/texfonts/", "@/tfm/", "@/texfonts/dpi328", "texfonts/dpi328", "@/tfm/myfont.tfm"},
        {"@/texfonts", "", "@/texfontsdpi328", "texfontsdpi328", "./myfont.tfm"},
        {"", "", "./dpi328", "work/dpi328", "./myfont.tfm"},
        {"FONTS", "TFM", "./dpi328", "work/dpi328", "./myfont.tfm"},
        {"out/pk/", "out/", "out/pk/dpi328", "work/out/pk/dpi328", "out/myfont.tfm"},
    };
    for (const Case& c : cases) {
        const auto expand = [this](std::string text) {
            if (text.starts_with('@')) text.replace(0, 1, Root());
            return text;
        };
        SCOPED_TRACE("PKpath " + c.pkPath + ", TFMpath " + c.tfmPath);
        // The rows share one fixture, and the third and fourth both make work/dpi328. Without the
        // removal, a directory left by the row before would satisfy the check below.
        starter.calls.clear();
        fs::remove_all(root.Path() / c.pkDirectoryOnDisk);

        const auto launched = Launch("myfont", 328, BothTools(expand(c.pkPath), expand(c.tfmPath)));

        EXPECT_TRUE(fs::is_directory(root.Path() / c.pkDirectoryOnDisk));
        const std::string pkDirectory = expand(c.pkDirectory);
        // Both commands run in the working directory, which is why the input files are named with
        // "./" alone.
        const std::vector<RecordingStarter::Call> expected = {
            {{"gftopk", {"./myfont.gf", pkDirectory + "/myfont.pk"}}, WorkingDirectory()},
            {{"pltotf", {"./myfont.pl", expand(c.tfmFile)}}, WorkingDirectory()},
        };
        EXPECT_EQ(starter.calls, expected);
        ASSERT_EQ(launched.size(), 2u);
        EXPECT_EQ(launched[0].program, "gftopk");
        EXPECT_EQ(launched[1].program, "pltotf");
        EXPECT_NE(launched[0].pid, launched[1].pid);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LaunchTest, NamesTheDirectoryAfterAllDigitsOfTheResolution) {
    // The values have one to five digits, and 32767 is the largest a 16-bit resolution can hold.
    for (const std::int16_t dpi : {1000, 100, 7, 32767}) {
        const std::string name = "dpi" + std::to_string(dpi);
        Launch("f", dpi, BothTools(Root() + "/texfonts/"));
        EXPECT_TRUE(fs::is_directory(root.Path() / "texfonts" / name)) << name;
        // Calls are not cleared between rounds, so the two newest are read from the end: pltotf is
        // last, gftopk the one before.
        EXPECT_EQ(starter.calls.back().command.program, "pltotf");
        EXPECT_EQ(starter.calls.end()[-2].command.arguments.back(), Root() + "/texfonts/" + name + "/f.pk");
    }
}

TEST_F(LaunchTest, StartsOnlyTheToolsAsked) {
    Settings settings = BothTools(Root() + "/texfonts/");
    settings.CallGFtoPK = false;
    settings.CallPLtoTF = false;
    EXPECT_TRUE(Launch("myfont", 328, settings).empty());
    EXPECT_TRUE(starter.calls.empty());
    // The dpi directory belongs to gftopk, so none is made while that tool is off, with or without
    // pltotf.
    EXPECT_TRUE(fs::is_empty(root.Path() / "texfonts"));

    settings.CallPLtoTF = true;
    Launch("myfont", 328, settings);
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].command.program, "pltotf");
    EXPECT_TRUE(fs::is_empty(root.Path() / "texfonts"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LaunchTest, ADirectoryAlreadyThereIsNotReported) {
    Launch("myfont", 600, BothTools(Root() + "/texfonts/"));
    Launch("myfont", 600, BothTools(Root() + "/texfonts/"));
    EXPECT_TRUE(messages.shown.empty());
    // Two launches with two tools each: finding dpi600 already there stops neither tool the second
    // time.
    EXPECT_EQ(starter.calls.size(), 4u);
}

TEST_F(LaunchTest, ADirectoryThatCannotBeMadeIsReportedAndGftopkStillStarts) {
    const Message warning{"Cannot create directory", "Rastrum: Warning", MessageIcon::Warning};
    // The parent is missing.
    Launch("myfont", 600, BothTools(Root() + "/missing/"));
    // A file stands where the directory should be.
    testing::WriteFile(Root() + "/texfonts/dpi600", "");
    // The first launch looked below missing/, so the name texfonts/dpi600 was still free for the
    // file. Here the name exists but is no directory, and that must warn just as a missing parent
    // does.
    Launch("myfont", 600, BothTools(Root() + "/texfonts/"));

    EXPECT_EQ(messages.shown, (std::vector<Message>{warning, warning}));
    ASSERT_EQ(starter.calls.size(), 4u);
    // Calls 0 and 2 are the first of each launch; the warning does not keep gftopk from being
    // started.
    EXPECT_EQ(starter.calls[0].command.program, "gftopk");
    EXPECT_EQ(starter.calls[2].command.program, "gftopk");
}

TEST_F(LaunchTest, AToolThatCannotStartIsReportedOnceAndTheOtherStillStarts) {
    starter.failing = {"gftopk"};
    const auto launched = Launch("myfont", 328, BothTools());
    EXPECT_EQ(messages.shown, (std::vector<Message>{{"Unable to launch gftopk", "Rastrum: Error", MessageIcon::Stop}}));
    // The result holds only tools that started, so pltotf moves up to index 0 and a caller must go
    // by program, not by position.
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].program, "pltotf");

    messages.shown.clear();
    // This replaces the list, so gftopk starts again and the one message expected below is
    // pltotf's.
    starter.failing = {"pltotf"};
    Launch("myfont", 328, BothTools());
    EXPECT_EQ(messages.shown, (std::vector<Message>{{"Unable to launch pltotf", "Rastrum: Error", MessageIcon::Stop}}));
}

// What a front end that does not wait needs when a tool ends: the file it writes, and the PK
// directory made for it, which goes again when it stayed empty.
TEST_F(LaunchTest, TellsTheFilesAndTheDirectoryMadeForEachTool) {
    const auto launched = Launch("myfont", 328, BothTools("", Root() + "/tfm/"));
    ASSERT_EQ(launched.size(), 2u);
    // outputFile is a full path although gftopk is told "./dpi328/myfont.pk", so a caller in
    // another directory can use it.
    EXPECT_EQ(launched[0].outputFile, WorkingDirectory() + "/dpi328/myfont.pk");
    EXPECT_EQ(launched[0].madeDirectory, WorkingDirectory() + "/dpi328");
    EXPECT_EQ(launched[1].outputFile, Root() + "/tfm/myfont.tfm");
    // pltotf needs no directory of its own, so there is nothing to remove after it.
    EXPECT_EQ(launched[1].madeDirectory, "");
    // Status 0 names the file written; any other status tested here names the program and the
    // status instead.
    EXPECT_EQ(ToolEndedText(launched[0], 0), "PK file written: " + WorkingDirectory() + "/dpi328/myfont.pk");
    EXPECT_EQ(ToolEndedText(launched[1], 0), "TFM file written: " + Root() + "/tfm/myfont.tfm");
    EXPECT_EQ(ToolEndedText(launched[0], 1), "gftopk failed with exit status 1");

    // Made by an earlier launch: not this one's to remove.
    EXPECT_EQ(Launch("myfont", 328, BothTools()).front().madeDirectory, "");
    testing::WriteFile(WorkingDirectory() + "/dpi328/myfont.pk", "");
    // launched[0] still comes from the first launch, which made dpi328. The file just written
    // keeps the directory; once it is gone, the same call removes it.
    RemoveDirectoryLeftEmpty(launched[0]);
    EXPECT_TRUE(fs::is_directory(root.Path() / "work/dpi328"));  // not empty
    fs::remove(root.Path() / "work/dpi328/myfont.pk");
    RemoveDirectoryLeftEmpty(launched[0]);
    EXPECT_FALSE(fs::exists(root.Path() / "work/dpi328"));

    // A gftopk that cannot start leaves no directory behind.
    starter.failing = {"gftopk"};
    // The resolution is new, so this launch makes dpi600 itself. It must also take it away itself,
    // since no entry for gftopk is returned to the caller.
    Launch("myfont", 600, BothTools());
    EXPECT_FALSE(fs::exists(root.Path() / "work/dpi600"));
}

TEST_F(LaunchTest, FileNamesNeverLookLikeOptions) {
    Launch("-bold", 300, BothTools(Root() + "/texfonts/"));
    ASSERT_EQ(starter.calls.size(), 2u);
    // "./" in front of a bare name keeps its dash from coming first, and the PK path begins with
    // the directory, so no "--" is needed.
    EXPECT_EQ(starter.calls[0].command.arguments,
              (std::vector<std::string>{"./-bold.gf", Root() + "/texfonts/dpi300/-bold.pk"}));
    EXPECT_EQ(starter.calls[1].command.arguments,
              (std::vector<std::string>{"./-bold.pl", "./-bold.tfm"}));

    Settings settings = BothTools(Root() + "/texfonts/");
    // A relative folder with a leading dash makes the output path itself start with "-". Here "--"
    // is put before both names to end the options.
    settings.TFMpath = "-tfm/";
    // Cleared so that index 1 is this launch's pltotf and not the one from the launch above.
    starter.calls.clear();
    Launch("f", 300, settings);
    EXPECT_EQ(starter.calls[1].command.arguments, (std::vector<std::string>{"--", "./f.pl", "-tfm/f.tfm"}));
}

}  // namespace
}  // namespace rastrum
