/*
 * Checks how a code table file becomes a map of the 256 character codes, and how codes that end up
 * on the same destination are reported or left out. The fixture writes a table to a temporary
 * directory, loads it into one map that lives through the whole test, and records the messages
 * shown. That map starts with every code skipped, so an identity entry seen after a load must have
 * been put there by the load. The crosslink tests build their maps directly and compare the quick
 * check with a plain scan of all pairs.
 */
#include "codetable/code_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/ini_file.h"
#include "support/recording_sinks.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::RecordingMessages;
using testing::TempDir;
using testing::WriteFile;

// Shown when the path names no file at all, as opposed to a file that cannot be read.
const Message kNotSpecified{"Codetable file is not specified. No convertion is supported.", "Rastrum: Warning",
                            MessageIcon::Warning};
// The tests of unreadable files copy this message and add the path and the reason as its detail.
const Message kNotAccessible{"Codetable file is not accessible. No convertion is supported.", "Rastrum: Error",
                             MessageIcon::Stop};

// The order of the two codes matters: the tests expect the higher one first, as the last pair of a
// full scan has it.
Message Crosslinked(int first, int second) {
    return {"CodeTable file crosslinked for characters " + std::to_string(first) + " and " + std::to_string(second) +
                ". It does not matter for Rastrum but GFtoPK should fail.",
            "Rastrum: Error", MessageIcon::Stop};
}

// The entries that differ from the identity, as (source, entry) pairs.
std::vector<std::pair<int, int>> Changes(const CodeMap& map) {
    // A skipped code appears with the entry 256, the value of NotConverted, and an empty result
    // means the map is the identity.
    std::vector<std::pair<int, int>> changes;
    for (int code = 0; code < 256; ++code) {
        const int entry = map.Entry(static_cast<std::uint8_t>(code));
        if (entry != code) changes.emplace_back(code, entry);
    }
    return changes;
}

// A starting state that differs from the identity in every entry, so that a load which left some
// entries alone would be noticed.
CodeMap Scrambled() {
    CodeMap map;
    for (int code = 0; code < 256; ++code) map.Set(static_cast<std::uint8_t>(code), NotConverted);
    return map;
}

class CodeTableTest : public ::testing::Test {
protected:
    // Writes `content` as a code table file and loads it.
    void Load(const std::string& content) {
        WriteFile(path_, content);
        LoadPath(path_);
    }
    void LoadPath(const std::string& path) {
        // Recorded messages are dropped first, so a test sees those of the latest load. The map is
        // deliberately not reset: starting again from the identity is the loader's task.
        messages_.shown.clear();
        LoadCodeTable(map_, path, messages_);
    }

    // The directory has to be declared before path_, whose initialiser asks it for a file name.
    TempDir dir_;
    std::string path_ = dir_.File("table.ctf");
    CodeMap map_ = Scrambled();
    RecordingMessages messages_;
};

TEST_F(CodeTableTest, LinesGiveCodeTenItsEntry) {
    struct Case {
        std::string line;
        int entry;
    };
    // A value that is no integer leaves the code on itself: "abc", "12x" and 2147483648, which is
    // one more than 32 bits with a sign can hold. An integer outside 0 to 255 skips the code, as
    // $100 does, and $FFFFFFFF, which reads as -1. The last value is cut at 255 characters, so its
    // zeros remain, the 20 is lost and the entry is 0.
    const std::vector<Case> cases = {
        {"c10=10", 10},        {"c10=", 10},          {"c10=abc", 10},   {"c10=12x", 10},   {"c10=255", 255},
        {"c10=256", 256},      {"c10=-1", 256},       {"c10=$100", 256}, {"c10=99999", 256}, {"C10=20", 20},
        {"c10=0", 0},          {"c10=$0A", 10},       {"c10=0x14", 20},  {"c10 = 20", 20},  {"c010=20", 10},
        {"c10=$FFFFFFFF", 256}, {"c10=2147483648", 10}, {"c10=" + std::string(300, '0') + "20", 0},
    };
    for (const auto& c : cases) {
        Load("[Encoding]\n" + c.line + "\n");
        EXPECT_EQ(map_.Entry(10), c.entry) << c.line;
        // One line must not disturb any other code; c010 in particular is a different key and
        // changes nothing.
        for (int code = 0; code < 256; ++code) {
            if (code == 10) continue;
            ASSERT_EQ(map_.Entry(static_cast<std::uint8_t>(code)), code) << c.line;
        }
    }
}

