// Installs and fonts made on demand that are interrupted, run out of disk, run side by side or
// meet links in the tree: the tree is as it was or complete, and the next run goes through.
// Checked with the real rastrum-cli, kpsewhich, dvipng, dvips and the TeX tools.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>

#include "common/temporary_folder.h"
#include "support/injected_fault.h"
#include "support/recording_sinks.h"
#include "support/scoped_environment.h"
#include "support/started_program.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"
#include "texmf/conversion_batch.h"
#include "texmf/font_map.h"
#include "texmf/install.h"
#include "texmf/texmf_paths.h"
#include "texmf/tree_changes.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every kind of file step an install or a font made on demand takes.
constexpr const char* kFileSteps = "open,write,fsync,mkdir,link,rename,unlink";

// rastrum-cli started in the background.
class Started : public testing::StartedProgram {
public:
    explicit Started(const std::vector<std::string>& arguments) : StartedProgram(RASTRUM_MKTEX_DRIVER, arguments) {}
};

std::vector<fs::path> Leftovers(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("rastrum-font") || name.starts_with(".") || name.ends_with(".gf")) found.push_back(entry.path());
    }
    return found;
}

class InstallSafety : public TreeOfItsOwn {
protected:
    std::vector<std::string> Arguments(const std::string& texmf, bool ligatures = false) const {
        std::vector<std::string> arguments = {"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10",
                                              "--texmf", texmf, "--mag", ligatures ? "1000,1200,2000" : "1000"};
        arguments.push_back(ligatures ? "--ligatures" : "--no-ligatures");
        return arguments;
    }

    static int Run(const std::vector<std::string>& arguments) { return Started(arguments).ExitCode(); }

    // The tree after the first install, and after the second one uninterrupted (in a tree of its own).
    void InstallBeforeAndAfter() {
        ASSERT_EQ(Run(Arguments(home.string())), 0);
        before = testing::TreeOf(home);
        const fs::path other = root.Path() / "complete";
        const testing::ScopedEnvironment searched("TEXMFHOME", other.string());  // not home's font of that name
        ASSERT_EQ(Run(Arguments(other.string())), 0);
        ASSERT_EQ(Run(Arguments(other.string(), true)), 0);
        complete = Outline(other);
        fs::remove_all(other);
    }

    // The tree is as it was before the second install, or as that install leaves it.
    void ExpectBeforeOrComplete(const std::string& when) {
        if (testing::TreeOf(home) != before) {
            EXPECT_EQ(Outline(home), complete) << when;  // names only: the files' bytes would flood the report
        }
        EXPECT_EQ(Leftovers(home), std::vector<fs::path>{}) << when;
        EXPECT_EQ(Leftovers(tmp), std::vector<fs::path>{}) << when;
    }

    std::vector<std::string> before;
    std::string complete;
};

// The signal comes at each file step of the install in turn (one conversion at a time, so that the
// steps come in one order): it ends the install by that signal, and the tree is as it was or as
// the install leaves it, with nothing of the install's own left in the tree or in TMPDIR.
TEST_F(InstallSafety, ACaughtSignalCleansUpAndEndsTheInstallWithThatSignal) {
    InstallBeforeAndAfter();
    std::vector<std::string> arguments = Arguments(home.string(), true);
    arguments.insert(arguments.end(), {"--threads", "1"});
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        const auto check = [&](const testing::FaultedRun& run) {
            const std::string when = run.Describe();
            if (WIFSIGNALED(run.status)) {
                EXPECT_EQ(WTERMSIG(run.status), signal) << when;
            } else {  // done before the signal was handled
                EXPECT_EQ(run.ExitCode(), 0) << when;
                EXPECT_EQ(Outline(home), complete) << when;
            }
            ExpectBeforeOrComplete(when);  // a signal before the end changes nothing
            for (const fs::path& left : Leftovers(tmp)) fs::remove_all(left);  // told once, not at every later step
            if (testing::TreeOf(home) != before) {
                ASSERT_EQ(Run(Arguments(home.string())), 0);
                before = testing::TreeOf(home);
            }
        };
        const long steps = testing::AtEveryStep(RASTRUM_MKTEX_DRIVER, arguments, {},
                                                {kFileSteps, 1, signal, 0}, check);
        EXPECT_GT(steps, 10) << ::strsignal(signal);
    }
}

