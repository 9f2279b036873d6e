// The errors of a change of a TEXMF tree: each is told once as the tree's, whether a step of the
// change failed (a folder in the way) or a file it writes could not be read or written.
#include "texmf/tree_changes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

const std::string kTreeContext = "Cannot write to the TEXMF tree: ";

TEST(TreeChangesError, AFileWhereAFolderMustBeIsTheTreesError) {
    testing::TempDir dir;
    const fs::path tree = dir.Path() / "texmf";
    fs::create_directories(tree);
    testing::WriteFile((tree / "fonts").string(), "a file");
    TreeChanges changes(tree);
    changes.PutText(tree / "fonts" / "tfm" / "x.tfm", "new");
    EXPECT_EQ(testing::ErrorOf([&] { changes.Apply(); }), kTreeContext + (tree / "fonts").string() + " is not a folder");
}

TEST(TreeChangesError, AFileThatCannotBeReadIsToldOnceAsTheTrees) {
    testing::TempDir dir;
    const fs::path tree = dir.Path() / "texmf";
    fs::create_directories(tree);
    TreeChanges changes(tree);
    changes.Put(tree / "fonts" / "tfm" / "x.tfm", dir.Path() / "missing.tfm");
    EXPECT_EQ(testing::ErrorOf([&] { changes.Apply(); }), kTreeContext + "Cannot read " + (dir.Path() / "missing.tfm").string());
    EXPECT_FALSE(fs::exists(tree / "fonts"));
}

}  // namespace
}  // namespace rastrum::texmf
