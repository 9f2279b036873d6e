// A LaTeX family's install is one change of the tree: failed (EIO) or killed (SIGKILL) at each
// of its renames, folder creations and file openings in turn, by a fault at the Nth call, it
// leaves the tree as it was (once the next run has undone a killed one), or complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/injected_fault.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "texmf/texmf_paths.h"
#include "texmf/tree_changes.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

const char* const kFamily = "DejaVu Sans Mono";  // four faces: few steps to go through

// One conversion at a time, so that the Nth step is the same in every run.
std::vector<std::string> FamilyArguments(const fs::path& tree, const std::string& encodings) {
    return {"install", kFamily, "--latex", "dvsm", "--encoding", encodings, "--texmf", tree.string(), "--threads", "1"};
}

// The entries of `a` and `b` that differ, by name only: the files' bytes would flood the report.
std::string Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> differing;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(differing));
    std::string names;
    for (const std::string& entry : differing) names += entry.substr(0, entry.find(" = ")) + "\n";
    return names;
}

std::vector<fs::path> Leftovers(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("rastrum-font") || name.starts_with(".") || name == "rastrum.journal") found.push_back(entry.path());
    }
    return found;
}

class LatexFamilySafety : public TreeOfItsOwn {
protected:
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        if (IsSkipped()) return;
        if (!testing::InstalledFaceFile(kFamily)) GTEST_SKIP() << testing::MissingFaceReason(kFamily);
    }

    static int Run(const std::vector<std::string>& arguments) {
        return testing::RunTool(RASTRUM_MKTEX_DRIVER, arguments).exitCode;
    }

    // Puts the tree back as the first install left it.
    void Restore() {
        fs::remove_all(home);
        fs::copy(saved, home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }

    // The tree after the first install (in T1), kept aside; and the names the second one (in OT1
    // and T1) leaves, made in a tree of its own.
    void InstallFirstAndComplete() {
        ASSERT_EQ(Run(FamilyArguments(home, "T1")), 0);
        before = testing::TreeOf(home);
        fs::copy(home, saved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const fs::path other = root.Path() / "complete";
        const testing::ScopedEnvironment searched("TEXMFHOME", other.string());  // not home's fonts of these names
        ASSERT_EQ(Run(FamilyArguments(other, "T1")), 0);
        ASSERT_EQ(Run(FamilyArguments(other, "OT1,T1")), 0);
        complete = Outline(other);
        fs::remove_all(other);
    }

    // After a run that failed or was killed (and undone): the tree as it was, or complete.
    void ExpectBeforeOrComplete(const std::string& at) {
        const std::vector<std::string> now = testing::TreeOf(home);
        if (now != before) {
            EXPECT_EQ(Outline(home), complete) << at << "; differs from the tree before in:\n" << Differences(now, before);
        }
        EXPECT_EQ(Leftovers(home), std::vector<fs::path>{}) << at;
    }

    fs::path saved = root.Path() / "saved";
    std::vector<std::string> before;
    std::string complete;
};

TEST_F(LatexFamilySafety, AFamilyInstallFailedOrKilledAtAnyStepLeavesTheTreeAsItWasOrComplete) {
    InstallFirstAndComplete();
    if (HasFatalFailure()) return;
    for (const char* calls : {"rename", "mkdir"}) {
        for (const int signal : {0, SIGKILL}) {
            const testing::InjectedFault fault{calls, 1, signal, signal == 0 ? EIO : 0};
            const long steps = testing::AtEveryStep(
                RASTRUM_MKTEX_DRIVER, FamilyArguments(home, "OT1,T1"), {}, fault, [&](const testing::FaultedRun& run) {
                    const std::string at = run.Describe();
                    if (!run.met) {
                        EXPECT_EQ(run.ExitCode(), 0) << at;
                    } else {
                        if (signal != 0) {
                            const TreeLock lock(home);
                            RecoverUnfinishedInstall(home);  // as the next install or font made on demand does
                        }
                        ExpectBeforeOrComplete(at);
                        if (signal == 0 && testing::TreeOf(home) == before) {
                            EXPECT_EQ(run.ExitCode(), 1) << at;  // a failure is told
                        }
                    }
                    Restore();
                    fs::remove_all(tmp);
                    fs::create_directories(tmp);
                });
            EXPECT_GT(steps, 10) << calls << " " << signal;  // the tree's own steps were among them
        }
    }
}

// The files' creation fails at each opening of a file for writing, in turn.
TEST_F(LatexFamilySafety, AFamilyInstallWhoseFileCannotBeOpenedLeavesTheTreeAsItWas) {
    InstallFirstAndComplete();
    if (HasFatalFailure()) return;
    long failed = 0;
    testing::AtEveryStep(RASTRUM_MKTEX_DRIVER, FamilyArguments(home, "OT1,T1"), {}, {"open", 1, 0, EIO},
                         [&](const testing::FaultedRun& run) {
                             const std::string at = run.Describe();
                             if (run.met) ExpectBeforeOrComplete(at);
                             if (run.met && testing::TreeOf(home) == before) {
                                 ++failed;
                                 EXPECT_EQ(run.ExitCode(), 1) << at;
                             }
                             Restore();
                             fs::remove_all(tmp);
                             fs::create_directories(tmp);
                         });
    EXPECT_GT(failed, 10);  // the journal's, the fonts', the family's files
}

// Into an empty tree: every folder the install made goes again, the tree's own folder with them.
TEST_F(LatexFamilySafety, AFirstFamilyInstallKilledAtAnyRenameLeavesNoFolderBehind) {
    const fs::path tree = root.Path() / "new";
    const testing::ScopedEnvironment searched("TEXMFHOME", tree.string());
    const long steps = testing::AtEveryStep(
        RASTRUM_MKTEX_DRIVER, FamilyArguments(tree, "T1"), {}, {"rename", 1, SIGKILL, 0}, [&](const testing::FaultedRun& run) {
            std::error_code ignored;
            if (run.met && fs::exists(tree, ignored)) {
                {
                    const TreeLock lock(tree);
                    RecoverUnfinishedInstall(tree);
                }
                // Not complete: nothing left but the tree, and, when the kill came before the
                // journal was in place, the empty folders made to hold it, which the next install
                // uses again.
                if (!fs::exists(LatexFolder(tree) / "dvsm" / "dvsm.sty", ignored)) {
                    std::vector<std::string> left = testing::TreeOf(tree);
                    if (run.where.find("/.rastrum.journal.") != std::string::npos)
                        std::erase_if(left, [](const std::string& entry) {
                            return entry == "fonts/" || entry == "fonts/map/" || entry == "fonts/map/rastrum/";
                        });
                    EXPECT_TRUE(left.empty()) << run.Describe() << ", left:\n" << Differences(left, {});
                }
            }
            fs::remove_all(tree);
            fs::remove_all(tmp);
            fs::create_directories(tmp);
        });
    EXPECT_GT(steps, 10);
}

// A file where a folder of the tree must go: the install fails before any change, naming it.
TEST_F(LatexFamilySafety, AFileInPlaceOfAFolderEndsTheInstallWithNothingWritten) {
    fs::create_directories(LatexFolder(home).parent_path());
    testing::WriteFile(LatexFolder(home).string(), "");
    before = testing::TreeOf(home);
    const testing::ToolRun run = testing::RunTool(RASTRUM_MKTEX_DRIVER, FamilyArguments(home, "T1"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find(LatexFolder(home).string() + " is not a folder"), std::string::npos) << run.errors;
    EXPECT_TRUE(testing::TreeOf(home) == before) << Differences(testing::TreeOf(home), before);
}

}  // namespace
}  // namespace rastrum::texmf
