/*
 * Runs real child processes through PosixProcessStarter and checks what reaches them and what
 * comes back. Most tests start sh with a small script, or a fake tool that records its arguments
 * and directory in files, then collect the end with WaitForTool and read those files. Start
 * returns while the child may still be running, so a file is read only after the wait;
 * RunForOutput does both steps itself. The later tests send LaunchTexTools through the same
 * starter, with tools, settings folders and working directory in temporary folders.
 */
#include "postprocess/process_starter.h"

#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "common/program_directory.h"
#include "postprocess/tex_tools_launch.h"
#include "support/recording_sinks.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordingMessages;
using testing::TempDir;
using testing::WriteFile;

// A stand-in for a TeX tool: writes its arguments, one a line, to <folder>/<name>.args and the
// directory it runs in to <folder>/<name>.cwd, then exits with `exitCode`.
std::string WriteFakeTool(const fs::path& folder, const std::string& name, int exitCode = 0,
                          bool executable = true) {
    // The records lie beside bin, not in it, so they never mix with the programs searched for. The
    // script puts this path between single quotes: the folder may hold blanks, but no single
    // quote.
    const std::string record = (folder / name).string();
    const std::string path = (folder / "bin" / name).string();
    fs::create_directories(folder / "bin");
    // printf repeats its format for each argument, and "$@" keeps each one whole, so a name with
    // blanks still fills exactly one line.
    WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + ".args'\npwd > '" + record + ".cwd'\nexit " +
                        std::to_string(exitCode) + "\n");
    // Without any execute bit the file is found by a search, but running it fails, even for root.
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return path;
}

// Starts a command and waits for its end. It gives -2 when nothing was started, a value that
// neither an exit status (0 to 255) nor 128 plus a signal can take.
int RunAndWait(ProcessStarter& starter, const ToolCommand& command, const std::string& directory = {}) {
    const auto pid = starter.Start(command, directory);
    if (!pid) return -2;
    return WaitForTool(*pid);
}

TEST(WaitForTool, GivesTheExitStatusOrTheSignal) {
    PosixProcessStarter starter;
    EXPECT_EQ(RunAndWait(starter, {"sh", {"-c", "exit 0"}}), 0);
    EXPECT_EQ(RunAndWait(starter, {"sh", {"-c", "exit 7"}}), 7);
    EXPECT_EQ(RunAndWait(starter, {"sh", {"-c", "exit 255"}}), 255);
    // $$ is the shell's own process id, so sh ends by the signal and not by an exit. SIGTERM is
    // 15, which gives 143.
    EXPECT_EQ(RunAndWait(starter, {"sh", {"-c", "kill -TERM $$"}}), 128 + SIGTERM);
}

// Each failure must come back from Start itself as nullopt, not as a process id whose exit status
// tells of it later. This covers a failed search, a file that cannot be run and a working
// directory that cannot be entered.
TEST(PosixProcessStarter, ReportsWhatCannotBeStarted) {
    TempDir folder;
    const std::string notExecutable = WriteFakeTool(folder.Path(), "gftopk", 0, false);
    PosixProcessStarter fromPath;
    PosixProcessStarter fromFolder((folder.Path() / "bin").string());

    EXPECT_EQ(fromPath.Start({"rastrum-no-such-program", {}}, {}), std::nullopt);
    // A name with a slash is a path and is not searched for. This file exists but has no execute
    // bit; the next one does not exist.
    EXPECT_EQ(fromPath.Start({notExecutable, {}}, {}), std::nullopt);
    EXPECT_EQ(fromPath.Start({folder.File("missing"), {}}, {}), std::nullopt);
    // sh itself can be run here, so only the missing directory can make the start fail.
    EXPECT_EQ(fromPath.Start({"sh", {"-c", "exit 0"}}, folder.File("no-such-folder")), std::nullopt);
    EXPECT_EQ(fromFolder.Start({"gftopk", {}}, {}), std::nullopt);
    EXPECT_EQ(fromFolder.Start({"pltotf", {}}, {}), std::nullopt);
}

TEST(PosixProcessStarter, SearchesTheGivenFoldersInOrder) {
    TempDir first;
    TempDir second;
    WriteFakeTool(first.Path(), "gftopk", 0, false);  // found but not runnable: the search goes on
    WriteFakeTool(second.Path(), "gftopk", 4);
    // Status 4 can only come from the second folder's copy, since the first was written with 0.
    PosixProcessStarter starter((first.Path() / "bin").string() + ":" + (second.Path() / "bin").string());
    EXPECT_EQ(RunAndWait(starter, {"gftopk", {"x"}}), 4);
    EXPECT_EQ(ReadFile(second.File("gftopk.args")), "x\n");

    // A relative folder counts from the working directory.
    PosixProcessStarter relative("bin");
    // The folder meant is the directory handed to Start, here second, and not the one this test
    // runs in. So "bin" leads to the tool in second/bin.
    EXPECT_EQ(RunAndWait(relative, {"gftopk", {"y"}}, second.Path().string()), 4);
    EXPECT_EQ(ReadFile(second.File("gftopk.args")), "y\n");
}

