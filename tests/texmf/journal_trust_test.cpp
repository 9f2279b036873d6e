// A journal planted in a tree by whoever can write a folder of it: links on the way, lines that
// name files outside Rastrum's folders or another program's file, a FIFO, a device, a huge file,
// control characters. Each is refused whole by install and by mktexpk: the tree, a file outside
// it and another program's file inside it stay as they were, and the message names the journal
// and the line. Checked with the real rastrum-cli and kpsewhich.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/injected_fault.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// The effective uid is what the kernel checks for making device nodes and for taking on another
// uid, so tests that need either ask here and skip otherwise.
bool IsRoot() { return ::geteuid() == 0; }

// One case of JournalTrust. Its name is turned into the test's name, plant runs on a tree that
// already holds an installed font, and said must turn up in the errors of both install and
// mktexpk.
struct Plant {
    const char* name;
    // Plants the attack in `tree`, whose victim folder outside is `victim`.
    std::function<void(const fs::path& tree, const fs::path& victim)> plant;
    const char* said;  // what the message says of the journal or its line
    // Last and defaulted, so that an entry names it only when its plant fails without the
    // superuser, as the device does.
    bool needsRoot = false;
};

// The folder has to exist before a plant writes here; the install in SetUp makes it along with the
// map.
fs::path Journal(const fs::path& tree) { return tree / "fonts" / "map" / "rastrum" / "rastrum.journal"; }

void WriteJournal(const fs::path& tree, const std::string& text) { testing::WriteFile(Journal(tree).string(), text); }

// The arguments run the other way round from create_symlink: first where the link is to be, then
// what it leads to. Parent folders are not made.
void Link(const fs::path& at, const fs::path& to) { fs::create_symlink(to, at); }

