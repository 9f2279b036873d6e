// One set of rules for every command: the same option read the same way with the same message,
// bad usage exit status 2, encoding names in any letter case, "~" in every path option, help that
// lists every command and ends with examples, suggestions for a face that is not found, and the
// install's own defaults (ligatures) and telling (summary, --verbose, --quiet).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "support/run_tool.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "with_dejavu_serif.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;

// Starts the command-line program as a child process, inside temporary folders, and judges it from
// outside by exit status, printed text and the files it leaves. Cli runs it in a given folder and
// CliWith also changes its environment; the tests then compare the messages and read back PL, TFM
// and map files. Tests of refused commands end by checking that the folder is still empty, so
// nothing else may be written there. The install fixture keeps one tree for a whole test, and
// repeated installs build on what the earlier ones left in it.
const std::string kTestCell = std::string(RASTRUM_TEST_FONTS) + "/RastrumTestCell.ttf";

// The last argument of RunTool is the child's working directory, so relative names such as "given"
// or "missing.ctf" are resolved in the test's folder and output lands there.
testing::ToolRun Cli(const std::vector<std::string>& arguments, const fs::path& directory) {
    return testing::RunTool(RASTRUM_CLI, arguments, directory.string());
}

// `arguments` run with the environment's `assignments` ("NAME=VALUE") added.
testing::ToolRun CliWith(const std::vector<std::string>& assignments, const std::vector<std::string>& arguments,
                         const fs::path& directory) {
    // The order matters to env: it reads leading NAME=VALUE words as assignments and takes the
    // first word without "=" as the program to run. The rest of the environment is inherited, so a
    // test names just the variables it changes.
    std::vector<std::string> all = assignments;
    all.push_back(RASTRUM_CLI);
    all.insert(all.end(), arguments.begin(), arguments.end());
    return testing::RunTool("env", all, directory.string());
}

// Splits at newlines and drops them. A final newline adds no empty last element, but a blank line
// inside the text is kept as an empty string, which is why the help test skips empty lines when it
// counts examples.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Counts occurrences, overlapping ones included, because the search resumes one character after
// the last match: "aa" is found twice in "aaa". The messages counted here cannot overlap
// themselves, so for them the result is the plain number of times they were printed.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

std::string ReadText(const fs::path& file) { return testing::ReadFile(file.string()); }

