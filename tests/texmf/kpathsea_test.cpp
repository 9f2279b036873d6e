// kpathsea's one home: the questions as kpsewhich is asked them and its answers read, the callers
// driven through a fake, and the real kpsewhich on a TEXMF tree of the test's own.
#include "texmf/kpathsea.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "support/listing.h"
#include "support/recording_sinks.h"
#include "support/recording_starter.h"
#include "support/run_tool.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "texmf/install.h"
#include "texmf/mktex.h"
#include "texmf/tex_installation_files.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// Answers as scripted and remembers what it was asked; Ask raises RastrumError when `failing`.
class FakeKpathsea final : public Kpathsea {
public:
    KpathseaAnswers Ask(const KpathseaQuestions& questions) override {
        asked.push_back(questions);
        if (failing) throw RastrumError("Unable to launch kpsewhich");
        KpathseaAnswers answers = answered;
        if (!questions.searchPathOf.empty()) answers.searchPath = searchPaths[questions.searchPathOf];
        return answers;
    }
    std::vector<fs::path> Find(const std::vector<std::string>& names, const std::vector<std::string>& options) override {
        searched.push_back(names);
        searchOptions.push_back(options);
        return found;
    }

    KpathseaAnswers answered;
    std::map<std::string, std::vector<SearchPathElement>> searchPaths;  // by format
    std::vector<fs::path> found;
    bool failing = false;
    std::vector<KpathseaQuestions> asked;
    std::vector<std::vector<std::string>> searched;
    std::vector<std::vector<std::string>> searchOptions;
};

std::vector<std::string> SearchPathFormats(const FakeKpathsea& fake) {
    std::vector<std::string> formats;
    for (const KpathseaQuestions& questions : fake.asked) formats.push_back(questions.searchPathOf);
    return formats;
}

TEST(Kpathsea, SearchPathsAreReadElementByElement) {
    const struct {
        std::string path;
        std::vector<SearchPathElement> elements;
    } cases[] = {
        {".:/a/fonts/tfm//:!!/b/fonts/tfm//:/c", {{".", false, false}, {"/a/fonts/tfm", true, false},
                                                   {"/b/fonts/tfm", true, true}, {"/c", false, false}}},
        {"!!/usr/share/texmf::/d/", {{"/usr/share/texmf", false, true}, {"/d", false, false}}},
        {"/", {{"/", false, false}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSearchPath(c.path), c.elements) << c.path;
}

// Every question of a run in one kpsewhich command with no file database; the answers read back
// whatever the order of its lines, an unset variable (kpathsea leaves $NAME) left out.
TEST(Kpathsea, OneRunAsksEveryQuestionWithNoFileDatabase) {
    testing::RecordingStarter starter;
    starter.outputs["kpsewhich"] = {0, "TEXMFVAR=/v\nVARTEXFONTS=$VARTEXFONTS\nEMPTY=\n/h:!!/dist\n.:/h/fonts/tfm//\n"};
    Kpsewhich kpathsea(starter);
    const KpathseaAnswers answers = kpathsea.Ask({{"TEXMFVAR", "VARTEXFONTS", "EMPTY"}, true, "tfm"});
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].command,
              (ToolCommand{"kpsewhich",
                           {"-expand-var=TEXMFVAR=$TEXMFVAR\nVARTEXFONTS=$VARTEXFONTS\nEMPTY=$EMPTY", "-expand-braces=$TEXMF",
                            "-show-path=tfm"},
                           {kNoFileDatabase}}));
    EXPECT_EQ(answers.variables, (std::map<std::string, std::string>{{"TEXMFVAR", "/v"}}));
    EXPECT_EQ(answers.trees, (std::vector<SearchPathElement>{{"/h", false, false}, {"/dist", false, true}}));
    EXPECT_EQ(answers.searchPath, (std::vector<SearchPathElement>{{".", false, false}, {"/h/fonts/tfm", true, false}}));

    const struct {
        std::string what;
        std::optional<ProgramOutput> run;
        std::string error;
    } failures[] = {
        {"not started", std::nullopt, "Unable to launch kpsewhich"},
        {"failed", ProgramOutput{1, ""}, "kpsewhich failed with exit status 1"},
    };
    for (const auto& f : failures) {
        testing::RecordingStarter failing;
        if (f.run) failing.outputs["kpsewhich"] = *f.run;
        Kpsewhich broken(failing);
        EXPECT_EQ(testing::ErrorOf([&] { broken.Ask({{}, false, "tfm"}); }), f.error) << f.what;
    }
    testing::RecordingStarter unasked;
    EXPECT_EQ(Kpsewhich(unasked).Ask({}), KpathseaAnswers{});
    EXPECT_TRUE(unasked.calls.empty()) << "a run with no question";
}