// The cases differ in which check has to stop them: the name on the line, a link on the way to the
// file, the form of the line, or the kind and size of the journal itself. The expected text ties
// each case to its own check, so a refusal for some other reason fails the test.
const Plant kPlants[] = {
    {"a folder outside Rastrum's linked out of the tree",
     [](const fs::path& tree, const fs::path& victim) {
         Link(tree / "fonts" / "evil", victim);
         WriteJournal(tree, "add fonts/evil/v1\n");
     },
     "line 1 names fonts/evil/v1, which is not a file of Rastrum's"},
    {"a link in the TFM folder",
     [](const fs::path& tree, const fs::path& victim) {
         // This link lies inside a folder of Rastrum's, so the name on the line is acceptable and
         // only the walk along the path can find the link. The error expected is about the add
         // line, so the comment line before it has to be passed over.
         Link(tree / "fonts" / "tfm" / "rastrum" / "evil", victim);
         WriteJournal(tree, "# comment\nadd fonts/tfm/rastrum/evil/v1\n");
     },
     "add fonts/tfm/rastrum/evil/v1 leads through a symbolic link"},
    {"a link in the map folder, a file renamed over the victim",
     [](const fs::path& tree, const fs::path& victim) {
         Link(tree / "fonts" / "map" / "rastrum" / "evil", victim);
         // Undoing a replace puts the kept old file back under its own name. With this file
         // planted as the kept one, following the link would rename it over v1 in the victim
         // folder.
         testing::WriteFile((victim / ".v1.rastrum-old").string(), "planted");
         WriteJournal(tree, "replace fonts/map/rastrum/evil/v1\n");
     },
     "replace fonts/map/rastrum/evil/v1 leads through a symbolic link"},
    {"a link in the PK folder, a file removed when done",
     [](const fs::path& tree, const fs::path& victim) {
         Link(tree / "fonts" / "pk" / "modeless" / "rastrum" / "dvsr10" / "dpi999", victim);
         // The closing done makes this a journal to be finished and not undone, so the check for
         // links has to hold on that way through recovery too.
         WriteJournal(tree, "remove fonts/pk/modeless/rastrum/dvsr10/dpi999/.v1\ndone\n");
     },
     "leads through a symbolic link"},
    {"the folder of the map linked out of the tree",
     [](const fs::path& tree, const fs::path& victim) {
         // The real folder moves away first, so that the link can take its name. WriteJournal then
         // writes through the link, and the journal itself ends up in victim/map/rastrum.
         fs::rename(tree / "fonts" / "map", victim / "map");
         Link(tree / "fonts" / "map", victim / "map");
         WriteJournal(tree, "add fonts/map/rastrum/rastrum.map\n");
     },
     "fonts/map: it is a symbolic link"},
    {"another program's file in the tree",
     [](const fs::path& tree, const fs::path&) { WriteJournal(tree, "add fonts/tfm/public/cmr10.tfm\n"); },
     "line 1 names fonts/tfm/public/cmr10.tfm, which is not a file of Rastrum's"},
    {"another program's file replaced by a kept one",
     [](const fs::path& tree, const fs::path&) {
         // Undoing the replace would rename this planted file over cmr10.tfm, which RunPlanted
         // reads back afterwards.
         testing::WriteFile((tree / "fonts" / "tfm" / "public" / ".cmr10.tfm.rastrum-old").string(), "planted");
         WriteJournal(tree, "replace fonts/tfm/public/cmr10.tfm\n");
     },
     "names fonts/tfm/public/cmr10.tfm"},
    {"another program's folder",
     [](const fs::path& tree, const fs::path&) { WriteJournal(tree, "folder fonts/tfm\nfolder fonts/tfm/public\n"); },
     "line 2 names fonts/tfm/public"},
    {"a path out of the tree after a good line",
     [](const fs::path& tree, const fs::path&) {
         // The first line is acceptable by itself, so a recovery that acted line by line would
         // have acted on it before meeting the second. In the second, three of the .. steps lead
         // from fonts/tfm/rastrum back to the tree's root and the fourth leaves it.
         WriteJournal(tree, "add fonts/tfm/rastrum/dvsr10/dvsr10.tfm\nadd fonts/tfm/rastrum/../../../../victim/v1\n");
     },
     "line 2 names no path inside the tree"},
    {"an absolute path",
     [](const fs::path& tree, const fs::path& victim) { WriteJournal(tree, "add " + (victim / "v1").string() + "\n"); },
     "line 1 names no path inside the tree"},
    {"a NUL in a line",
     [](const fs::path& tree, const fs::path&) {
         // The length is given because a string built from the bare literal would end at the NUL.
         // It comes to 33 characters up to rastrum.map, the NUL, four for junk and the newline:
         // 39.
         WriteJournal(tree, std::string("add fonts/map/rastrum/rastrum.map\0junk\n", 39));
     },
     "line 1 holds a control character"},
    {"another control character",
     [](const fs::path& tree, const fs::path&) { WriteJournal(tree, "add fonts/tfm/rastrum/dvsr10/dvsr10.tfm\x1b\n"); },
     "line 1 holds a control character"},
    {"a word of no step",
     [](const fs::path& tree, const fs::path&) { WriteJournal(tree, "unlink fonts/tfm/rastrum/dvsr10/dvsr10.tfm\n"); },
     "line 1 is not a step of an install"},
    {"a FIFO", [](const fs::path& tree, const fs::path&) { ASSERT_EQ(::mkfifo(Journal(tree).c_str(), 0666), 0); },
     "it is not a regular file"},
    {"a file of 100 MB",
     [](const fs::path& tree, const fs::path&) {
         testing::WriteFile(Journal(tree).string(), "add fonts/tfm/rastrum/dvsr10/dvsr10.tfm\n");
         // Growing the file pads it with zero bytes after one good line. 100 << 20 is 104857600
         // bytes, against a limit of 4194304, so the size has to be what is refused.
         fs::resize_file(Journal(tree), std::uintmax_t{100} << 20);
     },
     "it is larger than 4 MiB"},
    {"a device",
     [](const fs::path& tree, const fs::path&) { ASSERT_EQ(::mknod(Journal(tree).c_str(), S_IFCHR | 0666, makedev(1, 5)), 0); },
     "it is not a regular file", true},
};

