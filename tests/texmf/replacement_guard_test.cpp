// install under a TeX name or LaTeX family name that another face's fonts hold: refused unless
// --replace says so, the tree left as it was; the same face again (another size, resolution or
// spelling of its style) goes in as before. A family replaced takes out the old family's fonts
// that the new one does not make, and a family's font that a plain install takes leaves the family.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/installed_faces.h"
#include "support/run_tool.h"
#include "support/same_bytes.h"
#include "support/tex_tools.h"
#include "texmf/family_record.h"
#include "texmf/font_map.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// Runs the installer as a separate process against a tree of the test's own and judges it by exit
// status, error text, font map, family record and files on disk. Each test first installs a font
// or family, then tries a conflicting install, which must fail and leave the tree equal to a
// snapshot taken before it. The same request with --replace must then succeed. The steps within a
// test build on one tree, so their order matters.
class ReplacementGuard : public TreeOfItsOwn {
protected:
    // A skip in the base SetUp returns only from that function, so this one has to ask before
    // going on. A face missing here skips the test before its body runs.
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        if (IsSkipped()) return;
        if (const auto missing = testing::MissingFaces({{"DejaVu Sans", ""}, {"DejaVu Serif", "Condensed"},
                                                        {"Liberation Sans", ""}, {"Liberation Sans", "Bold Italic"}}))
            GTEST_SKIP() << *missing;
    }

    // The arguments are taken by value, so adding the command and the tree leaves the caller's
    // table as it was for later messages.
    testing::ToolRun Install(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "install");
        arguments.insert(arguments.end(), {"--texmf", home.string()});
        return testing::RunTool(RASTRUM_MKTEX_DRIVER, arguments);
    }

    // Reads the map from disk at each call, so it sees what the last process wrote. A name without
    // an entry gives "no line", which a test can compare like a face.
    std::string FaceInMap(const std::string& texName) const {
        const std::optional<FontMapEntry> entry = FontMap::Read(FontMapPath(home)).Find(texName);
        return entry ? FaceOfEntry(*entry) : "no line";
    }
};

// The rows run in order on one tree: a refusal, the same face at another size, the same face in
// lower case with its style spelled out, then a real replacement. The third row shows that the map
// takes over the new spelling, "DejaVu Serif Book", without needing --replace.
TEST_F(ReplacementGuard, AnotherFaceUnderAnInstalledNameNeedsReplace) {
    ASSERT_EQ(Install({"DejaVu Serif", "--size", "10", "--name", "dvx"}).exitCode, 0);
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string face;  // in the map afterwards
        // Empty where the install succeeds. After a refusal it is looked for as a part of the
        // error output, not compared as the whole.
        std::string error;
    } cases[] = {
        {{"DejaVu Sans", "--size", "10", "--name", "dvx"}, 1, "DejaVu Serif",
         "The TeX font dvx in " + home.string() +
             " is made of DejaVu Serif, not DejaVu Sans; give --replace to replace it, or choose another name"},
        {{"DejaVu Serif", "--size", "12", "--name", "dvx", "--dpi", "300"}, 0, "DejaVu Serif", ""},
        {{"dejavu serif", "--style", "Book", "--size", "10", "--name", "dvx"}, 0, "DejaVu Serif Book", ""},
        {{"DejaVu Sans", "--size", "10", "--name", "dvx", "--replace"}, 0, "DejaVu Sans", ""},
    };
    for (const auto& c : cases) {
        // Taken anew in each round, because the rows that succeed change the tree.
        const std::vector<std::string> before = testing::TreeOf(home);
        const testing::ToolRun run = Install(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments[0] << ": " << run.errors;
        EXPECT_EQ(FaceInMap("dvx"), c.face) << c.arguments[0];
        if (c.exitCode == 0) {
            testing::ExpectTexToolsReadFontsUnder(home.string());
            continue;
        }
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        EXPECT_PRED_FORMAT2(testing::SameTree, testing::TreeOf(home), before);
    }
    // The tree now holds the last row's font. Its TFM file must name the new face, and its PK file
    // must carry the same checksum, by which a driver tells that the two belong together.
    EXPECT_NE(testing::TfToPl(TfmPath(home, "dvx").string()).output.find("(FAMILY DEJAVU SANS)"), std::string::npos);
    EXPECT_EQ(testing::PkType(PkPath(home, "dvx", 600).string()).exitCode, 0);
    EXPECT_EQ(testing::PkChecksum(PkPath(home, "dvx", 600).string()), testing::TfmChecksum(TfmPath(home, "dvx").string()));
}