// A file search runs with the databases, all its names in one run, those that kpsewhich would
// read as options left out; none to search, no run.
TEST(Kpathsea, AFileSearchAsksForAllItsNamesInOneRun) {
    testing::RecordingStarter starter;
    starter.outputs["kpsewhich"] = {1, "/t/a.tfm\r\n\n/t/c.tfm\n"};
    Kpsewhich kpathsea(starter);
    EXPECT_EQ(kpathsea.Find({"a.tfm", "-b.tfm", "", "c.tfm"}, {"-no-mktex=tfm"}),
              (std::vector<fs::path>{"/t/a.tfm", "/t/c.tfm"}));
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].command, (ToolCommand{"kpsewhich", {"-no-mktex=tfm", "a.tfm", "c.tfm"}}));
    starter.calls.clear();
    EXPECT_TRUE(kpathsea.Find({"-x"}, {"-progname=latex"}).empty());
    EXPECT_TRUE(starter.calls.empty());
    starter.failing.insert("kpsewhich");
    EXPECT_TRUE(kpathsea.Find({"a.tfm"}, {}).empty());
}

// mktexpk's questions, through the fake: the variables and the trees in one question, "." no tree.
TEST(Kpathsea, MktexAsksItsVariablesAndTheTreesAtOnce) {
    FakeKpathsea fake;
    fake.answered.trees = {{".", false, false}, {"/home/t", false, false}, {"/dist", false, true}};
    fake.answered.variables = {{"TEXMFVAR", "/v"}, {kMaxPixelsPerEmVariable, "1500"}};
    const OnDemandSetup setup = AskKpathsea(fake);
    ASSERT_EQ(fake.asked.size(), 1u);
    EXPECT_EQ(fake.asked[0].variables, (std::vector<std::string>{"TEXMFVAR", "VARTEXFONTS", kMaxPixelsPerEmVariable}));
    EXPECT_TRUE(fake.asked[0].trees);
    EXPECT_TRUE(fake.searched.empty()) << "no file search";
    EXPECT_EQ(setup.trees, (std::vector<fs::path>{"/home/t", "/dist"}));
    EXPECT_EQ(setup.texmfVar, fs::path("/v"));
    EXPECT_EQ(setup.varTexFonts, fs::path());
    EXPECT_EQ(setup.maxPixelsPerEm, 1500);
}