// An install killed at each of its file steps in turn (one conversion at a time) leaves its journal
// once it has written it; the next install, or a font made on demand, puts the tree back as it was
// before, or finds it complete, and goes on.
TEST_F(InstallSafety, AKilledInstallIsUndoneByTheNextRun) {
    InstallBeforeAndAfter();
    const fs::path journal = FontMapPath(home).parent_path() / "rastrum.journal";
    std::vector<std::string> arguments = Arguments(home.string(), true);
    arguments.insert(arguments.end(), {"--threads", "1"});
    bool journalLeft = false;
    long step = 0, newResolutionInPlace = 0;
    const auto check = [&](const testing::FaultedRun& run) {
        ++step;
        const std::string when = run.Describe();
        if (run.met) EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL) << when;
        else EXPECT_EQ(run.ExitCode(), 0) << when;
        if (newResolutionInPlace == 0 && run.where.find(" at rename") != std::string::npos &&
            run.where.find("/dpi720/.dvsr10.pk.") != std::string::npos)
            newResolutionInPlace = step + 1;  // killed at the step after that rename
        journalLeft = journalLeft || fs::exists(journal);
        {
            const TreeLock lock(home);
            RecoverUnfinishedInstall(home);
        }
        if (testing::TreeOf(home) != before) {
            EXPECT_EQ(Outline(home), complete) << when;
            ASSERT_EQ(Run(Arguments(home.string())), 0);
            before = testing::TreeOf(home);
        }
        EXPECT_EQ(Leftovers(home), std::vector<fs::path>{}) << when;
        const std::vector<fs::path> left = Leftovers(tmp);
        rastrum::RemoveLeftoverFolders("rastrum-font");  // too young to go: kept
        EXPECT_EQ(Leftovers(tmp), left) << when;
        fs::remove_all(tmp);
        fs::create_directories(tmp);
    };
    const long steps = testing::AtEveryStep(RASTRUM_MKTEX_DRIVER, arguments, {}, {kFileSteps, 1, SIGKILL, 0}, check);
    EXPECT_GT(steps, 10);
    EXPECT_TRUE(journalLeft);
    ASSERT_GT(newResolutionInPlace, 0);

    // Through mktexpk as through install: killed once a new resolution is in place.
    testing::RunWithFault(RASTRUM_MKTEX_DRIVER, arguments, {}, {kFileSteps, newResolutionInPlace, SIGKILL, 0});
    ASSERT_TRUE(fs::exists(journal));
    ASSERT_TRUE(fs::exists(PkPath(home, "dvsr10", 720)));
    const testing::ToolRun pk = testing::RunTool(RASTRUM_MKTEX_DRIVER, {"mktexpk", "--dpi", "300", "dvsr10"});
    ASSERT_EQ(pk.exitCode, 0) << pk.errors;
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_FALSE(fs::exists(PkPath(home, "dvsr10", 720)));
    fs::remove_all(PkPath(home, "dvsr10", 300).parent_path());
    EXPECT_PRED_FORMAT2(testing::SameTree, testing::TreeOf(home), before) << Outline(home);
    EXPECT_EQ(Run(Arguments(home.string(), true)), 0);
    EXPECT_EQ(Outline(home), complete);
}