// Runs the same wrong option through both commands and compares the whole of the error text, so an
// extra line of usage help or a second message fails the test as well. The two expected texts
// differ where the commands accept different values, as with --size and --dpi.
TEST(CommandRules, AMistakeGivesOneLineAndExitStatusTwoFromConvertAndInstallAlike) {
    const std::string kEncodings = " (ansi, T1, OT1, LY1, TS1, T2A, an encoding file or a file name kpsewhich finds)";
    const std::string kWindowSizes = "convert makes the window's sizes (install makes 1..1000); ";
    const struct {
        std::vector<std::string> mistake;
        std::optional<std::string> convert;  // nothing: convert takes it
        std::string install;
    } cases[] = {
        {{"--size", "0"}, "--size: expected a whole number 4..72: " + kWindowSizes + "got '0'",
         "--size: expected a whole number 1..1000, got '0'"},
        {{"--size", "ten"}, "--size: expected a whole number 4..72: " + kWindowSizes + "got 'ten'",
         "--size: expected a whole number 1..1000, got 'ten'"},
        {{"--dpi", "abc"}, "--dpi: expected N or XxY, whole numbers 1..32767, got 'abc'",
         "--dpi: expected a whole number 1..32767, got 'abc'"},
        {{"--dpi", "32768"}, "--dpi: expected N or XxY, whole numbers 1..32767, got '32768'",
         "--dpi: expected a whole number 1..32767, got '32768'"},
        {{"--dpi", "600x300"}, std::nullopt,
         "--dpi: expected a whole number 1..32767: an installed font has one resolution, by which kpathsea finds its "
         "PK file; got '600x300'"},
        {{"--mag", "0"}, "--mag: expected a whole number 1..32767, got '0'", "--mag: expected a whole number 1..32767, got '0'"},
        {{"--slant", "5"}, "--slant: expected a number -2..2, got '5'", "--slant: expected a number -2..2, got '5'"},
        {{"--extend", "wide"}, "--extend: expected a number 0.1..10, got 'wide'",
         "--extend: expected a number 0.1..10, got 'wide'"},
        {{"--threads", "-1"}, "--threads: expected a whole number 0..1024, got '-1'",
         "--threads: expected a whole number 0..1024, got '-1'"},
        {{"--encoding", "nosuch"}, "--encoding: no encoding named 'nosuch'" + kEncodings,
         "--encoding: no encoding named 'nosuch'" + kEncodings},
        {{"--codetable", "missing.ctf"}, "--codetable: Path does not exist: missing.ctf",
         "--codetable: Path does not exist: missing.ctf"},
    };
    // A new folder for each case keeps the check for an empty folder meaningful: files from one
    // case cannot be blamed on the next.
    for (const auto& c : cases) {
        testing::TempDir dir;
        // The tree is named but not created, so an install that makes it before checking its
        // options is caught by the empty-folder check.
        const fs::path tree = dir.Path() / "texmf";
        std::vector<std::string> convert = {"convert", kTestCell};
        std::vector<std::string> install = {"install", kTestCell, "--name", "x", "--texmf", tree.string()};
        // A valid size is added unless the size is itself the mistake. Otherwise install would see
        // --size twice, or could complain of something other than the option under test.
        if (c.mistake.front() != "--size") install.insert(install.end(), {"--size", "10"});
        convert.insert(convert.end(), c.mistake.begin(), c.mistake.end());
        install.insert(install.end(), c.mistake.begin(), c.mistake.end());
        const std::string shown = c.mistake[0] + " " + c.mistake[1];
        // A value that convert takes, 600x300, is not run through it here: a successful convert
        // would write its font files into the folder and the check below for an empty folder would
        // fail.
        if (c.convert) {
            const testing::ToolRun run = Cli(convert, dir.Path());
            EXPECT_EQ(run.exitCode, 2) << "convert " << shown;
            EXPECT_EQ(run.errors, *c.convert + "\n") << "convert " << shown;
        }
        const testing::ToolRun run = Cli(install, dir.Path());
        EXPECT_EQ(run.exitCode, 2) << "install " << shown;
        EXPECT_EQ(run.errors, c.install + "\n") << "install " << shown;
        EXPECT_TRUE(fs::is_empty(dir.Path())) << shown;
    }
}

// list and uninstall read their options by the same rules: one line, exit status 2, nothing made.
TEST(CommandRules, TheTreeCommandsTellAMistakeAlike) {
    // TREE stands for a path inside the folder of the run, which does not exist yet when this
    // table is built.
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"list"}, "--texmf is required"},
        {{"list", "--texmf", "TREE", "--format", "xml"}, "--format: expected text or tsv, got 'xml'"},
        {{"uninstall", "dvsr10"}, "--texmf is required"},
        {{"uninstall", "--texmf", "TREE"}, "uninstall needs the TeX names of fonts, or --latex FAMILY"},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        std::vector<std::string> arguments = c.arguments;
        // Replaces whole arguments equal to TREE and leaves alone an argument that merely contains
        // the word. The path it puts in does not exist, so the commands are also shown not to
        // create it.
        std::replace(arguments.begin(), arguments.end(), std::string("TREE"), (dir.Path() / "texmf").string());
        const testing::ToolRun run = Cli(arguments, dir.Path());
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_EQ(run.errors, c.error + "\n");
        EXPECT_TRUE(fs::is_empty(dir.Path())) << c.error;
    }
}

