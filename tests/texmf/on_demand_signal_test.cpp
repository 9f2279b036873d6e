// A font made on demand that a caught signal ends after it made the font's resolution folder and
// before the file is in it: the folder goes with the signal. The point is reached by construction:
// the made file is a FIFO, so that putting it in place waits for a writer that never comes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/signal_cleanup.h"
#include "support/temp_dir.h"
#include "texmf/font_map.h"
#include "texmf/texmf_paths.h"
#include "texmf/tree_changes.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

TEST(OnDemandSignal, AResolutionFolderMadeAndNotFilledGoesWithTheSignal) {
    const testing::TempDir dir;
    const fs::path tree = dir.Path() / "texmf";
    FontMapEntry entry;
    entry.texName = "dvsr10";
    entry.family = "DejaVu Serif";
    entry.madeByRastrum = true;
    fs::create_directories(FontMapPath(tree).parent_path());
    FontMap map = FontMap::Parse("");
    map.Put(entry);
    map.Write(FontMapPath(tree));
    const fs::path fifo = dir.Path() / "made.pk";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path target = PkPath(tree, "dvsr10", 2400);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const SignalCleanup cleanup;
        try {
            PutMadeFile(tree, entry, target, [&](const FontMapEntry&) { return MadeFile{nullptr, fifo}; });
        } catch (...) {
        }
        ::_exit(0);
    }
    // The child makes the folders, then waits for the FIFO's writer for ever.
    int status = 0;
    while (!fs::exists(target.parent_path()) && ::waitpid(child, &status, WNOHANG) == 0) ::usleep(1000);
    ASSERT_TRUE(fs::exists(target.parent_path())) << "the child ended before it made the folder";
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_FALSE(fs::exists(PkFolder(tree, "dvsr10"))) << "a folder made for the font stayed";
    EXPECT_TRUE(fs::exists(fs::path(tree) / "fonts" / "map" / "rastrum" / "rastrum.map"));
}

}  // namespace
}  // namespace rastrum::texmf