class JournalTrust : public TreeOfItsOwn, public ::testing::WithParamInterface<Plant> {
protected:
    // The install comes last and meets no journal, so it has to succeed; it makes the map, TFM and
    // PK folders in which the plants put their links and journals. A skip in the base's SetUp
    // returns from that function alone, hence the question after it.
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        if (IsSkipped()) return;
        if (GetParam().needsRoot && !IsRoot()) GTEST_SKIP() << "making a device needs the superuser";
        fs::create_directories(victim);
        testing::WriteFile((victim / "v1").string(), "data");
        fs::create_directories(home / "fonts" / "tfm" / "public");
        testing::WriteFile(cmr10.string(), "another program's font");
        ASSERT_EQ(testing::RunTool(RASTRUM_CLI, {"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--texmf",
                                                 home.string()}).exitCode, 0);
    }

    // Plants the attack, runs `arguments`, and checks that nothing changed; returns what was said.
    std::string RunPlanted(const std::vector<std::string>& arguments) {
        // Planting comes before both snapshots, so the links, kept files and the journal count as
        // part of what must stay. A command that quietly deleted the refused journal would fail
        // the comparison as well.
        GetParam().plant(home, victim);
        const std::vector<std::string> tree = testing::TreeOf(home);
        const std::vector<std::string> outside = testing::TreeOf(victim);
        const testing::ToolRun run = testing::RunTool(RASTRUM_CLI, arguments, work.string());
        EXPECT_EQ(testing::TreeOf(victim), outside) << "the folder outside the tree changed";
        EXPECT_EQ(testing::ReadFile(cmr10.string()), "another program's font");
        EXPECT_EQ(testing::TreeOf(home), tree) << "the tree changed";
        // Kept aside because the two commands are held to different exit codes, while the errors
        // are what both tests search.
        lastExit = run.exitCode;
        return run.errors;
    }

    // Both paths are worked out while the fixture is constructed, after the base's root and home
    // and before SetUp, which then makes the folder and the files.
    fs::path victim = root.Path() / "victim";
    fs::path cmr10 = home / "fonts" / "tfm" / "public" / "cmr10.tfm";
    int lastExit = 0;
};

// The font asked for is a new one that no journal line names. It would add files if it went
// through, so exit code 1 with an unchanged tree shows that the journal stops the whole install.
TEST_P(JournalTrust, InstallRefusesThePlantedJournalAndChangesNothing) {
    const std::string said =
        RunPlanted({"install", "DejaVu Serif", "--size", "12", "--name", "other12", "--texmf", home.string()});
    EXPECT_EQ(lastExit, 1);
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
}

// When the tree is passed by, the exit code is left open; RunPlanted has already checked that no
// file was added to the tree.
TEST_P(JournalTrust, MktexpkPassesTheTreeByAndChangesNothing) {
    const std::string said = RunPlanted({"mktexpk", "--dpi", "300", "dvsr10"});
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
    // A journal refused passes its tree by; a map reached only through a link ends the request.
    const bool passedBy = said.find("the tree " + home.string() + " is passed by") != std::string::npos;
    EXPECT_TRUE(passedBy || lastExit == 1) << said;
}