// The command line is complete apart from the encoding, so the message can come from the rule that
// ties --latex to --encoding and from no other omission.
TEST(CommandRules, ALatexFamilyWithoutAnEncodingIsBadUsage) {
    testing::TempDir dir;
    const testing::ToolRun run =
        Cli({"install", "DejaVu Serif", "--latex", "dvserif", "--texmf", (dir.Path() / "texmf").string()}, dir.Path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "A LaTeX family needs an encoding (--encoding T1, for example)\n");
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// The shell expands "~" in "--texmf ~/texmf" but not in "--texmf=~/texmf": both mean the home folder.
TEST(CommandRules, TildeIsTheHomeFolderInEveryPathOption) {
    // Home and working directory are two separate folders. A "~" taken literally would become a
    // folder of that name under the working directory, and the last check of this test looks for
    // it there.
    testing::TempDir home;
    testing::TempDir work;
    // A table with nothing but its section header is enough, since the test is about finding the
    // file by its path.
    testing::WriteFile(home.File("table.ctf"), "[Encoding]\n");
    fs::copy_file(kTestCell, home.Path() / "cell.ttf");
    // HOME is set for the child process alone, so the real home folder of whoever runs the tests
    // is not touched.
    const std::vector<std::string> inHome = {"HOME=" + home.Path().string()};
    // The font's path has "~" at the start of its own argument, while the options have it after
    // "=", so both positions are tried in one run.
    const testing::ToolRun converted = CliWith(inHome,
                                               {"convert", "~/cell.ttf", "--name", "cell", "--codetable=~/table.ctf", "--gftopk",
                                                "--pk-dir=~/pk", "--pltotf", "--tfm-dir=~/tfm"},
                                               work.Path());
    ASSERT_EQ(converted.exitCode, 0) << converted.errors;
    // No resolution is given, so the folder name dpi600 also fixes the default of 600 dots per
    // inch.
    EXPECT_TRUE(fs::exists(home.Path() / "pk" / "dpi600" / "cell.pk"));
    EXPECT_TRUE(fs::exists(home.Path() / "tfm" / "cell.tfm"));
    EXPECT_EQ(testing::PkType((home.Path() / "pk" / "dpi600" / "cell.pk").string()).exitCode, 0);
    EXPECT_EQ(testing::TfToPl((home.Path() / "tfm" / "cell.tfm").string()).exitCode, 0);
    // The GF file has no folder option on this command line and is therefore expected in the
    // working directory, not in the home folder.
    testing::ExpectGfTypeAccepts(work.File("cell.gf"));

    // The space in "my texmf" checks that what follows "~/" is kept whole as one path.
    const testing::ToolRun installed = CliWith(
        inHome, {"install", kTestCell, "--size", "10", "--name", "cell", "--texmf=~/my texmf", "--no-ligatures"}, work.Path());
    ASSERT_EQ(installed.exitCode, 0) << installed.errors;
    const fs::path tfm = home.Path() / "my texmf" / "fonts" / "tfm" / "rastrum" / "cell" / "cell.tfm";
    EXPECT_TRUE(fs::exists(tfm)) << installed.errors;
    EXPECT_EQ(testing::TfToPl(tfm.string()).exitCode, 0);
    EXPECT_FALSE(fs::exists(work.Path() / "~"));
}

class CommandRulesOnDejaVu : public testing::WithDejaVuSerif {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with an empty
    // folder of its own.
    testing::TempDir dir;
};

// "t1", "ec" and "EC.enc" name the encoding "T1" and ec.enc name: the same font, byte for byte.
TEST_F(CommandRulesOnDejaVu, EncodingNamesInAnyCaseWithOrWithoutTheirSuffix) {
    // The run with "T1" is the reference. Its PL text is read once before the loop, and the other
    // spellings write under a different name, so they overwrite each other but never the reference
    // files.
    ASSERT_EQ(Cli({"convert", kTestCell, "--encoding", "T1", "--name", "given"}, dir.Path()).exitCode, 0);
    const std::string given = ReadText(dir.Path() / "given.pl");
    testing::ExpectCompilesToTfm(dir.File("given.pl"), dir.File("given.tfm"));
    testing::ExpectGfTypeAccepts(dir.File("given.gf"));
    for (const std::string spelling : {"t1", "ec", "EC.enc", "ec.enc"}) {
        const testing::ToolRun run = Cli({"convert", kTestCell, "--encoding", spelling, "--name", "spelled"}, dir.Path());
        ASSERT_EQ(run.exitCode, 0) << spelling << ": " << run.errors;
        // Comparing inside EXPECT_TRUE keeps two complete PL listings out of the failure message,
        // which EXPECT_EQ would print.
        EXPECT_TRUE(ReadText(dir.Path() / "spelled.pl") == given) << spelling << " makes another PL file than T1";
    }
}

TEST_F(CommandRulesOnDejaVu, AFaceNotFoundGetsTheNearestNamesAndAStyleTheFamilysStyles) {
    const fs::path tree = dir.Path() / "texmf";
    // The name asked for lacks one letter, the "i" of Serif. The same text is expected from both
    // commands, and with status 1 instead of 2: the command line is well formed and the search for
    // the face is what fails.
    const std::string notFound =
        "Rastrum: Font not found: DejaVu Serf. Did you mean DejaVu Serif? rastrum-cli fonts lists every face.\n";
    // The first list spells out its type because the compiler deduces the element type from it;
    // the second, a bare braced list, gives nothing to deduce from.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", "DejaVu Serf"},
          {"install", "DejaVu Serf", "--size", "10", "--name", "x", "--texmf", tree.string()}}) {
        const testing::ToolRun run = Cli(arguments, dir.Path());
        EXPECT_EQ(run.exitCode, 1) << arguments[0];
        EXPECT_EQ(run.errors, notFound) << arguments[0];
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", "DejaVu Serif", "--style", "Bld"},
          {"install", "DejaVu Serif", "--style", "Bld", "--size", "10", "--name", "x", "--texmf", tree.string()}}) {
        const testing::ToolRun run = Cli(arguments, dir.Path());
        EXPECT_EQ(run.exitCode, 1) << arguments[0];
        // Searching backwards from position 0 can match at the start alone, so this asks whether
        // the message begins with the text. The styles after it are looked for one by one, which
        // leaves their order and any further styles open.
        EXPECT_EQ(run.errors.rfind("Rastrum: Style Bld not found in DejaVu Serif; its styles are ", 0), 0u) << run.errors;
        for (const char* style : {"Book", "Bold", "Italic"})
            EXPECT_NE(run.errors.find(style), std::string::npos) << style << " not in: " << run.errors;
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// The top-level help must name the commands, and then the help of each is checked line by line.
// Adding a command means adding it to the array below, or its help goes unchecked.
TEST(CommandRules, HelpListsEveryCommandInShortLinesEndingWithExamples) {
    testing::TempDir dir;
    const testing::ToolRun top = Cli({"--help"}, dir.Path());
    ASSERT_EQ(top.exitCode, 0);
    const char* const commands[] = {"convert", "fonts", "install", "list", "uninstall", "doctor", "mktexpk", "mktextfm"};
    // The newline, two spaces and the space after the name tie the match to an indented row of the
    // command list, so the word "list" in running text does not count.
    for (const char* command : commands)
        EXPECT_NE(top.output.find("\n  " + std::string(command) + " "), std::string::npos) << command << " not listed";
    for (const char* command : commands) {
        const testing::ToolRun help = Cli({command, "--help"}, dir.Path());
        EXPECT_EQ(help.exitCode, 0) << command;
        const std::vector<std::string> lines = Lines(help.output);
        // The heading has to be a line of its own with exactly this text, without indentation.
        const auto examples = std::find(lines.begin(), lines.end(), "Examples:");
        // This stops the test when the heading is absent, because the count below starts one past
        // the iterator and must not start from the end.
        ASSERT_NE(examples, lines.end()) << command << " has no examples";
        // Counts to the end of the help, so lines of any other kind after the examples would push
        // the number above three.
        const auto shown = std::count_if(examples + 1, lines.end(), [](const std::string& line) { return !line.empty(); });
        EXPECT_GE(shown, 2) << command;
        EXPECT_LE(shown, 3) << command;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 100u) << command << ": " << line;
            // These are searched as parts of a line, in capitals, so an ordinary word such as
            // "hint" is allowed but a longer capitalized word that contains INT is not.
            for (const char* noise : {"TEXT:", "FLOAT", "INT", "Excludes", "REQUIRED", "{false}"})
                EXPECT_EQ(line.find(noise), std::string::npos) << command << ": " << line;
        }
    }
    // Rastrum's own words, not TeX Live's text with its bug address.
    const testing::ToolRun mktexpk = Cli({"mktexpk", "--help"}, dir.Path());
    EXPECT_NE(mktexpk.output.find("Rastrum font map"), std::string::npos) << mktexpk.output;
    EXPECT_EQ(mktexpk.output.find("tex-k@"), std::string::npos) << mktexpk.output;
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