// Whether kpathsea searches the tree an install wrote, told from the TFM search path alone.
TEST(Kpathsea, InstallTellsFromTheTfmSearchPathWhetherTheTreeIsSearched) {
    const testing::TempDir root;
    const fs::path tree = root.Path() / "tree", listed = root.Path() / "listed";
    fs::create_directories(tree / "fonts" / "tfm");
    fs::create_directories(listed / "fonts" / "tfm");
    testing::WriteFile((listed / "ls-R").string(), "% ls-R -- filename database for kpathsea; do not change this line.\n");
    const auto tfm = [](const fs::path& folder, bool subfolders, bool databaseOnly) {
        return SearchPathElement{folder / "fonts" / "tfm", subfolders, databaseOnly};
    };
    const struct {
        std::string what;
        fs::path installed;
        std::optional<std::vector<SearchPathElement>> path;  // nothing: kpsewhich cannot be asked
        std::string warning;  // how the one warning begins; empty: none
    } cases[] = {
        {"searched on disk", tree, std::vector{tfm(root.Path() / "x", true, false), tfm(tree, true, false)}, ""},
        {"searched on disk after a !! element", tree, std::vector{tfm(tree, true, true), tfm(tree, true, false)}, ""},
        {"the tree's folder alone", tree, std::vector{tfm(tree, false, false)}, "kpathsea does not search"},
        {"not searched", tree, std::vector{SearchPathElement{".", false, false}, tfm(root.Path() / "x", true, false)},
         "kpathsea does not search"},
        {"through an ls-R it lacks", tree, std::vector{tfm(tree, true, true)}, "kpathsea finds files in"},
        {"through the ls-R it holds", listed, std::vector{tfm(listed, true, true)}, ""},
        {"kpathsea not there", tree, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        FakeKpathsea fake;
        fake.failing = !c.path;
        if (c.path) fake.searchPaths["tfm"] = *c.path;
        testing::RecordingMessages messages;
        TellWhereKpathseaLooks(c.installed, TfmSearchPath(fake), messages);
        EXPECT_EQ(SearchPathFormats(fake), std::vector<std::string>{"tfm"}) << c.what;
        EXPECT_TRUE(fake.searched.empty()) << c.what << ": no file search";
        if (c.warning.empty()) {
            EXPECT_TRUE(messages.shown.empty()) << c.what << ": " << messages.shown.front().text;
        } else {
            ASSERT_EQ(messages.shown.size(), 1u) << c.what;
            EXPECT_TRUE(messages.shown[0].text.starts_with(c.warning + " " + c.installed.string())) << c.what << ": "
                                                                                                   << messages.shown[0].text;
        }
    }
}

// An encoding file and the glyph lists are found in their format's folders on disk, each format's
// search path asked once with no file database; kpathsea's own search (with the databases) is
// left for any other name, and for a name found nowhere or twice in the first element with it.
TEST(Kpathsea, EncodingFilesAreFoundOnDiskWithoutTheFileDatabases) {
    const testing::TempDir root;
    const fs::path home = root.Path() / "home" / "fonts" / "enc", dist = root.Path() / "dist" / "fonts" / "enc";
    const fs::path maps = root.Path() / "dist" / "fonts" / "map";
    for (const fs::path& file : {home / "mine" / "7t.enc", dist / "dvips" / "base" / "7t.enc", dist / "dvips" / "base" / "ec.enc",
                                 dist / ".hidden" / "q-ts1-uni.enc", dist / "a" / "twice.enc", dist / "b" / "twice.enc",
                                 maps / "glyphlist" / "glyphlist.txt", maps / "glyphlist" / "texglyphlist.txt"}) {
        fs::create_directories(file.parent_path());
        testing::WriteFile(file.string(), "");
    }
    fs::create_directory_symlink(dist, dist / "dvips" / "loop");  // walked into once
    const std::vector<SearchPathElement> encPath = {{".", false, false}, {home, true, false}, {dist, true, true}};
    const fs::path elsewhere = "/elsewhere/found.enc";
    const struct {
        std::string name;
        std::optional<fs::path> found;
        bool searchedByKpathsea;
    } cases[] = {
        {"ec.enc", dist / "dvips" / "base" / "ec.enc", false},
        {"7t.enc", home / "mine" / "7t.enc", false},
        {"texglyphlist.txt", maps / "glyphlist" / "texglyphlist.txt", false},
        {"q-ts1-uni.enc", elsewhere, true},
        {"twice.enc", elsewhere, true},
        {"missing.enc", elsewhere, true},
        {"fontenc.sty", elsewhere, true},
        {"-x.enc", std::nullopt, false},
    };
    for (const auto& c : cases) {
        FakeKpathsea fake;
        fake.searchPaths = {{"enc files", encPath}, {"map", {{maps, true, true}}}};
        fake.found = {elsewhere};
        TexInstallationFiles files(fake);
        const std::optional<std::string> found = files.Find(c.name);
        EXPECT_EQ(found ? std::optional<fs::path>(*found) : std::nullopt, c.found) << c.name;
        EXPECT_EQ(!fake.searched.empty(), c.searchedByKpathsea) << c.name;
        for (const KpathseaQuestions& questions : fake.asked) EXPECT_FALSE(questions.trees) << c.name;
    }

    FakeKpathsea fake;
    fake.searchPaths = {{"enc files", encPath}, {"map", {{maps, true, true}}}};
    TexInstallationFiles files(fake);
    for (const char* name : {"ec.enc", "texglyphlist.txt", "glyphlist.txt", "7t.enc"}) EXPECT_TRUE(files.Find(name)) << name;
    EXPECT_EQ(SearchPathFormats(fake), (std::vector<std::string>{"enc files", "map"})) << "each search path asked once";
    EXPECT_TRUE(fake.searched.empty());
}

// A search for new names runs kpathsea only when a database or a folder it may search on disk
// holds one of them, in any letter case.
TEST(Kpathsea, ASearchForNewNamesRunsKpathseaOnlyWhenItMayFindOne) {
    const testing::TempDir root;
    const fs::path listed = root.Path() / "listed", disk = root.Path() / "disk", unlisted = root.Path() / "unlisted",
                   aliased = root.Path() / "aliased";
    const std::string magic = "% ls-R -- filename database for kpathsea; do not change this line.\n";
    for (const fs::path& file : {disk / "fonts" / "tfm" / "y" / "OnDisk.tfm", disk / "fonts" / "tfm" / ".git" / "dotted.tfm",
                                 unlisted / "fonts" / "tfm" / "z" / "notlisted.tfm"}) {
        fs::create_directories(file.parent_path());
        testing::WriteFile(file.string(), "");
    }
    fs::create_directories(listed / "fonts" / "tfm");
    testing::WriteFile((listed / "ls-R").string(), magic + "\n./fonts/tfm/x:\nListed.TFM\nlast.tfm");
    fs::create_directories(aliased / "fonts" / "tfm");
    testing::WriteFile((aliased / "ls-R").string(), magic);
    testing::WriteFile((aliased / "aliases").string(), "other.tfm alias.tfm\n");
    const auto tfm = [](const fs::path& tree, bool databaseOnly) {
        return SearchPathElement{tree / "fonts" / "tfm", true, databaseOnly};
    };
    const std::vector<SearchPathElement> path = {tfm(listed, true), tfm(disk, false), tfm(unlisted, true)};
    const struct {
        std::vector<std::string> names;
        std::vector<SearchPathElement> path;
        bool mayFind;
    } cases[] = {
        {{"new.tfm", "listed.tfm"}, path, true},
        {{"last.tfm"}, path, true},
        {{"ondisk.tfm"}, path, true},
        {{"new.tfm"}, path, false},
        {{"notlisted.tfm"}, path, false},  // "!!": ls-R alone tells what kpathsea finds
        {{"dotted.tfm"}, path, false},
        {{"new.tfm"}, {tfm(aliased, true)}, true},
        {{"notlisted.tfm"}, {tfm(unlisted, false)}, true},
    };
    for (const auto& c : cases) {
        const std::string what = c.names.back() + " along " + c.path.front().folder.string();
        EXPECT_EQ(MayFindAnyOf(c.names, c.path), c.mayFind) << what;
        FakeKpathsea fake;
        fake.found = {"/found.tfm"};
        const std::vector<fs::path> found = FindUnlessNowhere(fake, c.names, {"-no-mktex=tfm"}, c.path);
        EXPECT_EQ(found, c.mayFind ? fake.found : std::vector<fs::path>{}) << what;
        using Searches = std::vector<std::vector<std::string>>;
        EXPECT_EQ(fake.searched, c.mayFind ? Searches{c.names} : Searches{}) << what;
    }
}

// The real kpsewhich on a tree of the test's own searched through its ls-R (TEXMFLOCAL, "!!").
class RealKpathsea : public TreeOfItsOwn {
protected:
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        if (IsSkipped()) return;
        for (const char* file : {"listed.tfm", "unlisted.tfm"}) {
            fs::create_directories(TfmPath(local, "x").parent_path());
            testing::WriteFile((TfmPath(local, "x").parent_path() / file).string(), "");
        }
        testing::WriteFile((local / "ls-R").string(),
                           "% ls-R -- filename database for kpathsea; do not change this line.\n\n./" +
                               TfmPath(local, "x").parent_path().lexically_relative(local).string() + ":\nlisted.tfm\n");
    }

    fs::path local = root.Path() / "local";
    testing::ScopedEnvironment local_{"TEXMFLOCAL", local.string()};
    PosixProcessStarter starter;
    Kpsewhich kpathsea{starter};
};

