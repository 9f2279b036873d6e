// OutputFile on failing disks and in bad places: whatever goes wrong, a file of the target's
// name keeps its old content and no temporary file stays behind.
#include "common/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "support/limited_run.h"
#include "support/temp_dir.h"
#include "support/same_bytes.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::ChildCall;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// More than two buffers' worth, written in uneven pieces, so that writes fail inside Write as
// well as in Commit.
std::string Content() {
    std::string content;
    // The running number makes each line differ, so a piece lost, doubled or swapped on its way to
    // the disk shows when the contents are compared.
    for (int i = 0; content.size() < 150000; ++i) content += "line " + std::to_string(i) + " of the new file\n";
    return content;
}

void WriteWhole(const std::string& path, const std::string& content) {
    OutputFile file(path);
    // 777 does not divide 65536: 84 pieces end at byte 65268 and the next one runs across 65536.
    // substr cuts the last piece to what is left. Without the Commit that follows, the destructor
    // would drop the new file and the target would stay as it was.
    for (std::size_t at = 0; at < content.size(); at += 777) file.Write(std::string_view(content).substr(at, 777));
    file.Commit();
}

TEST(OutputFileTest, AWriteFailureAtAnyByteKeepsTheOldFile) {
    const std::string content = Content();
    const std::uint64_t length = content.size();
    // The limits 0 and 1 stop the very first bytes, 65535 to 65537 lie around 64 KiB, and length -
    // 1 lets all but the last byte through, so that even a failure this late must keep the old
    // file.
    for (const std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{65535}, std::uint64_t{65536},
                                      std::uint64_t{65537}, length / 2, length - 1}) {
        TempDir dir;
        const std::string path = dir.File("font.gf");
        WriteFile(path, "the old file");
        const ChildCall call = testing::CallWithFileSizeLimit([&] { WriteWhole(path, content); }, limit);
        EXPECT_EQ(call.ending, ChildCall::Ending::RastrumError) << limit;
        EXPECT_EQ(call.error, "Unable to write to " + path + ": File too large") << limit;
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), "the old file") << limit;
        EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"font.gf"}) << limit;
    }
    TempDir dir;
    const std::string path = dir.File("font.gf");
    // A limit of exactly the content's length must succeed. Together with the failure at length -
    // 1 it shows that the limit alone made the calls above fail, and that nothing beyond the
    // content's own bytes is written to a file.
    const ChildCall call = testing::CallWithFileSizeLimit([&] { WriteWhole(path, content); }, length);
    EXPECT_EQ(call.ending, ChildCall::Ending::Returned) << call.error;
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), content);
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"font.gf"});
}

TEST(OutputFileTest, AFailedFileCannotBeCommittedAfterwards) {
    TempDir dir;
    const std::string path = dir.File("font.pl");
    WriteFile(path, "the old file");
    const ChildCall call = testing::CallWithFileSizeLimit(
        [&] {
            // The first error is swallowed on purpose, so the RastrumError expected below has to
            // come from the second Write or from Commit. If the object forgot its failure, a file
            // cut off at 100 bytes could replace the old one.
            OutputFile file(path);
            try {
                file.Write(Content());
            } catch (const RastrumError&) {
            }
            file.Write("more");
            file.Commit();
        },
        100);
    EXPECT_EQ(call.ending, ChildCall::Ending::RastrumError);
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), "the old file");
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"font.pl"});
}