// Installs of DejaVu Serif into a tree of the test's own, searched as TEXMFHOME.
class InstallTelling : public testing::WithDejaVuSerif {
protected:
    testing::ToolRun Install(const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"install", "DejaVu Serif", "--size", "10", "--name", "dvsr10", "--texmf",
                                              tree.string()};
        // The caller's options come after the fixed ones, so a second --size adds to the size 10
        // already given.
        arguments.insert(arguments.end(), options.begin(), options.end());
        // TeX's own mktexpk first in PATH: the install has a warning to give.
        return CliWith({"TEXMFHOME=" + tree.string(), "TEXMFVAR=" + (root.Path() / "var").string(),
                        "VARTEXFONTS=" + (root.Path() / "var").string(), "PATH=/usr/bin:/bin", "SHELL=/bin/sh"},
                       arguments, root.Path());
    }
    // Reads the file anew on each call and so shows the map as the latest install left it.
    std::string MapText() const { return ReadText(tree / "fonts" / "map" / "rastrum" / "rastrum.map"); }
    std::string PlOfTfm() const {
        return testing::TfToPl((tree / "fonts" / "tfm" / "rastrum" / "dvsr10" / "dvsr10.tfm").string()).output;
    }

    // Must stay declared before tree: members are initialised in order of declaration, and the
    // tree's path is made from this folder.
    testing::TempDir root;
    fs::path tree = root.Path() / "texmf";
};