TEST_F(CodeTableTest, ExampleLines) {
    struct Case {
        std::string line;
        int code;
        int entry;
    };
    // The last case maps 66 to 97 and then looks at 65, which stays on itself.
    const std::vector<Case> cases = {
        {"c32=-1", 32, NotConverted}, {"c32=256", 32, NotConverted}, {"c65=97", 65, 97},
        {"c65=$61", 65, 97},          {"c65=0x61", 65, 97},          {"c66=97", 65, 65},
    };
    for (const auto& c : cases) {
        Load("[Encoding]\n" + c.line + "\n");
        EXPECT_EQ(map_.Entry(static_cast<std::uint8_t>(c.code)), c.entry) << c.line;
    }
    Load("[Encoding]\nc32=-1\n");
    EXPECT_TRUE(map_.IsSkipped(32));
}

TEST_F(CodeTableTest, ReadsAWholeTable) {
    // The c1=99 under [Other] must not count. The c1 that does is in [Encoding], where $FFFFFFFF
    // means -1 and skips the code.
    Load("; swaps A and a, leaves out the controls\n"
         "[Other]\n"
         "c1=99\n"
         "[Encoding]\n"
         "c65=97\n"
         "c97=65\n"
         "c0=-1\n"
         "c1=$FFFFFFFF\n"
         "c2=0x100\n");
    const std::vector<std::pair<int, int>> expected = {{0, 256}, {1, 256}, {2, 256}, {65, 97}, {97, 65}};
    EXPECT_EQ(Changes(map_), expected);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(CodeTableTest, SectionAndKeysInOtherLetterCase) {
    for (const std::string& header : std::vector<std::string>{"[encoding]", "[ENCODING]", "[ Encoding ]"}) {
        Load(header + "\nC65=97\nc97=65\n");
        EXPECT_EQ(map_.Entry(65), 97) << header;
        EXPECT_EQ(map_.Entry(97), 65) << header;
    }
}

TEST_F(CodeTableTest, FilesWithoutTheSectionGiveTheIdentity) {
    // A missing section is no error: the file was read, so no message is shown. A key before any
    // header, a commented header and the longer name [Encodings] all count as no section.
    for (const std::string& content : std::vector<std::string>{"", "\n\n", "[Other]\nc10=20\n", "c10=20\n", "; [Encoding]\n; c10=20\n",
                                      "[Encodings]\nc10=20\n"}) {
        Load(content);
        EXPECT_TRUE(Changes(map_).empty()) << content;
        EXPECT_TRUE(messages_.shown.empty()) << content;
    }
}

TEST_F(CodeTableTest, ReadsCrLfAndAByteOrderMark) {
    // A byte order mark taken as part of the first line would hide the header, and a carriage
    // return taken as part of the value would make it no integer.
    Load("\xEF\xBB\xBF[Encoding]\r\nc10=20\r\nc20=10\r\n");
    const std::vector<std::pair<int, int>> expected = {{10, 20}, {20, 10}};
    EXPECT_EQ(Changes(map_), expected);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(CodeTableTest, SurvivesLongLinesAndBinaryBytes) {
    std::string garbage;
    // Every byte value once, line ends and brackets included. Placed before and after the two
    // keys, it must neither end the section nor spoil their lines.
    for (int byte = 0; byte < 256; ++byte) garbage += static_cast<char>(byte);
    Load("[Encoding]\n" + std::string(100000, 'x') + "\n" + garbage + "\nc10=20\nc20=10\n" + garbage);
    EXPECT_EQ(map_.Entry(10), 20);
    EXPECT_EQ(map_.Entry(20), 10);
}

TEST_F(CodeTableTest, APathWithoutFileNameIsNotSpecified) {
    for (const std::string& path : std::vector<std::string>{std::string(), std::string("/"), dir_.Path().string() + "/"}) {
        // Scrambled again for each path, so the identity cannot be left over from the path before.
        map_ = Scrambled();
        LoadPath(path);
        EXPECT_TRUE(Changes(map_).empty()) << "'" << path << "'";
        EXPECT_EQ(messages_.shown, std::vector<Message>{kNotSpecified}) << "'" << path << "'";
    }
}

// The window shows the message alone; the command line also prints its detail, the reason, and
// checks beforehand that the table can be read at all.
TEST_F(CodeTableTest, AFileThatCannotBeReadIsNotAccessible) {
    // A regular file used as a directory in plain/below.ctf, which makes the system answer "Not a
    // directory".
    WriteFile(dir_.File("plain"), "");
    // The 18 bytes before the filler put the file over the limit. They hold a valid mapping, so
    // the identity expected below also shows that nothing of a file that is too large is used.
    WriteFile(dir_.File("huge.ctf"), "[Encoding]\nc10=20\n" + std::string(kMaxIniFileSize, ';'));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir_.File("missing.ctf"), "No such file or directory"},
        {dir_.Path().string(), "Is a directory"},
        {dir_.File("plain/below.ctf"), "Not a directory"},
        {dir_.File("huge.ctf"), "larger than 1 MiB (1048576 bytes), the limit of an INI file"},
    };
    for (const auto& [path, reason] : cases) {
        map_ = Scrambled();
        LoadPath(path);
        EXPECT_TRUE(Changes(map_).empty()) << path;
        Message expected = kNotAccessible;
        expected.detail = path + ": " + reason;
        EXPECT_EQ(messages_.shown, std::vector<Message>{expected}) << path;
        // The check made beforehand throws with the same path and reason that the loader puts in
        // its message's detail.
        EXPECT_EQ(testing::ErrorOf([&] { CheckCodeTableReadable(path); }),
                  "Cannot read the code table " + path + ": " + reason);
    }
    EXPECT_EQ(testing::ErrorOf([] { CheckCodeTableReadable("tables/"); }),
              "Cannot read the code table tables/: the path names no file");
    // An empty file is readable, though it maps nothing.
    WriteFile(path_, "");
    EXPECT_EQ(testing::ErrorOf([&] { CheckCodeTableReadable(path_); }), std::nullopt);
}