TEST(OutputFileTest, BadPlacesAreReportedAndLoseNothing) {
    const struct {
        const char* place;
        void (*prepare)(const TempDir& dir);
        const char* target;  // inside the folder
        const char* error;  // after the target's path
    } cases[] = {
        {"a directory of the target's name", [](const TempDir& dir) { fs::create_directory(dir.Path() / "font.gf"); },
         "font.gf", "Unable to write to %: Is a directory"},
        {"a directory with content of the target's name",
         [](const TempDir& dir) {
             // A folder that is not empty must fare like the empty one above: the write is refused
             // and the folder stays under its name.
             fs::create_directory(dir.Path() / "font.gf");
             WriteFile(dir.File("font.gf/inside"), "kept");
         },
         "font.gf", "Unable to write to %: Is a directory"},
        {"a folder that does not exist", [](const TempDir&) {}, "missing/font.gf",
         "Unable to create %: No such file or directory"},
        {"a folder that is a file", [](const TempDir& dir) { WriteFile(dir.File("plain"), "kept"); }, "plain/font.gf",
         "Unable to create %: Not a directory"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        c.prepare(dir);
        // Listed after prepare has run, so what prepare made belongs to what must still be there,
        // and a temporary file left behind would show as an extra name.
        const std::vector<std::string> before = testing::FileNamesIn(dir.Path());
        const std::string path = dir.File(c.target);
        std::string expected = c.error;
        // The path differs for each case's TempDir, so it is filled in here. Each error text needs
        // its one '%': without it find gives npos and replace throws std::out_of_range.
        expected.replace(expected.find('%'), 1, path);
        EXPECT_EQ(testing::ErrorOf([&] { WriteWhole(path, "new"); }), expected) << c.place;
        EXPECT_EQ(testing::FileNamesIn(dir.Path()), before) << c.place;
    }
}

TEST(OutputFileTest, AFailureCarriesItsPathAndReason) {
    TempDir dir;
    const std::string path = dir.File("missing/font.gf");
    try {
        WriteWhole(path, "new");
        // Without this line the test would pass unnoticed when nothing is thrown, since the checks
        // stand in the handler.
        ADD_FAILURE() << "writing into a missing folder succeeded";
    } catch (const RastrumError& error) {
        // The path is the target's as the caller gave it, not that of the temporary file, so a
        // caller can report or compare it directly.
        EXPECT_EQ(error.Path(), path);
        EXPECT_EQ(error.Reason(), "No such file or directory");
        EXPECT_EQ(error.Kind(), ErrorKind::Io);
    }
}

TEST(RastrumErrorTest, ContextGoesBeforeTheTextAndKeepsTheFields) {
    const RastrumError step = RastrumError::AboutFile("cannot create", "/t/fonts", "Permission denied");
    EXPECT_STREQ(step.what(), "cannot create /t/fonts: Permission denied");
    // The kind is the one passed here, whatever the step's own was, while path and reason are
    // carried over from the step.
    const RastrumError told = step.InContext("Cannot write to the TEXMF tree", ErrorKind::General);
    EXPECT_STREQ(told.what(), "Cannot write to the TEXMF tree: cannot create /t/fonts: Permission denied");
    EXPECT_EQ(told.Path(), "/t/fonts");
    EXPECT_EQ(told.Reason(), "Permission denied");
    EXPECT_EQ(told.Kind(), ErrorKind::General);
    EXPECT_EQ(RastrumError("plain", "the cause").InContext("Around", ErrorKind::Io).Detail(), "the cause");
}

TEST(OutputFileTest, AFolderWithoutWritePermissionIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from writing";
    TempDir dir;
    const std::string path = dir.File("font.gf");
    WriteFile(path, "the old file");
    ::chmod(dir.Path().c_str(), 0555);
    // The result is held back until the folder's mode is restored: the old file could not be
    // deleted from a folder without write permission. The old file itself stays writable; it is
    // the new file beside it that the folder refuses.
    const auto error = testing::ErrorOf([&] { WriteWhole(path, "new"); });
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(error, "Unable to create " + path + ": Permission denied");
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), "the old file");
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"font.gf"});
}

TEST(OutputFileTest, ATargetInAPlaceNobodyMayWriteIsReported) {
    // sysfs refuses new files even to root, where chmod does not.
    if (!fs::is_directory("/sys/kernel")) GTEST_SKIP() << "no sysfs";
    const auto error = testing::ErrorOf([] { WriteWhole("/sys/kernel/font.gf", "new"); });
    ASSERT_TRUE(error.has_value());
    // rfind from position 0 can match only at the start, so this compares a prefix. The reason
    // after it is left open, as it is the system's own.
    EXPECT_EQ(error->rfind("Unable to create /sys/kernel/font.gf: ", 0), 0u) << *error;
    EXPECT_FALSE(fs::exists("/sys/kernel/font.gf"));
}

TEST(OutputFileTest, AFileDroppedBeforeCommitLeavesTheOldOne) {
    TempDir dir;
    const std::string path = dir.File("font.gf");
    WriteFile(path, "the old file");
    {
        // The inner block ends without a Commit, so the destructor has to remove the temporary
        // file. An exception thrown between opening and Commit takes the same way out.
        OutputFile file(path);
        file.Write(Content());
        EXPECT_EQ(testing::FileNamesIn(dir.Path()).size(), 2u);  // the temporary file beside it
    }
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), "the old file");
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"font.gf"});
}

TEST(OutputFileTest, TheTemporaryFileIsHiddenBesideTheTarget) {
    TempDir dir;
    const std::string path = dir.File("Times Ne.gf");
    // The constructor alone already puts the temporary file in the folder; nothing has been
    // written when the names are listed.
    OutputFile file(path);
    const std::vector<std::string> names = testing::FileNamesIn(dir.Path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind(".Times Ne.gf.", 0), 0u) << names[0];
    // Only the length is checked, because the six last characters differ from run to run: 13 for
    // ".Times Ne.gf." and 6 more make 19.
    EXPECT_EQ(names[0].size(), std::string(".Times Ne.gf.XXXXXX").size()) << names[0];
}