// An install killed once its files are in place: undone while its journal lacks the last word,
// finished once the journal says it is done.
TEST_F(InstallSafety, AJournalIsUndoneUntilItSaysDoneAndFinishedAfter) {
    const fs::path journal = FontMapPath(home).parent_path() / "rastrum.journal";
    const fs::path replaced = TfmPath(home, "old"), added = PkPath(home, "old", 600), gone = PkPath(home, "old", 300);
    for (bool done : {false, true}) {
        fs::remove_all(home);
        fs::create_directories(gone.parent_path());
        fs::create_directories(replaced.parent_path());
        testing::WriteFile(replaced.string(), "old tfm");
        testing::WriteFile(gone.string(), "old pk");
        testing::WriteFile(root.File("new"), "new");
        const std::vector<std::string> asItWas = testing::TreeOf(home);
        const pid_t child = ::fork();
        if (child == 0) {  // applies the changes and dies as if killed, never saying done
            TreeChanges changes(home);
            changes.Put(replaced, root.File("new"));
            changes.Put(added, root.File("new"));
            changes.Remove(gone);
            changes.Apply();
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        ASSERT_TRUE(fs::exists(journal));
        if (done) testing::WriteFile(journal.string(), testing::ReadFile(journal.string()) + "done\n");
        {
            const TreeLock lock(home);
            RecoverUnfinishedInstall(home);
        }
        EXPECT_FALSE(fs::exists(journal));
        EXPECT_EQ(Leftovers(home), std::vector<fs::path>{}) << done;
        if (!done) {
            EXPECT_PRED_FORMAT2(testing::SameTree, testing::TreeOf(home), asItWas);
        } else {
            EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(replaced.string()), "new");
            EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile(added.string()), "new");
            EXPECT_FALSE(fs::exists(gone.parent_path()));
        }
    }
}

// Folders of processes that are gone, older than a few minutes, are removed by the next run;
// those of live processes and young ones stay.
TEST_F(InstallSafety, LeftoversOfDeadProcessesAreRemovedByTheNextRun) {
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const auto old = fs::file_time_type::clock::now() - 10min;
    const fs::path gone = tmp / ("rastrum-font-" + std::to_string(dead) + "-abcdef");
    const fs::path young = tmp / ("rastrum-font-" + std::to_string(dead) + "-ghijkl");
    const fs::path alive = tmp / ("rastrum-font-" + std::to_string(::getpid()) + "-mnopqr");
    const fs::path other = tmp / "rastrum-fontish";
    for (const fs::path& folder : {gone, young, alive, other}) {
        fs::create_directories(folder / "inner");
        testing::WriteFile((folder / "inner" / "font.gf").string(), "x");
        if (folder != young) fs::last_write_time(folder, old);
    }
    EXPECT_EQ(Run({"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--texmf", home.string()}), 0);
    EXPECT_FALSE(fs::exists(gone));
    for (const fs::path& folder : {young, alive, other}) EXPECT_TRUE(fs::exists(folder / "inner" / "font.gf")) << folder;
}

// The signal comes at each file step of mktexpk in turn: it ends mktexpk by that signal, and no
// file of its own is left.
TEST_F(InstallSafety, ASignalToMktexpkLeavesNoFile) {
    ASSERT_EQ(Run(Arguments(home.string())), 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        const auto check = [&](const testing::FaultedRun& run) {
            const std::string when = run.Describe();
            if (WIFSIGNALED(run.status)) EXPECT_EQ(WTERMSIG(run.status), signal) << when;
            else EXPECT_EQ(run.ExitCode(), 0) << when;  // done before the signal was handled
            EXPECT_EQ(Leftovers(tmp), std::vector<fs::path>{}) << when;
            EXPECT_EQ(Leftovers(home), std::vector<fs::path>{}) << when;
            fs::remove_all(PkPath(home, "dvsr10", 4800).parent_path());
        };
        const long steps = testing::AtEveryStep(RASTRUM_MKTEX_DRIVER, {"mktexpk", "--dpi", "4800", "dvsr10"}, {},
                                                {kFileSteps, 1, signal, 0}, check);
        EXPECT_GT(steps, 3) << ::strsignal(signal);
    }
}

// Writes zeros to `file` until its filesystem is full.
void FillUp(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<char> block(4096);
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    ::close(descriptor);
}

