// list and uninstall on a tree holding two plain fonts, a LaTeX family and a font another program
// made (its TFM from pltotf, its line in Rastrum's map by hand): list shows Rastrum's alone, and
// uninstall takes out what was asked, all of it and nothing else, as kpsewhich and the tree's ls-R
// file see it. Every TFM and PK file left is read by tftopl and pktype.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/injected_fault.h"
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

constexpr const char* kFileSteps = "open,write,fsync,mkdir,link,rename,unlink";

// The other program's font: a TFM of one character.
constexpr const char* kOtherPl = "(FAMILY OTHER)\n(DESIGNSIZE R 10.0)\n(CHARACTER C A (CHARWD R 0.5) (CHARHT R 0.7))\n";
constexpr const char* kOtherLine = "othr family=\"DejaVu Serif\" style=\"\" size=10 codetable=\"\" ligatures=no\n";

testing::ToolRun Cli(const std::vector<std::string>& arguments) { return testing::RunTool(RASTRUM_MKTEX_DRIVER, arguments); }

// The fields of each line of list's tsv form.
std::vector<std::vector<std::string>> Rows(const std::string& tsv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(tsv);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        if (!line.empty() && line.back() == '\t') fields.emplace_back();
        rows.push_back(fields);
    }
    return rows;
}

// The names of the rows of `kind` ("font", "family").
std::set<std::string> NamesOf(const std::string& tsv, const std::string& kind) {
    std::set<std::string> names;
    for (const std::vector<std::string>& row : Rows(tsv))
        if (row.size() > 1 && row[0] == kind) names.insert(row[1]);
    return names;
}

class Uninstall : public TreeOfItsOwn {
protected:
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        if (IsSkipped()) return;
        if (const auto missing = testing::MissingFaces({{"DejaVu Sans", ""}, {"Liberation Sans", ""}, {"Liberation Sans", "Bold"},
                                                        {"Liberation Sans", "Italic"}, {"Liberation Sans", "Bold Italic"}}))
            GTEST_SKIP() << *missing;
    }

    // The tree of the tests: Rastrum's fonts, the family and the other program's font; with an ls-R
    // file when asked.
    void MakeTree(bool fileDatabase) {
        if (fileDatabase) {
            ASSERT_EQ(testing::RunTool("mktexlsr", {home.string()}).exitCode, 0);
        }
        for (const std::vector<std::string>& install : {
                 std::vector<std::string>{"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--mag", "1000,1200"},
                 std::vector<std::string>{"install", "DejaVu Sans", "--size", "12", "--name", "dvss12", "--slant", "0.25",
                                          "--no-ligatures"},
                 std::vector<std::string>{"install", "Liberation Sans", "--latex", "lsans", "--encoding", "T1"}}) {
            std::vector<std::string> arguments = install;
            arguments.insert(arguments.end(), {"--texmf", home.string()});
            const testing::ToolRun run = Cli(arguments);
            ASSERT_EQ(run.exitCode, 0) << install[1] << ": " << run.errors;
        }
        const fs::path tfm = TfmPath(home, "othr");
        fs::create_directories(tfm.parent_path());
        testing::WriteFile((work / "othr.pl").string(), kOtherPl);
        testing::ExpectCompilesToTfm((work / "othr.pl").string(), tfm.string());
        testing::WriteFile(FontMapPath(home).string(), testing::ReadFile(FontMapPath(home).string()) + kOtherLine);
        if (fileDatabase) {
            ASSERT_EQ(testing::RunTool("mktexlsr", {home.string()}).exitCode, 0);
        }
        record = ReadFamilyRecord(home, "lsans").value_or(FamilyRecord{});
        ASSERT_EQ(record.fonts.size(), 8u);
        testing::ExpectTexToolsReadFontsUnder(home.string());
    }

    // What kpsewhich finds of `file` (nothing made on demand).
    static std::string Found(const std::string& file) {
        return Trimmed(testing::RunTool("kpsewhich", {"-progname=latex", "-no-mktex=tfm", "-no-mktex=pk", file}).output);
    }

    // kpsewhich and ls-R know none of the files of `gone` and all of `kept`'s TFM files.
    void ExpectFound(const std::vector<std::string>& gone, const std::vector<std::string>& kept, const std::string& when) {
        const std::string database = testing::ReadFile((home / kFileDatabaseName).string());
        for (const std::string& file : gone) {
            EXPECT_EQ(Found(file), "") << when << ": " << file;
            EXPECT_EQ(database.find(file), std::string::npos) << when << ": ls-R lists " << file;
        }
        for (const std::string& font : kept) EXPECT_EQ(Found(font + ".tfm"), TfmPath(home, font).string()) << when;
    }

    std::vector<std::string> FamilyFiles() const {
        std::vector<std::string> files = {"lsans.sty", "t1lsans.fd"};
        for (const std::string& font : record.fonts) files.push_back(font + ".tfm");
        return files;
    }

    FamilyRecord record;
};