// GoogleTest accepts only letters, digits and underscores here, so "a NUL in a line" becomes
// a_NUL_in_a_line. Names must also be unique, so two plants may not differ in punctuation alone.
// The cast is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Plants, JournalTrust, ::testing::ValuesIn(kPlants), [](const auto& plant) {
    std::string name;
    for (const char c : std::string(plant.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

class LinkInTree : public TreeOfItsOwn {};

TEST_F(LinkInTree, MktexpkPutsNoFileThroughALinkedFolderOfTheFont) {
    ASSERT_EQ(testing::RunTool(RASTRUM_CLI, {"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--texmf",
                                             home.string()}).exitCode, 0);
    const fs::path victim = root.Path() / "victim";
    fs::create_directories(victim);
    // The installed folder is moved whole and linked back, so the link leads to a real font folder
    // and a PK file written through it would land in victim. No journal is involved: the refusal
    // has to come from placing the file.
    fs::rename(PkFolder(home, "dvsr10"), victim / "dvsr10");
    Link(PkFolder(home, "dvsr10"), victim / "dvsr10");
    const std::vector<std::string> outside = testing::TreeOf(victim);
    const testing::ToolRun made = testing::RunTool(RASTRUM_CLI, {"mktexpk", "--dpi", "300", "dvsr10"}, work.string());
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_NE(made.errors.find("is a symbolic link"), std::string::npos) << made.errors;
    EXPECT_EQ(testing::TreeOf(victim), outside);
}

// Another user of a shared tree: root runs the commands, uid 65534 (through setpriv) is the other
// user. Everything the other user runs or reads lies in folders of the test's own that anyone may
// read.
class SharedTree : public TreeOfItsOwn {
protected:
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        if (IsSkipped()) return;
        if (!IsRoot()) GTEST_SKIP() << "acting as another user needs the superuser";
        if (testing::RunTool("setpriv", {"--version"}).exitCode != 0) GTEST_SKIP() << "setpriv is not installed";
        // The other user has to pass through this folder to reach the tree, so it gets mode 0755.
        fs::permissions(root.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        // Mode 1777, as is usual for a shared temporary folder: both users can make folders here,
        // and the sticky bit keeps the other user from removing root's.
        fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit);
    }

    // Clearing the supplementary groups leaves the command with nothing of root's membership, so
    // the uid and the one group given decide what it may touch. Passing "0" makes it a member of
    // root's group.
    static testing::ToolRun AsOtherUser(const std::vector<std::string>& command, const std::string& group = "65534") {
        std::vector<std::string> arguments = {"--reuid=65534", "--regid=" + group, "--clear-groups"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return testing::RunTool("setpriv", arguments);
    }
};

TEST_F(SharedTree, AJournalAndALinkPlantedByAnotherUserReachNoFileOfTheVictim) {
    ASSERT_EQ(testing::RunTool(RASTRUM_CLI, {"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--texmf",
                                             home.string()}).exitCode, 0);
    const fs::path mapFolder = FontMapPath(home).parent_path();
    fs::permissions(mapFolder, fs::perms::all);  // the one folder the other user may write
    const fs::path secret = root.Path() / "private" / "secret";  // root's own, out of the other user's reach
    fs::create_directories(secret.parent_path());
    // The other user cannot open the secret, but can still make a link to its folder, since a
    // link's target is not checked when it is made. Only root, following that link while undoing
    // the add, could remove the file.
    fs::permissions(secret.parent_path(), fs::perms::owner_all);
    testing::WriteFile(secret.string(), "root's");
    // The word after the script is its $0, so the private folder is $1 and the map folder $2.
    const testing::ToolRun planted = AsOtherUser(
        {"/bin/sh", "-c", "ln -s \"$1\" \"$2/evil\" && printf 'add fonts/map/rastrum/evil/secret\\n' > \"$2/rastrum.journal\"",
         "plant", secret.parent_path().string(), mapFolder.string()});
    ASSERT_EQ(planted.exitCode, 0) << planted.errors;

    const std::vector<std::string> tree = testing::TreeOf(home);
    const testing::ToolRun installed =
        testing::RunTool(RASTRUM_CLI, {"install", "DejaVu Serif", "--size", "12", "--name", "other12", "--texmf", home.string()});
    EXPECT_EQ(installed.exitCode, 1);
    EXPECT_NE(installed.errors.find("leads through a symbolic link"), std::string::npos) << installed.errors;
    const testing::ToolRun made = testing::RunTool(RASTRUM_CLI, {"mktexpk", "--dpi", "300", "dvsr10"}, work.string());
    EXPECT_NE(made.errors.find("is passed by"), std::string::npos) << made.errors;
    EXPECT_EQ(testing::ReadFile(secret.string()), "root's");
    EXPECT_EQ(testing::TreeOf(home), tree);
}

TEST_F(SharedTree, AJournalWrittenUnderAGroupUmaskIsRecoveredByAMemberOfTheGroup) {
    // The programs started below inherit this mask, so the files and folders they make stay
    // writable by the group. It is restored only after the killed install, because the journal has
    // to be written under it too.
    const mode_t previous = ::umask(002);
    // One thread keeps the renames in the same order from run to run, so a step number found in
    // one run means the same rename in the next.
    const std::vector<std::string> install = {"install", "DejaVu Serif", "--size", "10",        "--name", "dvsr10",
                                              "--texmf", home.string(),  "--mag",  "1000,1200", "--threads", "1"};
    ASSERT_EQ(testing::RunTool(RASTRUM_CLI, install).exitCode, 0);
    // The next install killed with the map moved aside: the first rename whose kill leaves the
    // journal and no map, each step tried on the tree as the first install left it.
    const fs::path saved = root.Path() / "saved";
    fs::copy(home, saved, fs::copy_options::recursive);
    long step = 0, mapAside = 0;
    // The step is counted from 1, like the number in the fault, so mapAside can be handed to
    // RunWithFault as it is. The state is looked at before the tree is put back, and only the
    // first match is kept.
    const auto check = [&](const testing::FaultedRun& run) {
        ++step;
        if (mapAside == 0 && run.met && fs::exists(FontMapPath(home).parent_path() / "rastrum.journal") &&
            !fs::exists(FontMapPath(home)))
            mapAside = step;
        fs::remove_all(home);
        fs::copy(saved, home, fs::copy_options::recursive);
    };
    testing::AtEveryStep(RASTRUM_CLI, install, {}, {"rename", 1, SIGKILL, 0}, check);
    ASSERT_GT(mapAside, 0) << "no kill at a rename left the journal with the map moved aside";
    // The search ended with the tree put back, so the kill is repeated once to leave the state
    // wanted. 128 + 9 is how ExitCode reports an end by SIGKILL.
    EXPECT_EQ(testing::RunWithFault(RASTRUM_CLI, install, {}, {"rename", mapAside, SIGKILL, 0}).ExitCode(), 128 + 9);
    ::umask(previous);
    ASSERT_TRUE(fs::exists(FontMapPath(home).parent_path() / "rastrum.journal"));
    ASSERT_FALSE(fs::exists(FontMapPath(home)));

    // The member of the group runs a copy of the program that it may read.
    const fs::path bin = root.Path() / "bin";
    fs::create_directories(bin);
    fs::copy_file(RASTRUM_CLI, bin / "rastrum-cli");
    // With group 0 this user reaches the tree through group permissions alone. It has to read the
    // journal, and moving the map back and deleting the journal take write permission on their
    // folder, so a journal or folder closed to the group would fail here.
    const testing::ToolRun made = AsOtherUser({(bin / "rastrum-cli").string(), "mktexpk", "--dpi", "300", "dvsr10"}, "0");
    EXPECT_EQ(made.exitCode, 0) << made.errors;
    EXPECT_TRUE(fs::exists(FontMapPath(home)));
    EXPECT_FALSE(fs::exists(FontMapPath(home).parent_path() / "rastrum.journal"));
    EXPECT_TRUE(fs::exists(PkPath(home, "dvsr10", 300)));
}

}  // namespace
}  // namespace rastrum::texmf