// The names that a tree's recovery removes as OutputFile's temporary files, and no others.
TEST(OutputFileTest, TheTemporaryFilesNameIsKnownByItsTarget) {
    TempDir dir;
    OutputFile file(dir.File("Times Ne.gf"));
    const std::vector<std::string> names = testing::FileNamesIn(dir.Path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsTemporaryNameOf(names[0], "Times Ne.gf")) << names[0];
    EXPECT_FALSE(IsTemporaryNameOf(names[0], "Times Ne.pl")) << names[0];
    // Each name misses the pattern in one respect: the target itself, five or seven characters at
    // the end instead of six, an extra part before the six, and no leading dot. A looser match
    // would let recovery delete files that are not OutputFile's.
    for (const char* other : {"Times Ne.gf", ".Times Ne.gf.ABCDE", ".Times Ne.gf.ABCDEFG", ".Times Ne.gf.previous.ABCDEF",
                              "xTimes Ne.gf.ABCDEF"})
        EXPECT_FALSE(IsTemporaryNameOf(other, "Times Ne.gf")) << other;
}

TEST(OutputFileTest, AReplacedFileKeepsItsPermissions) {
    TempDir dir;
    const std::string path = dir.File("font.pl");
    WriteFile(path, "old");
    ::chmod(path.c_str(), 0640);
    WriteWhole(path, "new");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask 07777 drops the file type bits of st_mode and leaves the permissions. The new
    // content arrives in another file, so the old file's 0640 has to be carried over to it.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), "new");

    const std::string fresh = dir.File("fresh.pl");
    WriteWhole(fresh, "new");
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the fresh file must have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(::stat(fresh.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);  // not mkstemp's 0600
}

// Files that belong together: each is finished (complete under its temporary name) before the
// first replaces its target, and the targets keep their old content until then.
TEST(OutputFileTest, FinishedFilesAreCommittedOneAfterTheOther) {
    TempDir dir;
    const std::string gf = dir.File("font.gf"), pl = dir.File("font.pl");
    WriteFile(gf, "old gf");
    WriteFile(pl, "old pl");
    {
        OutputFile gfFile(gf), plFile(pl);
        gfFile.Write(Content());
        plFile.Write("new pl");
        // Both files are finished before either is committed, so a full disk would show while both
        // old files are still in place.
        gfFile.Finish();
        plFile.Finish();
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(gf), "old gf");
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(pl), "old pl");
        // The refused Write does no harm to the finished file: its Commit below still succeeds and
        // the target holds just "new pl". A Write that fails on the disk, by contrast, spoils the
        // file for good.
        EXPECT_THROW(plFile.Write("more"), RastrumError);  // a finished file takes no more
        gfFile.Commit();
        plFile.Commit();
    }
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(gf), Content());
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(pl), "new pl");
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"font.gf", "font.pl"}));

    {
        // Finishing is not committing: a file that is complete but dropped is removed like an
        // unfinished one.
        OutputFile dropped(pl);
        dropped.Write("never");
        dropped.Finish();
    }
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(pl), "new pl");
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"font.gf", "font.pl"}));
}

// The file a new one replaced comes back when the file that belongs with the new one fails; it
// is dropped when all went well.
TEST(OutputFileTest, APreviousVersionComesBackOnlyWhenRestored) {
    const struct {
        const char* name;
        bool existed;
        bool restore;
        std::vector<std::string> left;
        const char* content;  // of font.gf afterwards
    } cases[] = {
        {"restored over the new file", true, true, {"font.gf"}, "the old file"},
        {"no file before: the new one goes", false, true, {}, nullptr},
        {"kept as long as needed, then dropped", true, false, {"font.gf"}, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("font.gf");
        if (c.existed) WriteFile(path, "the old file");
        {
            // Must be made before the new file is written, or it would keep the new content as the
            // old. Where no file existed, it has to remember that, so that Restore removes the new
            // one.
            PreviousVersion previous(path);
            WriteWhole(path, "new");
            EXPECT_EQ(testing::FileNamesIn(dir.Path()).size(), c.existed ? 2u : 1u);  // the kept copy beside it
            if (c.restore) previous.Restore();
        }
        // Checked after the block, since without Restore the kept copy goes only when previous is
        // destroyed. With Restore it has taken the target's place again, so in no case does a
        // second name remain.
        EXPECT_EQ(testing::FileNamesIn(dir.Path()), c.left);
        if (c.content) {
            EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), c.content);
        }
    }
}

}  // namespace
}  // namespace rastrum