TEST_F(Uninstall, ListShowsRastrumsFontsAndUninstallTakesOutWhatWasAsked) {
    MakeTree(true);
    const testing::ToolRun text = Cli({"list", "--texmf", home.string()});
    ASSERT_EQ(text.exitCode, 0) << text.errors;
    for (const std::string line : {"  dvsr10: DejaVu Serif, 10 pt, ansi, ligatures; PK at 600, 720 dpi\n",
                                    "  dvss12: DejaVu Sans, 12 pt, ansi, slant=0.25, no ligatures; PK at 600 dpi\n",
                                    "  lsansmnt1: Liberation Sans Regular, 10 pt, T1, the encoding's ligatures; PK at 600 dpi; LaTeX family lsans\n",
                                    "  lsans: Liberation Sans, 8 fonts ("})
        EXPECT_NE(text.output.find(line), std::string::npos) << "no line " << line << " in\n" << text.output;
    EXPECT_EQ(text.output.find("othr"), std::string::npos) << text.output;

    const testing::ToolRun tsv = Cli({"list", "--texmf", home.string(), "--format", "tsv"});
    ASSERT_EQ(tsv.exitCode, 0) << tsv.errors;
    std::set<std::string> fonts = {"dvsr10", "dvss12"};
    fonts.insert(record.fonts.begin(), record.fonts.end());
    EXPECT_EQ(NamesOf(tsv.output, "font"), fonts);
    EXPECT_EQ(NamesOf(tsv.output, "family"), std::set<std::string>{"lsans"});
    const std::vector<std::vector<std::string>> rows = Rows(tsv.output);
    EXPECT_EQ(rows.front(), (std::vector<std::string>{"font", "dvsr10", "DejaVu Serif", "", "10", "ansi", "", "yes", "",
                                                       "600,720", ""}));
    const auto familyFont = std::find_if(rows.begin(), rows.end(), [](const std::vector<std::string>& row) {
        return row.size() > 7 && row[1] == "lsansmnt1";
    });
    ASSERT_NE(familyFont, rows.end()) << "no row of lsansmnt1";
    EXPECT_EQ((*familyFont)[7], "encoding") << "the ligatures of a font in T1 are the encoding's";

    // A family installed without a record (by an older Rastrum): its fonts are plain fonts.
    const fs::path recordFile = FamilyRecordPath(home, "lsans");
    fs::rename(recordFile, work / "record");
    const std::string withoutRecord = Cli({"list", "--texmf", home.string(), "--format", "tsv"}).output;
    EXPECT_EQ(NamesOf(withoutRecord, "font"), fonts);
    EXPECT_EQ(NamesOf(withoutRecord, "family"), std::set<std::string>{});
    const testing::ToolRun noRecord = Cli({"uninstall", "--latex", "lsans", "--texmf", home.string()});
    EXPECT_EQ(noRecord.exitCode, 1);
    EXPECT_NE(noRecord.errors.find("has no record of its fonts"), std::string::npos) << noRecord.errors;
    fs::rename(work / "record", recordFile);

    // What is not Rastrum's to remove, or not there: refused, and the tree stays as it is.
    const std::vector<std::string> before = testing::TreeOf(home);
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string error;
    } refused[] = {
        {{"othr"}, 1, "The font othr in " + home.string() + " is not Rastrum's"},
        {{"dvsr10", "nosuch"}, 1, "Rastrum installed no font nosuch in " + home.string()},
        {{"lsansmnt1"}, 1, "The font lsansmnt1 belongs to the LaTeX family lsans; uninstall --latex lsans"},
        {{"--latex", "nofamily"}, 1, "Rastrum installed no LaTeX family nofamily in " + home.string()},
        {{}, 2, "uninstall needs the TeX names of fonts, or --latex FAMILY"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> arguments = {"uninstall", "--texmf", home.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const testing::ToolRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.error;
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
        EXPECT_PRED_FORMAT2(testing::SameTree, testing::TreeOf(home), before) << c.error;
    }

    // A plain font, then the family.
    const testing::ToolRun plain = Cli({"uninstall", "dvsr10", "--texmf", home.string(), "--verbose"});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    EXPECT_NE(plain.errors.find("Removed " + PkPath(home, "dvsr10", 720).string() + "\n"), std::string::npos) << plain.errors;
    EXPECT_NE(plain.errors.find("Removed 1 font, 5 files from " + home.string()), std::string::npos) << plain.errors;
    EXPECT_FALSE(fs::exists(PkFolder(home, "dvsr10")));
    EXPECT_FALSE(fs::exists(TfmPath(home, "dvsr10").parent_path()));
    std::vector<std::string> kept = record.fonts;
    kept.insert(kept.end(), {"dvss12", "othr"});
    ExpectFound({"dvsr10.tfm", "dvsr10.pk", "dvips-dvsr10.enc"}, kept, "dvsr10 uninstalled");

    const testing::ToolRun family = Cli({"uninstall", "--latex", "lsans", "--texmf", home.string()});
    ASSERT_EQ(family.exitCode, 0) << family.errors;
    ExpectFound(FamilyFiles(), {"dvss12", "othr"}, "lsans uninstalled");
    EXPECT_FALSE(fs::exists(LatexFolder(home) / "lsans"));
    EXPECT_FALSE(fs::exists(PdftexMapPath(home, "lsans")));
    EXPECT_FALSE(fs::exists(DvipdfmxMapPath(home, "lsans")));
    for (const std::string& font : record.fonts) EXPECT_FALSE(fs::exists(OutlineEncodingPath(home, font).parent_path())) << font;

    // The other program's font and line are as they were; dvss12 is all that list shows.
    EXPECT_TRUE(fs::exists(TfmPath(home, "othr")));
    const std::string map = testing::ReadFile(FontMapPath(home).string());
    EXPECT_NE(map.find(kOtherLine), std::string::npos) << map;
    const std::string left = Cli({"list", "--texmf", home.string(), "--format", "tsv"}).output;
    EXPECT_EQ(NamesOf(left, "font"), std::set<std::string>{"dvss12"});
    EXPECT_EQ(NamesOf(left, "family"), std::set<std::string>{});
    EXPECT_EQ(testing::ExpectTexToolsReadFontsUnder(home.string()), 3);  // dvss12's TFM and PK, othr's TFM
}

// An uninstall met at each of its file steps by a signal, by SIGKILL or by a failing call: after
// the next command (list, which finishes or undoes an uninstall killed midway), the tree is as it
// was or as the uninstall leaves it, with no file of the uninstall's own left.
TEST_F(Uninstall, AnInterruptedUninstallLeavesTheTreeAsItWasOrUninstalled) {
    MakeTree(false);
    const fs::path saved = root.Path() / "saved";
    fs::copy(home, saved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const std::vector<std::string> uninstall = {"uninstall", "dvsr10", "--latex", "lsans", "--texmf", home.string()};
    const std::vector<std::string> before = testing::TreeOf(home);
    ASSERT_EQ(Cli(uninstall).exitCode, 0);
    const std::string complete = Outline(home);
    const auto restore = [&] {
        fs::remove_all(home);
        fs::copy(saved, home, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    };
    restore();

    const struct {
        int signal;
        int error;
        int exitCode;  // when the fault is met
    } faults[] = {{SIGKILL, 0, 128 + SIGKILL}, {SIGTERM, 0, 128 + SIGTERM}, {SIGINT, 0, 128 + SIGINT}, {0, EIO, 1}};
    for (const auto& fault : faults) {
        bool uninstalledMidway = false;
        const auto check = [&](const testing::FaultedRun& run) {
            const std::string when = run.Describe();
            if (run.met && run.ExitCode() != 0) {
                EXPECT_EQ(run.ExitCode(), fault.exitCode) << when;
            }
            const testing::ToolRun next = Cli({"list", "--texmf", home.string()});
            EXPECT_EQ(next.exitCode, 0) << when << ": " << next.errors;
            if (testing::TreeOf(home) != before) {
                EXPECT_EQ(Outline(home), complete) << when;
                uninstalledMidway = uninstalledMidway || run.met;
            }
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << when << ": " << entry.path();
            restore();
        };
        const long steps = testing::AtEveryStep(RASTRUM_MKTEX_DRIVER, uninstall, {}, {kFileSteps, 1, fault.signal, fault.error}, check);
        EXPECT_GT(steps, 40) << fault.signal << " " << fault.error;
        if (fault.signal == SIGKILL) {
            EXPECT_TRUE(uninstalledMidway);  // killed once the journal said done
        }
    }
}

}  // namespace
}  // namespace rastrum::texmf