// TeX's -- and --- by default from install, as a text font has them; convert keeps kerns alone.
TEST_F(InstallTelling, InstallGivesTexsLigaturesUnlessToldNot) {
    ASSERT_EQ(Install({}).exitCode, 0);
    EXPECT_NE(MapText().find("dvsr10 family=\"DejaVu Serif\" style=\"\" size=10 codetable=\"\" ligatures=yes"),
              std::string::npos)
        << MapText();
    // PL numbers after O are octal: 55 is the hyphen (45) and 226 is 150, the en dash in code page
    // 1252, which applies as no encoding was asked for.
    EXPECT_NE(PlOfTfm().find("(LIG O 55 O 226)"), std::string::npos) << "no en dash ligature";
    // Installs the same font name into the same tree, so the listing checked below also shows that
    // the earlier TFM file was replaced and not kept with its ligatures.
    ASSERT_EQ(Install({"--no-ligatures"}).exitCode, 0);
    EXPECT_NE(MapText().find("ligatures=no"), std::string::npos) << MapText();
    EXPECT_EQ(PlOfTfm().find("(LIG "), std::string::npos) << "a ligature with --no-ligatures";
    // A named encoding brings its own program; its map line stays as before.
    ASSERT_EQ(Install({"--encoding", "T1"}).exitCode, 0);
    EXPECT_NE(MapText().find("ligatures=no"), std::string::npos) << MapText();
}