// A tree on a small filesystem of its own, filled to several levels: the install goes through or
// leaves the tree as it was, and goes through once there is room.
TEST_F(InstallSafety, AFullDiskLeavesTheTreeAsItWas) {
    const fs::path small = root.Path() / "small";
    fs::create_directories(small);
    if (::geteuid() != 0 || ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "mounting a filesystem of the test's own needs the superuser";
    struct Unmounted {
        fs::path at;
        ~Unmounted() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmounted{small};
    const fs::path tree = small / "texmf";
    ASSERT_EQ(Run(Arguments(tree.string())), 0);
    const std::vector<std::string> first = testing::TreeOf(tree);
    int failed = 0;
    for (std::uintmax_t room : {0, 4, 12, 40, 80, 120, 160, 240}) {
        FillUp(small / "filler");
        fs::resize_file(small / "filler", fs::file_size(small / "filler") - std::min(room * 1024, fs::file_size(small / "filler")));
        const int status = Run(Arguments(tree.string(), true));
        if (status == 0) {
            ASSERT_EQ(Run(Arguments(tree.string())), 0);
        } else {
            ++failed;
            EXPECT_EQ(status, 1) << room;
            EXPECT_PRED_FORMAT2(testing::SameTree, testing::TreeOf(tree), first) << room << " KiB free:\n" << Outline(tree);
        }
        EXPECT_EQ(Leftovers(tmp), std::vector<fs::path>{});
    }
    EXPECT_GT(failed, 2);
    fs::remove(small / "filler");
    EXPECT_EQ(Run(Arguments(tree.string(), true)), 0);
    // A first install that fails makes no folder.
    const fs::path fresh = small / "fresh";
    fs::create_directories(fresh);
    FillUp(small / "filler");
    EXPECT_EQ(Run(Arguments(fresh.string(), true)), 1);
    EXPECT_TRUE(fs::is_empty(fresh));
}

// Eight installs of one name at once all go through, one after another; mktexpk of the same
// name beside installs always gets its file.
TEST_F(InstallSafety, InstallsAndFontsOnDemandOfOneNameTakeTurns) {
    std::vector<std::future<int>> installs;
    for (int i = 0; i < 8; ++i)
        installs.push_back(std::async(std::launch::async, [&, i] { return Run(Arguments(home.string(), i % 2 == 1)); }));
    for (std::future<int>& install : installs) EXPECT_EQ(install.get(), 0);
    EXPECT_FALSE(fs::exists(FontMapPath(home).parent_path() / "rastrum.journal"));

    for (int round = 0; round < 6; ++round) {
        std::future<int> install = std::async(std::launch::async, [&] { return Run(Arguments(home.string(), round % 2 == 0)); });
        std::future<testing::ToolRun> pk = std::async(std::launch::async, [&] {
            return testing::RunTool(RASTRUM_MKTEX_DRIVER, {"mktexpk", "--dpi", "300", "dvsr10"});
        });
        const testing::ToolRun made = pk.get();
        EXPECT_EQ(made.exitCode, 0) << made.errors;
        EXPECT_EQ(made.errors.find("Unable"), std::string::npos) << made.errors;
        EXPECT_EQ(install.get(), 0);
    }
}

// pktype's "Checksum = -979350824" and tftopl's "(CHECKSUM O 30550045330)", as unsigned numbers.
std::uint32_t PkChecksum(const fs::path& pk) {
    const std::string listing = testing::PkType(pk.string()).output;
    const std::size_t at = listing.find("Checksum = ");
    return at == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoll(listing.substr(at + 11)));
}

std::uint32_t TfmChecksum(const fs::path& tfm) {
    const std::string listing = testing::TfToPl(tfm.string()).output;
    const std::size_t at = listing.find("(CHECKSUM O ");
    return at == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoul(listing.substr(at + 12), nullptr, 8));
}