TEST_F(RealKpathsea, ExpandsTheVariablesTheTreesAndASearchPath) {
    const KpathseaAnswers answers = kpathsea.Ask({{"TEXMFVAR", "RASTRUM_NOT_SET"}, true, "tfm"});
    EXPECT_EQ(answers.variables, (std::map<std::string, std::string>{{"TEXMFVAR", (root.Path() / "var").string()}}));
    EXPECT_NE(std::find(answers.trees.begin(), answers.trees.end(), SearchPathElement{home, false, false}), answers.trees.end());
    EXPECT_NE(std::find(answers.trees.begin(), answers.trees.end(), SearchPathElement{local, false, true}), answers.trees.end());
    const SearchPathElement localTfm{local / "fonts" / "tfm", true, true};
    EXPECT_NE(std::find(answers.searchPath.begin(), answers.searchPath.end(), localTfm), answers.searchPath.end());
}

// The file search loads the databases: it finds the file only ls-R lists, and not the one beside
// it that ls-R does not list. Without a database the same search finds neither, and every
// question that needs none is answered alike either way.
TEST_F(RealKpathsea, OnlyTheFileSearchNeedsTheDatabases) {
    const fs::path folder = TfmPath(local, "x").parent_path();
    EXPECT_EQ(kpathsea.Find({"unlisted.tfm", "listed.tfm"}, {"-no-mktex=tfm"}), std::vector<fs::path>{folder / "listed.tfm"});
    const std::optional<ProgramOutput> blind =
        starter.RunForOutput({"kpsewhich", {"-no-mktex=tfm", "listed.tfm"}, {kNoFileDatabase}}, OutputStreams::Output);
    ASSERT_TRUE(blind);
    EXPECT_EQ(blind->output, "") << "kpsewhich with no database";

    for (const std::string format : {"tfm", "enc files", "map", "pk"}) {
        ToolCommand command = Kpsewhich::AskCommand({{"TEXMFVAR", "VARTEXFONTS", "TEXMFDBS"}, true, format});
        const std::optional<ProgramOutput> without = starter.RunForOutput(command, OutputStreams::Output);
        command.environment.clear();
        const std::optional<ProgramOutput> with = starter.RunForOutput(command, OutputStreams::Output);
        ASSERT_TRUE(without && with) << format;
        EXPECT_EQ(without->exitStatus, 0) << format;
        // TEXMFDBS itself is the one answer the rule changes.
        const auto lines = testing::Lines(without->output), withLines = testing::Lines(with->output);
        ASSERT_EQ(lines.size(), withLines.size()) << format;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].starts_with("TEXMFDBS=")) continue;
            EXPECT_EQ(lines[i], withLines[i]) << format << ", line " << i + 1;
        }
    }
}

