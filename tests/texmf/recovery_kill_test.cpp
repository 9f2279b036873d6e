// An install killed outright at each of its renames in turn (a fault at the Nth rename, one
// conversion at a time so that the renames come in one order), then a font made on demand alone:
// mktexpk undoes or finishes the install first, also where it had moved the font map aside, and
// makes the font. Checked with the real rastrum-cli, kpsewhich and pktype.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/injected_fault.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> InstallArguments(const std::string& face, const fs::path& tree) {
    return {"install", face,         "--size", "10,12",          "--name",    "dvsr",
            "--texmf", tree.string(), "--mag", "1000,1200,1440", "--threads", "1", "--replace"};
}

// The hidden names an install leaves while unfinished: kept files, temporary files, the journal.
std::vector<std::string> UnfinishedTraces(const fs::path& tree) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || name == "rastrum.journal") found.push_back(fs::relative(entry.path(), tree).string());
    }
    return found;
}

void CopyTree(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

class RecoveryKill : public TreeOfItsOwn {};

TEST_F(RecoveryKill, MktexpkAloneRecoversAnInstallKilledAtAnyRenameAndMakesTheFont) {
    ASSERT_EQ(testing::RunTool(RASTRUM_CLI, InstallArguments("DejaVu Serif", home)).exitCode, 0);
    const fs::path pristine = root.Path() / "pristine";
    CopyTree(home, pristine);
    const std::string mapBefore = testing::ReadFile(FontMapPath(home).string());

    // The second install, a face replacing another, uninterrupted in a copy: its map.
    const fs::path whole = root.Path() / "whole";
    CopyTree(pristine, whole);
    ASSERT_EQ(testing::RunTool(RASTRUM_CLI, InstallArguments("DejaVu Sans", whole)).exitCode, 0);
    const std::string mapAfter = testing::ReadFile(FontMapPath(whole).string());
    ASSERT_NE(mapAfter, mapBefore);

    const auto check = [&](const testing::FaultedRun& killed) {
        const std::string when = killed.Describe();
        if (killed.met) EXPECT_TRUE(WIFSIGNALED(killed.status) && WTERMSIG(killed.status) == SIGKILL) << when;
        else EXPECT_EQ(killed.ExitCode(), 0) << when;

        const testing::ToolRun made = testing::RunTool(RASTRUM_CLI, {"mktexpk", "--dpi", "300", "dvsr10"}, work.string());
        EXPECT_EQ(made.exitCode, 0) << when << ": " << made.errors;
        EXPECT_EQ(Trimmed(made.output), PkPath(home, "dvsr10", 300).string()) << when;
        EXPECT_EQ(UnfinishedTraces(home), std::vector<std::string>{}) << when;
        const std::string map = testing::ReadFile(FontMapPath(home).string());
        EXPECT_TRUE(map == mapBefore || map == mapAfter) << when << ": the map is neither the old one nor the new one";
        EXPECT_EQ(testing::PkType(PkPath(home, "dvsr10", 300).string()).exitCode, 0) << when;
        CopyTree(pristine, home);  // the next step starts from the first install again
        fs::remove_all(tmp);       // the killed run's own folders
        fs::create_directories(tmp);
    };
    const long renames = testing::AtEveryStep(RASTRUM_CLI, InstallArguments("DejaVu Sans", home), {},
                                              {"rename", 1, SIGKILL, 0}, check);
    EXPECT_GT(renames, 10);  // the journal, each file and its old one, the map
}

}  // namespace
}  // namespace rastrum::texmf