// The ligatures of a TFM file in T1 (tftopl's listing) whose result is one of ff, fi, fl, ffi, ffl.
std::size_t FLigatures(const std::string& pl) {
    std::size_t count = 0;
    // The test for "(LIG" is needed because a line such as "(LABEL O 33)" has the same ending. The
    // results are octal, 33 to 37 being slots 27 to 31, and the leading " O " keeps a longer
    // number such as 133 from matching. A line can end in one of them at most, so it is counted
    // once.
    for (const std::string& line : Lines(pl))
        for (const char* result : {" O 33)", " O 34)", " O 35)", " O 36)", " O 37)"})
            if (line.find("(LIG") != std::string::npos && line.ends_with(result)) ++count;
    return count;
}

// A typewriter face sets "fi" in two cells: its fonts have none of the f-ligatures.
TEST_F(InstallTelling, AMonospacedFaceGetsNoneOfTheFLigatures) {
    if (!testing::InstalledFaceFile("DejaVu Sans Mono")) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Sans Mono");
    ASSERT_EQ(Install({"--encoding", "T1"}).exitCode, 0);
    // The serif face must have some of these ligatures first; without that, a count of zero for
    // the monospaced face would prove nothing.
    EXPECT_GT(FLigatures(PlOfTfm()), 0u) << "DejaVu Serif in T1";
    std::vector<std::string> mono = {"install", "DejaVu Sans Mono", "--size", "10", "--name", "dvsm10", "--encoding", "T1",
                                     "--texmf", tree.string()};
    ASSERT_EQ(Cli(mono, root.Path()).exitCode, 0);
    const std::string pl = testing::TfToPl((tree / "fonts" / "tfm" / "rastrum" / "dvsm10" / "dvsm10.tfm").string()).output;
    // In T1 the en dash is in slot 21, octal 25, unlike its place in code page 1252.
    EXPECT_NE(pl.find("(LIG O 55 O 25)"), std::string::npos) << "the en dash stays";
    EXPECT_EQ(FLigatures(pl), 0u);
}

// DejaVu Serif lacks a glyph of T1 (perthousandzero): each font says so under its own name, a
// family once.
TEST_F(InstallTelling, AWarningNamesItsFontAndAFamilysWarningComesOnce) {
    const std::string missing = "The face has no glyph for 1 slot of the encoding ECEncoding";
    // With the fixed size 10 this makes two fonts, and the size is then appended to the given
    // name: dvsr10 becomes dvsr1010 and dvsr1012.
    const testing::ToolRun sizes = Install({"--size", "12", "--encoding", "T1"});
    ASSERT_EQ(sizes.exitCode, 0) << sizes.errors;
    EXPECT_EQ(Count(sizes.errors, "Rastrum: Warning: dvsr1010: " + missing), 1u) << sizes.errors;
    EXPECT_EQ(Count(sizes.errors, "Rastrum: Warning: dvsr1012: " + missing), 1u) << sizes.errors;

    const testing::ToolRun family = CliWith(
        {"TEXMFHOME=" + tree.string(), "TEXMFVAR=" + (root.Path() / "var").string()},
        {"install", "DejaVu Serif", "--latex", "dvsf", "--encoding", "t1", "--texmf", tree.string()}, root.Path());
    ASSERT_EQ(family.exitCode, 0) << family.errors;
    // The bare message and the message with the family's name are each counted once, which
    // together means that the one warning printed is the family's and no single font repeats it.
    EXPECT_EQ(Count(family.errors, missing), 1u) << family.errors;
    EXPECT_EQ(Count(family.errors, "Rastrum: Warning: LaTeX family dvsf: " + missing), 1u) << family.errors;
    EXPECT_EQ(Count(family.errors, "fonts of the LaTeX family dvsf, "), 1u) << family.errors;
}