TEST_F(ReplacementGuard, AFamilyOfAnotherFaceNeedsReplaceAndTakesOutTheOldFamilysOtherFonts) {
    ASSERT_EQ(Install({"DejaVu Serif", "--latex", "dvsl", "--encoding", "T1"}).exitCode, 0);
    // A record that cannot be read becomes an empty one. The loop over its fonts would then do
    // nothing, and the count of 8 at its end would fail.
    const FamilyRecord serif = ReadFamilyRecord(home, "dvsl").value_or(FamilyRecord{});
    testing::ExpectTexToolsReadFontsUnder(home.string());
    const std::vector<std::string> before = testing::TreeOf(home);

    const testing::ToolRun refused = Install({"Liberation Sans", "--latex", "dvsl", "--encoding", "T1"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errors.find("The LaTeX family dvsl in " + home.string() +
                                  " is made of DejaVu Serif, not Liberation Sans; give --replace to replace it"),
              std::string::npos)
        << refused.errors;
    EXPECT_PRED_FORMAT2(testing::SameTree, testing::TreeOf(home), before);

    const testing::ToolRun replaced = Install({"Liberation Sans", "--latex", "dvsl", "--encoding", "T1", "--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.errors;
    EXPECT_NE(replaced.errors.find("The LaTeX family dvsl of DejaVu Serif is replaced; 8 of its fonts"), std::string::npos)
        << replaced.errors;
    const FamilyRecord sans = ReadFamilyRecord(home, "dvsl").value_or(FamilyRecord{});
    EXPECT_EQ(sans.face, "Liberation Sans");
    const FontMap map = FontMap::Read(FontMapPath(home));
    int gone = 0;
    for (const std::string& font : serif.fonts) {
        // The two families share some TeX names. A shared name must now belong to the new face and
        // have readable files; a name only the old family had must be gone entirely.
        const bool kept = std::find(sans.fonts.begin(), sans.fonts.end(), font) != sans.fonts.end();
        if (kept) {
            EXPECT_EQ(map.Find(font)->family, "Liberation Sans") << font;
            EXPECT_EQ(testing::TfToPl(TfmPath(home, font).string()).exitCode, 0) << font;
            EXPECT_EQ(testing::PkType(PkPath(home, font, 600).string()).exitCode, 0) << font;
            continue;
        }
        ++gone;
        EXPECT_FALSE(map.Find(font)) << font;
        // Making a TFM on demand is switched off, so the lookup reports only what is already
        // there.
        EXPECT_EQ(testing::RunTool("kpsewhich", {"-no-mktex=tfm", font + ".tfm"}).output, "") << font;
        // The folders are checked, not just the files, so an emptied folder left behind fails too.
        for (const fs::path& file : {TfmPath(home, font).parent_path(), PkFolder(home, font), OutlineEncodingPath(home, font).parent_path()})
            EXPECT_FALSE(fs::exists(file)) << file;
    }
    // The same number as in the message above, here counted from the two records.
    EXPECT_EQ(gone, 8);

    // The same face again, at another design size: no --replace needed.
    EXPECT_EQ(Install({"Liberation Sans", "--latex", "dvsl", "--encoding", "T1", "--size", "11"}).exitCode, 0);
    // The design size changes neither the names of the fonts nor their order in the record.
    EXPECT_EQ(ReadFamilyRecord(home, "dvsl").value_or(FamilyRecord{}).fonts, sans.fonts);
}

TEST_F(ReplacementGuard, AFamilysFontTakenByAPlainInstallNeedsReplaceAndLeavesTheFamily) {
    ASSERT_EQ(Install({"DejaVu Serif", "--latex", "dvsl", "--encoding", "T1"}).exitCode, 0);
    const FamilyRecord serif = ReadFamilyRecord(home, "dvsl").value_or(FamilyRecord{});
    // Stops here on an empty list, since front() needs at least one font.
    ASSERT_FALSE(serif.fonts.empty());
    const std::string font = serif.fonts.front();
    // Taken from the map so that the second refusal below asks for the very face already
    // installed. Only its membership in the family can then be the reason to refuse.
    const std::string style = FontMap::Read(FontMapPath(home)).Find(font).value_or(FontMapEntry{}).style;
    // One snapshot serves both refusals, as neither may change the tree.
    const std::vector<std::string> before = testing::TreeOf(home);
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } refusals[] = {
        {{"DejaVu Sans", "--size", "10", "--name", font},
         "not DejaVu Sans and belongs to the LaTeX family dvsl; give --replace to replace it"},
        {{"DejaVu Serif", "--style", style, "--size", "12", "--name", font},
         "The TeX font " + font + " in " + home.string() +
             " belongs to the LaTeX family dvsl; give --replace to take it out of the family, or choose another name"},
    };
    for (const auto& c : refusals) {
        const testing::ToolRun refused = Install(c.arguments);
        EXPECT_EQ(refused.exitCode, 1) << c.arguments[0];
        EXPECT_NE(refused.errors.find(c.error), std::string::npos) << refused.errors;
        EXPECT_PRED_FORMAT2(testing::SameTree, testing::TreeOf(home), before);
    }

    const testing::ToolRun replaced = Install({"DejaVu Sans", "--size", "10", "--name", font, "--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.errors;
    EXPECT_NE(replaced.errors.find("The TeX font " + font + " leaves the LaTeX family dvsl"),
              std::string::npos)
        << replaced.errors;
    testing::ExpectTexToolsReadFontsUnder(home.string());
    const FamilyRecord left = ReadFamilyRecord(home, "dvsl").value_or(FamilyRecord{});
    std::vector<std::string> others = serif.fonts;
    // The font taken was the first of the list, so removing the first entry gives the fonts that
    // must remain, in the same order.
    others.erase(others.begin());
    EXPECT_EQ(left.fonts, others);
    // Losing a font does not change the family's list of files.
    EXPECT_EQ(left.files, serif.files);

    // Now a font of no family: uninstall takes it by name, and the family's uninstall leaves it.
    const testing::ToolRun family = testing::RunTool(RASTRUM_MKTEX_DRIVER, {"uninstall", "--latex", "dvsl", "--texmf", home.string()});
    ASSERT_EQ(family.exitCode, 0) << family.errors;
    // Still in the map after the family's uninstall, because the record no longer listed it.
    EXPECT_EQ(FaceInMap(font), "DejaVu Sans");
    const testing::ToolRun alone = testing::RunTool(RASTRUM_MKTEX_DRIVER, {"uninstall", font, "--texmf", home.string()});
    EXPECT_EQ(alone.exitCode, 0) << alone.errors;
    EXPECT_EQ(FaceInMap(font), "no line");
    EXPECT_FALSE(fs::exists(TfmPath(home, font)));
}

}  // namespace
}  // namespace rastrum::texmf