// Whatever the real kpathsea finds of a name, MayFindAnyOf says it may: a TFM of TeX Live (its
// ls-R), of TEXMFHOME (on disk), of the test's TEXMFLOCAL (its ls-R); and for a TFM there that the
// ls-R does not list, and a name that is nowhere, both say none.
TEST_F(RealKpathsea, ANameKpathseaFindsIsOneItMayFind) {
    fs::create_directories(TfmPath(home, "x").parent_path());
    testing::WriteFile((TfmPath(home, "x").parent_path() / "inhome.tfm").string(), "");
    const std::vector<SearchPathElement> tfmPath = kpathsea.Ask({{}, false, "tfm"}).searchPath;
    const struct {
        std::string name;
        bool found;
    } cases[] = {{"cmr10.tfm", true}, {"inhome.tfm", true}, {"listed.tfm", true}, {"unlisted.tfm", false},
                 {"rastrum-nowhere.tfm", false}};
    for (const auto& c : cases) {
        const std::string found = Trimmed(testing::RunTool("kpsewhich", {"-no-mktex=tfm", c.name}).output);
        EXPECT_EQ(!found.empty(), c.found) << c.name << ": kpsewhich says " << found;
        EXPECT_EQ(MayFindAnyOf({c.name}, tfmPath), c.found) << c.name;
    }
}

// The files an encoding is read from, found on disk, are those kpathsea finds with its databases:
// TeX Live's for every short name and the glyph lists, and a file of TEXMFHOME ahead of them.
TEST_F(RealKpathsea, EncodingFilesFoundOnDiskAreThoseKpathseaFinds) {
    std::vector<std::string> names(kTexGlyphListFiles.begin(), kTexGlyphListFiles.end());
    for (const char* shortName : {"T1", "OT1", "LY1", "TS1", "T2A"}) names.emplace_back(*EncodingFileOfShortName(shortName));
    const fs::path mine = home / "fonts" / "enc" / "mine" / "7t.enc";
    fs::create_directories(mine.parent_path());
    testing::WriteFile(mine.string(), "");
    for (const std::string& name : names) {
        FakeKpathsea noDatabase;  // answers what the real kpsewhich answers with no database
        noDatabase.searchPaths = {{"enc files", kpathsea.Ask({{}, false, "enc files"}).searchPath},
                                  {"map", kpathsea.Ask({{}, false, "map"}).searchPath}};
        TexInstallationFiles files(noDatabase);
        const std::optional<std::string> found = files.Find(name);
        const std::string kpsewhich = Trimmed(testing::RunTool("kpsewhich", {name}).output);
        ASSERT_FALSE(kpsewhich.empty()) << name << " is not in this TeX installation";
        EXPECT_EQ(found.value_or("(not found on disk)"), kpsewhich) << name;
        EXPECT_TRUE(noDatabase.searched.empty()) << name << ": searched with the databases";
    }
    EXPECT_EQ(Trimmed(testing::RunTool("kpsewhich", {"7t.enc"}).output), mine.string());
}

}  // namespace
}  // namespace rastrum::texmf
