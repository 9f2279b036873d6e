// A font made on demand that a caught signal ends after it made the font's folders and before the
// file is in them: the folders go with the signal. The signal comes at each file step of mktexpk
// in turn (a fault at the Nth call), so the point between the folders and the file is reached by
// construction. Checked with the real rastrum-cli.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>

#include "support/injected_fault.h"
#include "support/run_tool.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

class OnDemandSignal : public TreeOfItsOwn {};

TEST_F(OnDemandSignal, AResolutionFolderMadeAndNotFilledGoesWithTheSignal) {
    ASSERT_EQ(testing::RunTool(RASTRUM_CLI, {"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--texmf",
                                             home.string()}).exitCode, 0);
    // The font map alone: mktexpk makes every folder of the PK file.
    const fs::path pkFolders = home / "fonts" / "pk";
    fs::remove_all(pkFolders);
    const fs::path target = PkPath(home, "dvsr10", 300);
    long betweenFolderAndFile = 0;
    const auto check = [&](const testing::FaultedRun& run) {
        const std::string when = run.Describe();
        if (WIFSIGNALED(run.status)) EXPECT_EQ(WTERMSIG(run.status), SIGTERM) << when;
        else EXPECT_EQ(run.ExitCode(), 0) << when;  // done before the signal was handled
        if (fs::exists(target)) {
            fs::remove_all(pkFolders);
            return;
        }
        if (run.where.find(target.parent_path().string() + "/") != std::string::npos) ++betweenFolderAndFile;
        EXPECT_FALSE(fs::exists(pkFolders)) << when << ": a folder made for the font stayed";
        EXPECT_TRUE(fs::exists(FontMapPath(home))) << when;
    };
    testing::AtEveryStep(RASTRUM_CLI, {"mktexpk", "--dpi", "300", "dvsr10"}, work.string(),
                         {"open,write,fsync,mkdir,link,rename,unlink", 1, SIGTERM, 0}, check);
    EXPECT_GT(betweenFolderAndFile, 0) << "no signal came between the resolution folder and its file";
}

}  // namespace
}  // namespace rastrum::texmf
