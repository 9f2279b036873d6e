// install --encoding: the encoding kept in the font map, and followed by mktexpk and mktextfm.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/listing.h"
#include "support/recording_sinks.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"
#include "texmf/font_map.h"
#include "texmf/install.h"
#include "texmf/mktex.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// Installs one DejaVu Serif font, dvst1, under different encodings, checks what the font map
// holds, and reads the PK and TFM files back through pktype and tftopl. The tests build their
// install with Options and check the result with ExpectReadByTheTexTools. The map entry that
// Install writes is what MktexPk and MktexTfm have to go by later, since their arguments name no
// encoding.
std::set<int> PkCodes(const fs::path& pk) {
    const testing::ToolRun type = testing::PkType(pk.string());
    EXPECT_EQ(type.exitCode, 0) << pk;
    return testing::NumbersAfter(type.output, "Character = ");
}

class EncodingInstall : public TreeOfItsOwn {
protected:
    InstallOptions Options(const std::string& encoding) const {
        InstallOptions options = DejaVuSerif10("dvst1");
        options.encoding = encoding;
        return options;
    }

    // Install is expected to leave a PK file for 600 dpi in the tree; an empty set of codes would
    // mean that pktype listed no character in it.
    void ExpectReadByTheTexTools() const {
        EXPECT_FALSE(PkCodes(PkPath(home, "dvst1", 600)).empty());
        EXPECT_EQ(testing::TfToPl(TfmPath(home, "dvst1").string()).exitCode, 0);
    }
};

TEST_F(EncodingInstall, TheFontMapKeepsTheEncodingAndMktexpkAndMktextfmFollowIt) {
    testing::RecordingMessages messages;
    PosixProcessStarter starter;
    Install(Options("T1"), messages, starter);
    ExpectReadByTheTexTools();
    const std::optional<FontMapEntry> entry = FontMap::Read(FontMapPath(home)).Find("dvst1");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->encoding, "T1");
    EXPECT_NE(testing::ReadFile(FontMapPath(home).string()).find(" encoding=\"T1\""), std::string::npos);

    // A resolution made on demand has T1's slots: fi (0x1C) and Lslash (0x8A), which code page
    // 1252 has not or has elsewhere.
    std::ostringstream out;
    // 700 dpi differs from the 600 checked above, and --destdir leads to a separate folder, so the
    // file read next comes from this call and not from the install.
    ASSERT_EQ(MktexPk({"--dpi", "700", "--destdir", root.File("dest"), "dvst1"}, messages, out), 0);
    const std::set<int> codes = PkCodes(root.File("dest") + "/dvst1.700pk");
    EXPECT_TRUE(codes.count(0x1C) && codes.count(0x8A) && codes.count(0xAA));
    // With the installed TFM file gone, the one read below must be MktexTfm's work.
    fs::remove(TfmPath(home, "dvst1"));
    ASSERT_EQ(MktexTfm({"dvst1.tfm"}, messages, out), 0);
    const std::string pl = testing::TfToPl(TfmPath(home, "dvst1").string()).output;
    EXPECT_NE(pl.find("(CODINGSCHEME ECENCODING)"), std::string::npos) << pl.substr(0, 300);
    // tftopl writes these codes in octal: 55 is 45, the hyphen, and 25 is 21, T1's en dash, so two
    // hyphens in a row become an en dash.
    EXPECT_NE(pl.find("(LABEL O 55)\n   (LIG O 55 O 25)"), std::string::npos);
}

TEST_F(EncodingInstall, AnsiAndNoEncodingWriteTheMapLineOfBefore) {
    testing::RecordingMessages messages;
    PosixProcessStarter starter;
    // Both values end as an empty encoding in the entry: "ansi" is not stored by name.
    for (const char* encoding : {"", "ansi"}) {
        Install(Options(encoding), messages, starter);
        const std::string map = testing::ReadFile(FontMapPath(home).string());
        EXPECT_EQ(map.find("encoding="), std::string::npos) << encoding;
        EXPECT_EQ(FontMap::Read(FontMapPath(home)).Find("dvst1")->encoding, "");
        ExpectReadByTheTexTools();
    }
}

TEST_F(EncodingInstall, AnEncodingFileIsKeptByItsAbsolutePathAndABadOneWritesNothing) {
    testing::RecordingMessages messages;
    PosixProcessStarter starter;
    const fs::path ec = testing::Lines(testing::RunTool("kpsewhich", {"ec.enc"}).output).at(0);
    fs::copy_file(ec, work / "mine.enc");
    // The detour through ".." must be gone from the path in the map, which is compared as text.
    Install(Options((work / ".." / "work" / "mine.enc").string()), messages, starter);
    EXPECT_EQ(FontMap::Read(FontMapPath(home)).Find("dvst1")->encoding, (work / "mine.enc").string());
    ExpectReadByTheTexTools();
    {
        // A name that kpsewhich finds in the current folder is that file too.
        const fs::path before = fs::current_path();
        // The current folder belongs to the whole process, so it is put back right after the
        // install.
        fs::current_path(work);
        Install(Options("mine.enc"), messages, starter);
        fs::current_path(before);
        EXPECT_EQ(FontMap::Read(FontMapPath(home)).Find("dvst1")->encoding, (work / "mine.enc").string());
    }

    testing::WriteFile((work / "bad.enc").string(), "/Bad [ /a /b ] def\n");
    // Taken after the good installs, so that the refused one is compared with a filled tree.
    const std::vector<std::string> before = testing::TreeOf(home);
    EXPECT_EQ(testing::ErrorOf([&] { Install(Options((work / "bad.enc").string()), messages, starter); }),
              "Cannot read the encoding file " + (work / "bad.enc").string() + ": the vector holds 2 entries, not 256");
    EXPECT_PRED_FORMAT2(testing::SameTree, testing::TreeOf(home), before);
}

}  // namespace
}  // namespace rastrum::texmf