// On a terminal (script(1) gives the install one) a family's fonts count on one line, to the last.
TEST_F(InstallTelling, AFamilyShowsOneProgressLineForAllItsFonts) {
    if (!testing::InstalledFaceFile("DejaVu Sans Mono")) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Sans Mono");
    // script passes this text to a shell, so the paths are in single quotes to survive spaces.
    const std::string command = "TEXMFHOME='" + tree.string() + "' '" + RASTRUM_CLI +
                                "' install 'DejaVu Sans Mono' --latex dvsm --encoding T1 --texmf '" + tree.string() + "'";
    // The options keep script quiet, make it return the command's own exit status and give it the
    // command; its record goes to /dev/null. Both streams of the install reach the terminal, so
    // its messages are read from output here, not from errors.
    const testing::ToolRun run = testing::RunTool("script", {"-qec", command, "/dev/null"}, root.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::set<std::string> totals;
    std::string last;
    // Looks at every message in the terminal's text and picks out the progress counts. In
    // "Rastrum: 3 of 12 fonts made", at is 0, of is 10 and made is 16, which gives the total "12"
    // and the last count "3 of 12".
    for (std::size_t at = run.output.find("Rastrum: "); at != std::string::npos; at = run.output.find("Rastrum: ", at + 1)) {
        const std::size_t of = run.output.find(" of ", at);
        const std::size_t made = run.output.find(" fonts made", at);
        // Skips messages that are not counts. The searches run on into later messages, so a "
        // fonts made" more than 40 characters away belongs to another one, and a missing " of "
        // gives npos, which is greater than any position.
        if (made == std::string::npos || of > made || made - at > 40) continue;
        totals.insert(run.output.substr(of + 4, made - of - 4));
        last = run.output.substr(at + 9, made - at - 9);
    }
    // Must stop the test on failure, since the lines below read the first element of the set. A
    // count kept separately for parts of the family would show up as a second total.
    ASSERT_EQ(totals.size(), 1u) << "the line restarts with another total";
    EXPECT_EQ(last, *totals.begin() + " of " + *totals.begin()) << "the last count is not all";
    // A total of 1 would mean that the line counts a single font and not the family.
    EXPECT_NE(*totals.begin(), "1");
}

// The files: TFM, PK, dvips's encoding, the font map.
TEST_F(InstallTelling, ASummaryByDefaultEveryFileWithVerboseErrorsOnlyWithQuiet) {
    const std::string summary = "Rastrum: Installed 1 font, 5 files written in " + tree.string() + " (--verbose names them)\n";
    const testing::ToolRun plain = Install({});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    EXPECT_EQ(Count(plain.errors, summary), 1u) << plain.errors;
    EXPECT_EQ(Count(plain.errors, "Wrote "), 0u) << plain.errors;
    // The default telling includes the warning, which Install provokes with its PATH; the quiet
    // run below has the same cause for it and must stay silent.
    EXPECT_NE(plain.errors.find("TeX runs /usr/bin/mktexpk"), std::string::npos) << plain.errors;

    const testing::ToolRun verbose = Install({"--verbose"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.errors;
    // The number of these lines must agree with the 5 files in the summary, and each path must lie
    // in the tree.
    EXPECT_EQ(Count(verbose.errors, "Rastrum: Wrote " + tree.string()), 5u) << verbose.errors;
    // With the files named one by one, the summary line is left out.
    EXPECT_EQ(Count(verbose.errors, "Installed"), 0u) << verbose.errors;

    const testing::ToolRun quiet = Install({"--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, "");
    EXPECT_EQ(quiet.output, "");

    // A folder exists, so it passes the check that gives "Path does not exist" and status 2, and
    // fails later when it is to be read as a code table. That gives status 1 and a message that
    // --quiet must not hide.
    const testing::ToolRun failed = Install({"--quiet", "--codetable", root.Path().string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.errors.rfind("Rastrum: ", 0), 0u) << failed.errors;
}

}  // namespace
}  // namespace rastrum