// The TFM and PK files of one font carry one checksum, whoever made them; another face's file
// beside them makes dvipng and dvips warn.
TEST_F(InstallSafety, FontsOfOneFaceShareAChecksumAndDriversTellAnotherFacesFiles) {
    ASSERT_EQ(Run(Arguments(home.string())), 0);
    const std::uint32_t checksum = TfmChecksum(TfmPath(home, "dvsr10"));
    EXPECT_NE(checksum, 0u);
    EXPECT_EQ(PkChecksum(PkPath(home, "dvsr10", 600)), checksum);
    ASSERT_EQ(testing::RunTool(RASTRUM_MKTEX_DRIVER, {"mktexpk", "--dpi", "300", "dvsr10"}).exitCode, 0);
    EXPECT_EQ(PkChecksum(PkPath(home, "dvsr10", 300)), checksum);
    fs::remove(TfmPath(home, "dvsr10"));
    ASSERT_EQ(testing::RunTool(RASTRUM_MKTEX_DRIVER, {"mktextfm", "dvsr10"}).exitCode, 0);
    EXPECT_EQ(TfmChecksum(TfmPath(home, "dvsr10")), checksum);

    // The same face with other ligatures is another font; so is another size.
    const fs::path other = root.Path() / "other";
    {
        const testing::ScopedEnvironment searched("TEXMFHOME", other.string());
        ASSERT_EQ(Run(Arguments(other.string(), true)), 0);
    }
    EXPECT_NE(TfmChecksum(TfmPath(other, "dvsr10")), checksum);
    fs::copy_file(PkPath(other, "dvsr10", 600), PkPath(home, "dvsr10", 600), fs::copy_options::overwrite_existing);
    testing::WriteFile((work / "page.tex").string(), "\\font\\x=dvsr10 \\x Hello\n\\bye\n");
    ASSERT_EQ(testing::RunTool("tex", {"-interaction=nonstopmode", "page.tex"}, work.string()).exitCode, 0);
    const testing::ToolRun png = testing::RunTool("dvipng", {"-D", "600", "-Q", "1", "page.dvi"}, work.string());
    EXPECT_NE((png.output + png.errors).find("checksum mismatch"), std::string::npos) << png.output << png.errors;
    const testing::ToolRun ps = testing::RunTool("dvips", {"-D", "600", "page.dvi", "-o", "page.ps"}, work.string());
    EXPECT_NE((ps.output + ps.errors).find("Checksum mismatch"), std::string::npos) << ps.output << ps.errors;

    // convert writes none, as ever.
    const testing::ToolRun converted =
        testing::RunTool(RASTRUM_MKTEX_DRIVER, {"convert", "DejaVu Serif", "--size", "10", "--name", "plain"}, work.string());
    ASSERT_EQ(converted.exitCode, 0) << converted.errors;
    EXPECT_NE(testing::ReadFile((work / "plain.pl").string()).find("(CHECKSUM H 00000000)"), std::string::npos);
    testing::ExpectPacksToPk((work / "plain.gf").string(), (work / "plain.pk").string());
    EXPECT_EQ(PkChecksum(work / "plain.pk"), 0u);
}

// An unusable TMPDIR is named; an empty one counts as unset.
TEST_F(InstallSafety, AnUnusableTmpdirIsNamed) {
    testing::WriteFile(root.File("a-file"), "");
    for (const std::string& value : {root.File("missing"), root.File("a-file"), std::string("relative/tmp")}) {
        const testing::ToolRun run = testing::RunTool("env", {"TMPDIR=" + value, RASTRUM_MKTEX_DRIVER, "install", "DejaVu Serif",
                                                              "--size", "10", "--name", "dvsr10", "--texmf", home.string()});
        EXPECT_EQ(run.exitCode, 1) << value;
        EXPECT_NE(run.errors.find("TMPDIR is " + value), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find("Unexpected"), std::string::npos) << run.errors;
    }
    EXPECT_TRUE(fs::is_empty(home));
    const testing::ToolRun unset = testing::RunTool("env", {"TMPDIR=", RASTRUM_MKTEX_DRIVER, "install", "DejaVu Serif",
                                                            "--size", "10", "--name", "dvsr10", "--texmf", home.string()});
    EXPECT_EQ(unset.exitCode, 0) << unset.errors;
}