TEST(PosixProcessStarter, GivesTheChildEmptyInputAndNoOtherDescriptors) {
    TempDir folder;
    // An ordinary descriptor survives exec, so its absence in the child shows that the starter
    // closed it. It must be 3 or more, because 0 to 2 exist in the child anyway.
    const int open = ::open("/dev/null", O_RDONLY);  // not close-on-exec
    ASSERT_GE(open, 3);
    PosixProcessStarter starter;
    // cat ends at once only if its input is empty. If the descriptor is still there the script
    // exits with 1; otherwise pwd runs last and gives status 0. Both files have relative names and
    // so land in the child's directory.
    const std::string script = "cat > input; [ -e /proc/self/fd/" + std::to_string(open) + " ] && exit 1; pwd > cwd";
    EXPECT_EQ(RunAndWait(starter, {"sh", {"-c", script}}, folder.Path().string()), 0);
    ::close(open);
    EXPECT_EQ(ReadFile(folder.File("input")), "");
    EXPECT_EQ(ReadFile(folder.File("cwd")), folder.Path().string() + "\n");
}

// Run for its output: standard output read whole, standard input empty, the exit status or the
// signal as WaitForTool gives them.
TEST(PosixProcessStarter, RunForOutputReadsStandardOutputAndTheExitStatus) {
    PosixProcessStarter starter;
    // cat would copy anything found on standard input in front of "one", so the exact text below
    // also shows that the input is empty.
    const std::optional<ProgramOutput> run =
        starter.RunForOutput({"sh", {"-c", "cat; printf 'one\\ntwo\\n'; exit 3"}}, OutputStreams::Output);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->output, "one\ntwo\n");
    EXPECT_EQ(run->exitStatus, 3);
    EXPECT_EQ(starter.RunForOutput({"sh", {"-c", "kill -TERM $$"}}, OutputStreams::Output)->exitStatus, 128 + SIGTERM);
    const std::string large(1 << 20, 'x');  // more than a pipe holds: read while the program writes
    // A starter that waited for the exit before reading would hang here: the writer blocks on the
    // full pipe and never ends.
    EXPECT_EQ(starter.RunForOutput({"sh", {"-c", "head -c 1048576 /dev/zero | tr '\\0' x"}}, OutputStreams::Output)->output, large);
    EXPECT_EQ(starter.RunForOutput({"rastrum-no-such-program", {}}, OutputStreams::Output), std::nullopt);
    // Both streams arrive in one text in the order written, as sh runs the two echo commands one
    // after the other.
    EXPECT_EQ(starter.RunForOutput({"sh", {"-c", "echo out; echo errors >&2"}}, OutputStreams::OutputAndErrors)->output,
              "out\nerrors\n");
    // The given folders replace PATH: sh is on PATH, but not in this folder.
    EXPECT_EQ(PosixProcessStarter("/nonexistent").RunForOutput({"sh", {"-c", "true"}}, OutputStreams::Output), std::nullopt);
}

// Variables of the command set over this process's own; signals this process ignores (the
// command line ignores SIGXFSZ) are at their defaults in the child, in both modes.
TEST(PosixProcessStarter, SetsTheCommandsVariablesAndResetsSignals) {
    const testing::ScopedEnvironment kept("RASTRUM_TEST_KEPT", "kept");
    const testing::ScopedEnvironment replaced("RASTRUM_TEST_REPLACED", "old");
    PosixProcessStarter starter;
    // Only the first = parts name from value, so RASTRUM_TEST_NEW becomes "a=b". grep reads its
    // own status file, and an ignored signal stays ignored across exec, so its SigIgn line shows
    // what the starter handed to sh.
    const ToolCommand command{"sh",
                              {"-c", "echo \"$RASTRUM_TEST_KEPT $RASTRUM_TEST_REPLACED $RASTRUM_TEST_NEW\"; "
                                     "grep '^SigIgn' /proc/self/status"},
                              {"RASTRUM_TEST_REPLACED=new", "RASTRUM_TEST_NEW=a=b"}};
    // The signal is ignored only around the two starts and restored before the first ASSERT, so a
    // failure cannot leave it ignored for later tests.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const std::optional<ProgramOutput> run = starter.RunForOutput(command, OutputStreams::Output);
    TempDir folder;
    ToolCommand started = command;
    // Start hands back no output, so the script sends it to a file. The braces group both commands
    // under one redirection.
    started.arguments[1] = "{ " + started.arguments[1] + "; } > out";
    const std::optional<pid_t> pid = starter.Start(started, folder.Path().string());
    const int status = pid ? WaitForTool(*pid) : -2;
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(run);
    const std::size_t ignored = run->output.find("SigIgn:\t");
    ASSERT_EQ(run->output.substr(0, ignored), "kept new a=b\n");
    // The label "SigIgn:" and its tab take 8 characters; a hexadecimal mask follows, in which
    // signal n is bit n - 1.
    const unsigned long long mask = std::stoull(run->output.substr(ignored + 8), nullptr, 16);
    EXPECT_EQ(mask & (1ULL << (SIGXFSZ - 1)), 0u) << run->output;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(folder.File("out")), run->output);
}