TEST_F(CodeTableTest, AFileWithoutReadPermissionIsNotAccessible) {
    // Root can read the file whatever its mode, so the failure expected below would not occur.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root from reading";
    WriteFile(path_, "[Encoding]\nc10=20\n");
    ::chmod(path_.c_str(), 0);
    LoadPath(path_);
    EXPECT_TRUE(Changes(map_).empty());
    Message expected = kNotAccessible;
    expected.detail = path_ + ": Permission denied";
    EXPECT_EQ(messages_.shown, std::vector<Message>{expected});
}

// Loading must ask for read access alone; opening the table for writing as well would fail here
// for an ordinary user.
TEST_F(CodeTableTest, AReadOnlyFileIsRead) {
    WriteFile(path_, "[Encoding]\nc10=20\nc20=10\n");
    ::chmod(path_.c_str(), 0444);
    LoadPath(path_);
    EXPECT_EQ(map_.Entry(10), 20);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(CodeTableTest, EachLoadStartsAgainFromTheIdentity) {
    Load("[Encoding]\nc10=20\nc20=10\n");
    ASSERT_EQ(map_.Entry(10), 20);
    // Codes 10 and 20 are not named in the second table and must be back on themselves.
    Load("[Encoding]\nc30=31\nc31=30\n");
    const std::vector<std::pair<int, int>> expected = {{30, 31}, {31, 30}};
    EXPECT_EQ(Changes(map_), expected);
    ::unlink(path_.c_str());
    // A load that fails also resets the map instead of keeping the entries of the last good table.
    LoadPath(path_);
    EXPECT_TRUE(Changes(map_).empty());
}

TEST_F(CodeTableTest, CrosslinksAreReportedOnce) {
    struct Case {
        std::string lines;
        std::optional<Message> message;
    };
    // Codes that are not listed still map to themselves and can collide. With 3, 4 and 5 sent to
    // 9, code 9 shares that destination, and the last ordered pair is 9 and 5. With 200 and 201
    // sent to 5, the pair of 5 and 7 comes earlier in the scan, so 201 and 200 are named.
    const std::vector<Case> cases = {
        {"c97=65", Crosslinked(97, 65)},
        {"c1=0", Crosslinked(1, 0)},
        {"c200=5\nc201=5\nc5=7", Crosslinked(201, 200)},
        {"c10=20\nc20=10", std::nullopt},
        {"c1=-1\nc2=-1", std::nullopt},  // two skipped codes
        {"c5=-1", std::nullopt},         // a skipped code, whose low byte is 0, against code 0
        {"c0=256\nc1=512", std::nullopt},
        {"c3=9\nc4=9\nc5=9", Crosslinked(9, 5)},
    };
    for (const auto& c : cases) {
        Load("[Encoding]\n" + c.lines + "\n");
        const std::vector<Message> expected =
            c.message ? std::vector<Message>{*c.message} : std::vector<Message>{};
        EXPECT_EQ(messages_.shown, expected) << c.lines;
    }
}

// The scan as described: every ordered pair, the last one found wins.
std::optional<std::pair<int, int>> LastPairByFullScan(const CodeMap& map) {
    // Slow but plain, this serves as the yardstick for CheckCrosslinks. Both orders of a pair are
    // visited, so the result has the highest code that shares a destination first, and the highest
    // of its partners second.
    std::optional<std::pair<int, int>> found;
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            const auto a = static_cast<std::uint8_t>(i);
            const auto b = static_cast<std::uint8_t>(j);
            // Skipped codes must be excluded explicitly, because their destination code reads as 0
            // and would seem to collide with code 0.
            if (i != j && map.DestinationCode(a) == map.DestinationCode(b) && !map.IsSkipped(a) &&
                !map.IsSkipped(b))
                found = std::make_pair(i, j);
        }
    return found;
}