// A tree kpathsea does not search, or searches through an ls-R file it lacks: one line says so,
// with the command that mends it; and that command does.
TEST_F(InstallSafety, ATreeKpathseaDoesNotSearchIsNamedWithTheMend) {
    const fs::path elsewhere = root.Path() / "elsewhere";
    const std::vector<std::string> install = {"install", "DejaVu Serif", "--size", "10", "--name", "dvelse", "--texmf",
                                              elsewhere.string()};
    const testing::ScopedEnvironment posixShell("SHELL", "/bin/sh");
    const testing::ToolRun unseen = testing::RunTool(RASTRUM_MKTEX_DRIVER, install);
    ASSERT_EQ(unseen.exitCode, 0) << unseen.errors;
    const std::string mend = "export TEXMFAUXTREES='" + elsewhere.string() + "',\"$TEXMFAUXTREES\"";
    EXPECT_NE(unseen.errors.find("kpathsea does not search " + elsewhere.string()), std::string::npos) << unseen.errors;
    EXPECT_NE(unseen.errors.find(mend), std::string::npos) << unseen.errors;
    {
        const testing::ScopedEnvironment aux("TEXMFAUXTREES", elsewhere.string() + ",");
        const testing::ToolRun found = testing::RunTool("kpsewhich", {"dvelse.tfm"});
        EXPECT_EQ(found.output, TfmPath(elsewhere, "dvelse").string() + "\n") << found.errors << unseen.errors;
        const testing::ToolRun seen = testing::RunTool(RASTRUM_MKTEX_DRIVER, install);
        EXPECT_EQ(seen.errors.find("kpathsea"), std::string::npos) << seen.errors;
    }
    const testing::ScopedEnvironment databaseOnly("TEXMFLOCAL", elsewhere.string());  // searched as !!TREE
    const testing::ToolRun noDatabase = testing::RunTool(RASTRUM_MKTEX_DRIVER, install);
    EXPECT_NE(noDatabase.errors.find("mktexlsr '" + elsewhere.string() + "'"), std::string::npos) << noDatabase.errors;
    ASSERT_EQ(testing::RunTool("mktexlsr", {elsewhere.string()}).exitCode, 0);
    EXPECT_EQ(testing::RunTool("kpsewhich", {"dvelse.tfm"}).output, TfmPath(elsewhere, "dvelse").string() + "\n");
    const testing::ToolRun withDatabase = testing::RunTool(RASTRUM_MKTEX_DRIVER, install);
    EXPECT_EQ(withDatabase.errors.find("kpathsea"), std::string::npos) << withDatabase.errors;
}

// A dpi folder that is a link to a folder outside the tree: the install removes the link, never
// what it leads to.
TEST_F(InstallSafety, NothingIsRemovedThroughALink) {
    ASSERT_EQ(Run(Arguments(home.string())), 0);
    const fs::path outside = root.Path() / "outside";
    fs::create_directories(outside);
    testing::WriteFile((outside / "dvsr10.pk").string(), "not Rastrum's");
    fs::create_directory_symlink(outside, PkPath(home, "dvsr10", 300).parent_path());
    EXPECT_EQ(Run(Arguments(home.string(), true)), 0);
    EXPECT_PRED_FORMAT2(testing::SameBytes, testing::ReadFile((outside / "dvsr10.pk").string()), "not Rastrum's");
    EXPECT_FALSE(fs::exists(fs::symlink_status(PkPath(home, "dvsr10", 300).parent_path())));

    // A font folder that is a link: nothing is changed through it.
    const std::vector<std::string> tree = testing::TreeOf(home);
    fs::remove_all(PkFolder(home, "dvsr10"));
    fs::create_directory_symlink(outside, PkFolder(home, "dvsr10"));
    testing::RecordingMessages messages;
    PosixProcessStarter starter;
    InstallOptions options;
    options.font = "DejaVu Serif";
    options.sizes = {10};
    options.texName = "dvsr10";
    options.texmf = home.string();
    const std::optional<std::string> error = testing::ErrorOf([&] { Install(options, messages, starter); });
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("is a symbolic link"), std::string::npos) << *error;
    EXPECT_EQ(testing::FileNamesIn(outside), std::vector<std::string>{"dvsr10.pk"});
}

}  // namespace
}  // namespace rastrum::texmf