// An empty entry, which the shell takes as the current directory, is kept between two colons and
// after a last one. An empty string is therefore one empty folder, not none.
TEST(SearchPathFolders, SplitsAsTheShellDoes) {
    EXPECT_EQ(SearchPathFolders("/a:b::/c:"), (std::vector<std::string>{"/a", "b", "", "/c", ""}));
    EXPECT_EQ(SearchPathFolders(""), std::vector<std::string>{""});
}

// The whole launch with programs that really run.
class RealLaunchTest : public ::testing::Test {
protected:
    RealLaunchTest() { fs::create_directories(root.Path() / "work"); }
    std::string Work() const { return (root.Path() / "work").string(); }

    // Both paths hold blanks or shell characters and end in a slash, because file names are
    // appended to them directly. The folders are made here, since a launch adds only the dpi
    // directory below PKpath.
    Settings BothTools() const {
        Settings settings;
        settings.PKpath = tools.File("tex fonts") + "/";
        settings.TFMpath = tools.File("tfm dir;&") + "/";
        settings.CallGFtoPK = true;
        settings.CallPLtoTF = true;
        fs::create_directories(settings.PKpath);
        fs::create_directories(settings.TFMpath);
        return settings;
    }

    TempDir root;
    TempDir tools;
    RecordingMessages messages;
};

TEST_F(RealLaunchTest, NamesWithBlanksAndShellCharactersReachTheToolsUnchanged) {
    // Different exit statuses show that launched[0] belongs to gftopk and launched[1] to pltotf.
    WriteFakeTool(tools.Path(), "gftopk", 0);
    WriteFakeTool(tools.Path(), "pltotf", 3);
    PosixProcessStarter starter((tools.Path() / "bin").string());
    const Settings settings = BothTools();
    const std::string baseName = "my font;$x'\"*|`id`";

    const auto launched = LaunchTexTools(baseName, 328, settings, Work(), starter, messages);

    ASSERT_EQ(launched.size(), 2u);
    // The waits must come before the records are read, because LaunchTexTools returns while the
    // tools may still be running.
    EXPECT_EQ(WaitForTool(launched[0].pid), 0);
    EXPECT_EQ(WaitForTool(launched[1].pid), 3);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadFile(tools.File("gftopk.args")),
              "./" + baseName + ".gf\n" + settings.PKpath + "dpi328/" + baseName + ".pk\n");
    EXPECT_EQ(ReadFile(tools.File("pltotf.args")), "./" + baseName + ".pl\n" + settings.TFMpath + baseName + ".tfm\n");
    EXPECT_EQ(ReadFile(tools.File("gftopk.cwd")), Work() + "\n");
    EXPECT_EQ(ReadFile(tools.File("pltotf.cwd")), Work() + "\n");
    EXPECT_TRUE(fs::is_directory(settings.PKpath + "dpi328"));
}

TEST_F(RealLaunchTest, AMissingGftopkIsReportedOnceAndPltotfStillRuns) {
    WriteFakeTool(tools.Path(), "pltotf", 0);
    // Only this bin folder is searched, so a gftopk installed on PATH cannot be started by
    // mistake.
    PosixProcessStarter starter((tools.Path() / "bin").string());

    const auto launched = LaunchTexTools("myfont", 600, BothTools(), Work(), starter, messages);

    EXPECT_EQ(messages.shown, (std::vector<Message>{{"Unable to launch gftopk", "Rastrum: Error", MessageIcon::Stop}}));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].program, "pltotf");
    EXPECT_EQ(WaitForTool(launched[0].pid), 0);
    EXPECT_EQ(ReadFile(tools.File("pltotf.args")), "./myfont.pl\n" + tools.File("tfm dir;&") + "/myfont.tfm\n");
}

// The real pltotf, found on PATH, takes a file name beginning with "-" after the end of options.
TEST_F(RealLaunchTest, TheRealPltotfCompilesAFileWhoseNameLooksLikeAnOption) {
    WriteFile(Work() + "/-bold.pl", "(FAMILY TEST)\n(DESIGNSIZE R 10.0)\n(CHARACTER C A (CHARWD R 0.5))\n");
    Settings settings = BothTools();
    // There is no GF file in the working directory, so only pltotf is asked for.
    settings.CallGFtoPK = false;
    PosixProcessStarter starter;

    const auto launched = LaunchTexTools("-bold", 600, settings, Work(), starter, messages);

    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(WaitForTool(launched[0].pid), 0);
    // Reading the TFM file back shows that it was written under the expected name and holds the
    // character, which exit status 0 alone would not.
    const std::string listing = testing::TfToPl(settings.TFMpath + "-bold.tfm").output;
    EXPECT_NE(listing.find("(CHARACTER C A"), std::string::npos) << listing;
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningProgram) {
    const std::string directory = ProgramDirectory();
    ASSERT_TRUE(directory.ends_with('/')) << directory;
    // Appending an empty path adds the closing slash, so both sides have the same form.
    EXPECT_EQ(fs::path(directory), fs::canonical("/proc/self/exe").parent_path() / "");
}

}  // namespace
}  // namespace rastrum