TEST(CheckCrosslinksTest, NamesThePairTheFullScanEndsWith) {
    // The fixed seed gives the same 500 maps on every run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        CodeMap map;
        const int spread = 1 + round % 300;  // few destinations collide often, many rarely
        for (int code = 0; code < 256; ++code) {
            // Of the spread + 20 possible values, the top 20 mean a skipped code. In round 0 the
            // spread is 1, so 0 is the one destination drawn and the other 20 values skip.
            const int value = static_cast<int>(random() % static_cast<unsigned>(spread + 20));
            const std::int16_t entry = value >= spread ? NotConverted : static_cast<std::int16_t>(value % 256);
            // About one code in four is left on itself, which mixes collisions with identity
            // entries into the map.
            if (random() % 4 != 0) map.Set(static_cast<std::uint8_t>(code), entry);
        }
        RecordingMessages messages;
        CheckCrosslinks(map, messages);
        const auto pair = LastPairByFullScan(map);
        const std::vector<Message> expected =
            pair ? std::vector<Message>{Crosslinked(pair->first, pair->second)} : std::vector<Message>{};
        ASSERT_EQ(messages.shown, expected) << "round " << round;
    }
}

TEST(KeepHigherOfCrosslinkedTest, LeavesOutEveryLowerCodeOfASharedDestination) {
    struct Case {
        std::vector<std::pair<int, int>> entries;  // source, entry
        std::vector<int> leftOut;
    };
    // The codes left out are expected in ascending order. In the third case 200 loses destination
    // 5 to 201, and 5 loses destination 7 to code 7 itself, which gives 5 and 200.
    const std::vector<Case> cases = {
        {{}, {}},
        {{{97, 65}}, {65}},
        {{{200, 5}, {201, 5}, {5, 7}}, {5, 200}},  // 7 keeps its own destination, which 5 shares
        {{{3, 9}, {4, 9}, {5, 9}}, {3, 4, 5}},
        {{{1, 256}, {2, 256}}, {}},  // skipped codes share nothing
        {{{10, 20}, {20, 10}}, {}},
    };
    for (const Case& c : cases) {
        CodeMap map;
        for (const auto& [source, entry] : c.entries) map.Set(static_cast<std::uint8_t>(source), static_cast<std::int16_t>(entry));
        // The function changes the map in place, so a copy is needed to tell codes it left out
        // from those already skipped.
        const CodeMap before = map;
        EXPECT_EQ(KeepHigherOfCrosslinked(map), c.leftOut);
        for (int code = 0; code < 256; ++code) {
            const auto source = static_cast<std::uint8_t>(code);
            const bool leftOut = std::find(c.leftOut.begin(), c.leftOut.end(), code) != c.leftOut.end();
            EXPECT_EQ(map.IsSkipped(source), before.IsSkipped(source) || leftOut) << code;
            // A skipped code has no meaningful destination; those that remain must keep theirs.
            if (!map.IsSkipped(source)) {
                EXPECT_EQ(map.DestinationCode(source), before.DestinationCode(source));
            }
        }
        RecordingMessages messages;
        CheckCrosslinks(map, messages);
        EXPECT_TRUE(messages.shown.empty());  // none left
    }
}

// The manual's example table maps and leaves out codes without a crosslink, so that following it
// gives no warning.
TEST_F(CodeTableTest, TheManualsExampleHasNoCrosslink) {
    const std::string manual = testing::ReadFile(RASTRUM_TEST_FONTS "/../../doc/manual/index.html");
    const std::size_t start = manual.find("<pre>[Encoding]");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = manual.find("</pre>", start);
    // The 5 is the length of "<pre>", so the text loaded starts at the section header and stops
    // before the closing tag.
    Load(manual.substr(start + 5, end - start - 5) + "\n");
    EXPECT_TRUE(messages_.shown.empty());
    // Code 223 takes slot 25, which works without a crosslink because code 25 itself is skipped.
    // Codes 196 and 128 change places.
    EXPECT_EQ(map_.DestinationCode(223), 25);
    EXPECT_TRUE(map_.IsSkipped(25));
    EXPECT_TRUE(map_.IsSkipped(134));
    EXPECT_EQ(map_.DestinationCode(196), 0x80);
    EXPECT_EQ(map_.DestinationCode(128), 0xC4);
}

TEST(CheckCrosslinksTest, TheIdentityHasNone) {
    RecordingMessages messages;
    CheckCrosslinks(CodeMap(), messages);
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace rastrum
