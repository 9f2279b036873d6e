// The command-line front end as a user runs it: exit statuses, messages, the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "with_dejavu_serif.h"
#include "support/font_tables.h"
#include "support/gf_decoder.h"
#include "support/installed_faces.h"
#include "support/listing.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

// The tool runs inside a temporary directory, so this path has to hold from there and not just
// from where the tests were started.
const std::string kTestCell = std::string(RASTRUM_TEST_FONTS) + "/RastrumTestCell.ttf";  // converts without a word

// Runs the tool with `dir` as its working directory. Relative arguments such as ./empty.ttf are
// looked up there, and output without a directory of its own lands there, which is why the tests
// can judge a run by listing `dir`. Tests that need another environment or a subdirectory call
// RunTool themselves.
testing::ToolRun Cli(const std::vector<std::string>& arguments, const testing::TempDir& dir) {
    return testing::RunTool(RASTRUM_CLI, arguments, dir.Path().string());
}

using testing::Lines;

// Tests of conversions of an installed family.
using CommandLine = testing::WithDejaVuSerif;

// Status 2 stands for a command line that is refused before any work. A well-formed command whose
// work fails gives 1, as the tests further down expect, so the two must stay apart.
TEST(Usage, BadUsageExitsWithTwoAndNamesTheOption) {
    // This name refers to the test cell font, so the cases need no installed family and can do
    // without the CommandLine fixture.
    const std::string& kDejaVuSerif = kTestCell;
    // The numbers lie just outside what is accepted: size 3 is refused here while a later test
    // converts at 4, and 32768 dpi is one more than a signed 16-bit number holds. "300x" and
    // "300y300" are malformed forms of the pair that "300x600" writes correctly. --pk-dir is
    // refused because --gftopk is not given with it. The last three cases lack an option to blame,
    // so the message has to name the argument, the unknown word or the missing subcommand.
    const struct {
        std::vector<std::string> arguments;
        std::string named;
    } cases[] = {
        {{"convert", kDejaVuSerif, "--size", "3"}, "--size"},
        {{"convert", kDejaVuSerif, "--size", "73"}, "--size"},
        {{"convert", kDejaVuSerif, "--size", "ten"}, "--size"},
        {{"convert", kDejaVuSerif, "--dpi", "0"}, "--dpi"},
        {{"convert", kDejaVuSerif, "--dpi", "32768"}, "--dpi"},
        {{"convert", kDejaVuSerif, "--dpi", "300x"}, "--dpi"},
        {{"convert", kDejaVuSerif, "--dpi", "300y300"}, "--dpi"},
        {{"convert", kDejaVuSerif, "--mag", "0"}, "--mag"},
        {{"convert", kDejaVuSerif, "--mag", "40000"}, "--mag"},
        {{"convert", kDejaVuSerif, "--codetable", "missing.ctf"}, "--codetable"},
        {{"convert", kDejaVuSerif, "--pk-dir", "pk"}, "--pk-dir"},
        {{"convert"}, "FONT"},
        {{"frobnicate"}, "frobnicate"},
        {{}, "subcommand"},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps files left by one case from being blamed on another.
        testing::TempDir dir;
        const testing::ToolRun run = Cli(c.arguments, dir);
        EXPECT_EQ(run.exitCode, 2) << c.named << ": " << run.errors;
        // Just the name of the culprit is required, so the rest of the message may be reworded
        // freely.
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.named;
    }
}

TEST(Usage, HelpAndVersion) {
    testing::TempDir dir;
    // Help and version text are looked for in the standard output, not among the errors, and count
    // as success.
    const testing::ToolRun help = Cli({"convert", "--help"}, dir);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--dpi"), std::string::npos);
    const testing::ToolRun version = Cli({"--version"}, dir);
    EXPECT_EQ(version.exitCode, 0);
    // A change of the version number has to be followed here.
    EXPECT_NE(version.output.find("rastrum-cli 1.3"), std::string::npos) << version.output;
}

TEST_F(CommandLine, FontsThatCannotBeOpenedAreClearErrors) {
    testing::TempDir dir;
    testing::WriteFile(dir.File("empty.ttf"), "");
    testing::WriteFile(dir.File("text.ttf"), "not a font at all");
    // A directory with a font's file name exists as a path but cannot be read as a font, so a
    // check for existence alone would let it through.
    std::filesystem::create_directory(dir.Path() / "folder.ttf");
    // The first two ask for a family by name and the other three give a path. All five run in the
    // same directory, which must hold nothing new at the end.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", "No Such Family Anywhere"},
          std::vector<std::string>{"convert", "DejaVu Serif", "--style", "No Such Style"},
          std::vector<std::string>{"convert", "./empty.ttf"}, std::vector<std::string>{"convert", "./text.ttf"},
          std::vector<std::string>{"convert", "./folder.ttf"}}) {
        const testing::ToolRun run = Cli(arguments, dir);
        EXPECT_EQ(run.exitCode, 1) << arguments[1] << run.errors;
        // Searching backwards from position 0 can match at the very start alone, so this tests
        // that the message begins with the prefix.
        EXPECT_EQ(run.errors.rfind("Rastrum: ", 0), 0u) << run.errors;
        // "No Such " is the first eight characters of the missing family, and without its trailing
        // space it would give this file name.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "No Such.gf"));
    }
    // The three entries are the two files and the folder made above; `{}` is the end iterator. A
    // count also catches output under a name nobody thought of.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST_F(CommandLine, BaseNameIsTheFirstEightCharactersOfFaceNameAndSize) {
    testing::TempDir dir;
    // Face name and size give "DejaVu Sans12", whose first eight characters are "DejaVu S". The
    // cut removes the size as well, so another size of this face would get the same base name.
    const testing::ToolRun run = Cli({"convert", "DejaVu Sans", "--size", "12", "--dpi", "300", "--mag", "1095"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "DejaVu S.gf"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "DejaVu S.pl"));
    // Without --codetable the conversion still succeeds and merely warns. The text is compared
    // letter by letter, spelling included.
    EXPECT_NE(run.errors.find("Rastrum: Warning: Codetable file is not specified. No convertion is supported."),
              std::string::npos);
    testing::ExpectGfTypeAccepts(dir.File("DejaVu S.gf"));
}

TEST_F(CommandLine, RunsTheTexToolsAndWaitsForThem) {
    testing::TempDir dir;
    // Neither out/pk nor out/tfm exists yet, so the command has to create the nested directories
    // itself. The files are looked for as soon as it returns, which would fail if it did not wait
    // for the tools.
    const testing::ToolRun run = Cli({"convert", "DejaVu Serif", "--name", "dvs", "--gftopk", "--pk-dir", "out/pk",
                                      "--pltotf", "--tfm-dir", "out/tfm"},
                                     dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The dpi600 level comes from the resolution; with neither --dpi nor --mag given, 600 is the
    // default.
    const std::string pk = dir.File("out/pk/dpi600/dvs.pk");
    ASSERT_TRUE(std::filesystem::exists(pk));
    const std::string tfm = dir.File("out/tfm/dvs.tfm");
    ASSERT_TRUE(std::filesystem::exists(tfm));
    EXPECT_EQ(testing::PkType(pk).exitCode, 0);

    // Widths read back are the face's advance widths over its em (2048 units).
    const std::string pl = testing::TfToPl(tfm).output;
    // A is 1479 units wide in an em of 2048, so its width should read back as about 0.722 of the
    // design size.
    const struct {
        const char* character;
        double width;
    } widths[] = {{"A", 1479 / 2048.0}, {"T", 1366 / 2048.0}, {"o", 1233 / 2048.0}, {"m", 1942 / 2048.0},
                  {"i", 655 / 2048.0}};
    for (const auto& w : widths) {
        const double read = testing::RealAfter(pl, std::string("(CHARACTER C ") + w.character + "\n", "(CHARWD R ");
        // The tolerance of 0.001 is about two font units, enough for rounding on the way through
        // the PL and TFM files but not for a wrong advance width.
        EXPECT_NEAR(read, w.width, 0.001) << w.character << "\n" << pl;
    }
}

TEST_F(CommandLine, AToolThatCannotBeStartedFailsTheCommand) {
    testing::TempDir dir;
    // env changes PATH for this one run, not for the test process. gftopk is then not found, while
    // the tool itself still starts if RASTRUM_CLI holds a path with a slash, since such a name is
    // not searched for in PATH.
    const testing::ToolRun run = testing::RunTool(
        "env", {"PATH=/nonexistent", RASTRUM_CLI, "convert", kTestCell, "--name", "x", "--gftopk"},
        dir.Path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("Rastrum: Error: Unable to launch gftopk"), std::string::npos) << run.errors;
    // The GF file is written before gftopk is started and is kept when that fails.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "x.gf"));
}

TEST_F(CommandLine, AToolThatFailsFailsTheCommand) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "bin");
    testing::WriteFile(dir.File("bin/gftopk"), "#!/bin/sh\nexit 3\n");
    // The script needs the execute permission; without it the search through PATH would pass over
    // it and might find an installed gftopk.
    std::filesystem::permissions(dir.File("bin/gftopk"), std::filesystem::perms::owner_all);
    // The stub's directory comes first in PATH, so it wins over a gftopk in the system
    // directories.
    const testing::ToolRun run = testing::RunTool(
        "env", {"PATH=" + dir.File("bin") + ":/usr/bin:/bin", RASTRUM_CLI, "convert", kTestCell, "--name", "x",
                "--gftopk"},
        dir.Path().string());
    // The tool's status 3 appears in the message, but the command's own status stays 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("gftopk failed with exit status 3"), std::string::npos) << run.errors;
}

TEST_F(CommandLine, GposOnlyKerningGivesALigTable) {
    testing::TempDir dir;
    const testing::ToolRun run =
        Cli({"convert", std::string(RASTRUM_TEST_FONTS) + "/RastrumTestCell.ttf", "--name", "cell"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string pl = testing::ExpectCompilesToTfm(dir.File("cell.pl"), dir.File("cell.tfm"));
    EXPECT_NE(pl.find("(LIGTABLE"), std::string::npos) << pl;
    // The minus sign matters: a kern before V has to be negative, drawing the letters together.
    EXPECT_NE(pl.find("(KRN C V R -"), std::string::npos) << pl;
}

TEST_F(CommandLine, SettingsFileSuppliesTheCodeTableToolsAndDirectories) {
    testing::TempDir dir;
    // The settings are looked for at rastrum/rastrum.ini below XDG_CONFIG_HOME, so pointing that
    // variable here keeps the user's own settings out of the test.
    std::filesystem::create_directories(dir.Path() / "config" / "rastrum");
    std::filesystem::create_directories(dir.Path() / "tfm");
    // Code 65 (A) is written as 97 (a), and -1 leaves a character out. The font's own a is dropped
    // so that it does not compete for 97, and B (66) is dropped without replacement. The lines end
    // in CR LF, which the reader must cope with.
    testing::WriteFile(dir.File("table.ctf"), "[Encoding]\r\nc65=97\r\nc97=-1\r\nc66=-1\r\n");
    testing::WriteFile(dir.File("config/rastrum/rastrum.ini"),
                       "[Options]\nCTfile=" + dir.File("table.ctf") + "\nCallPLtoTF=1\nTFMpath=" + dir.File("tfm/") +
                           "\nCallGFtoPK=0\n[Device]\nName=360 x 180 dpi\nResolutionX=360\nResolutionY=180\n");
    const std::vector<std::string> convert = {"convert", std::string(RASTRUM_TEST_FONTS) + "/RastrumTestBox.ttf",
                                              "--name", "box", "--settings"};
    // The arguments end with --settings, which takes no value, so the second run can append
    // options to the same list.
    std::vector<std::string> arguments = {"XDG_CONFIG_HOME=" + dir.File("config"), RASTRUM_CLI};
    arguments.insert(arguments.end(), convert.begin(), convert.end());
    const testing::ToolRun run = testing::RunTool("env", arguments, dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The settings name a code table, so the warning about a missing one must not appear.
    EXPECT_EQ(run.errors.find("Codetable"), std::string::npos) << run.errors;

    const std::string pl = testing::TfToPl(dir.File("tfm/box.tfm")).output;
    EXPECT_NE(pl.find("(CHARACTER C a"), std::string::npos) << pl;  // A written as a
    EXPECT_EQ(pl.find("(CHARACTER C B"), std::string::npos) << pl;  // B left out
    // CallGFtoPK=0 means gftopk is not run, so no resolution directory appears.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "dpi600"));
    // The device the window last used: 360 x 180 dpi.
    const auto devicePpp = [&] {
        // The file is read anew at each call because the second run overwrites box.gf.
        const testing::GfFile gf = testing::ParseGfFile(testing::ReadFile(dir.File("box.gf")));
        return std::pair(gf.post.hppp, gf.post.vppp);
    };
    EXPECT_EQ(devicePpp(), std::pair(326456, 163228));  // 360 and 180 x 65536 / 72.27, rounded

    // Options on the command line win over the file.
    arguments.push_back("--tfm-dir");
    arguments.push_back(dir.File("other"));
    arguments.push_back("--dpi");
    arguments.push_back("300");
    // --pltotf is not among the options, so the TFM file found below shows that the settings still
    // apply where the command line is silent.
    ASSERT_EQ(testing::RunTool("env", arguments, dir.Path().string()).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "other" / "box.tfm"));
    // A single number sets both directions: 300 x 65536 / 72.27 is 272046.49, rounded to 272046.
    // The 180 dpi of the file must not survive in the vertical one.
    EXPECT_EQ(devicePpp(), std::pair(272046, 272046));
}

TEST_F(CommandLine, FontsListsTrueTypeFaces) {
    testing::TempDir dir;
    const testing::ToolRun run = Cli({"fonts"}, dir);
    ASSERT_EQ(run.exitCode, 0);
    // Family and style are separated by tabs, so the tab after "Book" makes sure that the whole
    // style name is matched.
    EXPECT_NE(run.output.find("DejaVu Serif\tBook\t"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("System\t"), std::string::npos);
}

// A name reaches file names and the terminal: line breaks, escapes and other control characters
// are refused before anything happens, and shown escaped.
TEST(Names, ControlCharactersInANameAreRefused) {
    // `name` is passed as raw bytes and `shown` is how the message must print it. The bytes c2 9b
    // are U+009B in UTF-8, a control character outside ASCII, so checking for codes below 32 is
    // not enough. That literal is split because the digits 31 would otherwise be read as part of
    // the hex escape.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"two\nlines", "two\\nlines"},
        {"cr\rname", "cr\\rname"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"tab\tname", "tab\\tname"},
        {"bell\x07", "bell\\x07"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b" "31m", "csi\\xc2\\x9b31m"},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        const testing::ToolRun run = Cli({"convert", kTestCell, "--name", c.name}, dir);
        EXPECT_EQ(run.exitCode, 2) << c.shown;
        // The whole error output is compared, so any further message would fail the test, as would
        // a raw control byte.
        EXPECT_EQ(run.errors, "--name: a name may not hold control characters, got '" + c.shown + "'\n");
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.shown;
    }
}

TEST(Names, ANameThatIsCutOrChangedIsToldInOneWarningLine) {
    // The cut comes before the directory part is dropped: "/etc/passwd" becomes "/etc/pas" and
    // then "pas". The other order would give "passwd".
    const struct {
        std::string name;
        std::string base;
        std::string warning;  // empty: none
    } cases[] = {
        {"cell", "cell", ""},
        {"Times New Roman12", "Times Ne", "the name \"Times New Roman12\" becomes \"Times Ne\" (cut to 8 characters)"},
        {"../x", "x", "the name \"../x\" becomes \"x\" (the part up to the last \"/\" dropped)"},
        {"/etc/passwd", "pas",
         "the name \"/etc/passwd\" becomes \"pas\" (cut to 8 characters, the part up to the last \"/\" dropped)"},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        // Working one level down keeps a file written to "../x" inside the temporary directory,
        // where it is removed with the rest.
        std::filesystem::create_directory(dir.Path() / "sub");
        const testing::TempDir& workIn = dir;
        const testing::ToolRun run =
            testing::RunTool(RASTRUM_CLI, {"convert", kTestCell, "--name", c.name}, (workIn.Path() / "sub").string());
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors;
        // Lines about other matters are passed over, while two separate warnings about the name
        // would make the lists differ.
        std::vector<std::string> warnings;
        for (const std::string& line : Lines(run.errors))
            if (line.find("becomes") != std::string::npos) warnings.push_back(line);
        EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{"Rastrum: Warning: " + c.warning});
        // The exact listing shows that both files landed in the working directory under the
        // shortened name, with nothing beside them.
        EXPECT_EQ(testing::FileNamesIn(dir.Path() / "sub"), (std::vector<std::string>{c.base + ".gf", c.base + ".pl"}));
        testing::ExpectGfTypeAccepts(dir.File("sub/" + c.base + ".gf"));
        testing::ExpectCompilesToTfm(dir.File("sub/" + c.base + ".pl"), dir.File(c.base + ".tfm"));
    }
}

// `font` with every "Ras" of its names (UTF-16 and Mac Roman records) turned into R, ESC, s.
std::string WithEscapeInItsNames(std::string font) {
    // The UTF-16 strings need their length of 6 spelled out, as they begin with a zero byte that
    // would end them at once. Each replacement is as long as what it replaces, so the offsets and
    // lengths stored in the font stay valid. The search covers the whole file, not just the name
    // records.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{std::string("\0R\0a\0s", 6), std::string("\0R\0\x1b\0s", 6)},
                                   std::pair<std::string, std::string>{"Ras", "R\x1bs"}})
        for (std::size_t at = font.find(from); at != std::string::npos; at = font.find(from, at + 1))
            font.replace(at, from.size(), to);
    return font;
}

// A face's own name reaches the proposed file name, FAMILY and the identifier special: one with
// control characters is refused.
TEST(Names, AFaceNameWithControlCharactersIsRefused) {
    testing::TempDir dir;
    testing::WriteFile(dir.File("escape.ttf"), WithEscapeInItsNames(testing::ReadFile(kTestCell)));
    // Giving --name does not help: it replaces the file name, but the face name would still go
    // into the font files.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"convert", "./escape.ttf"},
                                                      std::vector<std::string>{"convert", "./escape.ttf", "--name", "x"}}) {
        const testing::ToolRun run = Cli(arguments, dir);
        // The command line is well formed and the font is at fault, hence 1, where a bad --name
        // gives 2.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors,
                  "Rastrum: The face name \"R\\x1bstrum Test Cell\" of ./escape.ttf holds control characters.\n");
        EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"escape.ttf"});
    }
}

// The first glyph that fails to load is reported with its cause and the options it was rendered
// at, the later ones in one line at the end.
TEST(Causes, AGlyphThatFailsToLoadNamesTheOptions) {
    testing::TempDir dir;
    // With the argument 1 one glyph still loads: five codes are reported below and a single
    // character reaches the GF file.
    testing::WriteFile(dir.File("broken.ttf"), testing::WithBrokenGlyphs(testing::ReadFile(kTestCell), 1));
    // Unequal resolutions and an unusual magnification show that the message repeats the options
    // in use and not the defaults.
    const testing::ToolRun run = Cli({"convert", "./broken.ttf", "--name", "x", "--dpi", "300x600", "--mag", "1095"}, dir);
    // Losing some glyphs is reported but does not fail the command, as long as one can be
    // rendered.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> faults;
    for (const std::string& line : Lines(run.errors))
        if (line.rfind("GDI Error", 0) == 0) faults.push_back(line);
    const std::string options = "size 10 pt, resolution 300 x 600 dpi, magnification 1095";
    // Five glyphs fail in order of their codes: 65 gets the full line with its cause, and 72, 84,
    // 86 and 111 are the "4 more".
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "GDI Error: Symbol is too large (code 65: Cannot load glyph 65 of ./broken.ttf: invalid outline; " +
                              options + ")",
                          "GDI Error: 4 more characters could not be rendered: codes 72, 84, 86, 111 (" + options + ")"}))
        << run.errors;
    testing::ExpectGfTypeAccepts(dir.File("x.gf"));
    EXPECT_EQ(testing::ParseGfFile(testing::ReadFile(dir.File("x.gf"))).chars.size(), 1u);
    testing::ExpectCompilesToTfm(dir.File("x.pl"), dir.File("x.tfm"));
}

// A face none of whose glyphs load is an error that names the first cause, and writes no file.
TEST(Causes, AFaceWithoutARenderableGlyphIsAnError) {
    testing::TempDir dir;
    // Without the second argument no glyph is left that loads.
    testing::WriteFile(dir.File("broken.ttf"), testing::WithBrokenGlyphs(testing::ReadFile(kTestCell)));
    const testing::ToolRun run = Cli({"convert", "./broken.ttf", "--name", "x", "--dpi", "300x600", "--mag", "1095"}, dir);
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(Lines(run.errors).back(),
              "Rastrum: No character of the face could be rendered (code 65: Cannot load glyph 65 of ./broken.ttf: "
              "invalid outline; size 10 pt, resolution 300 x 600 dpi, magnification 1095).")
        << run.errors;
    // The single error replaces the reports about separate glyphs, so the cause is not told twice.
    EXPECT_EQ(run.errors.find("GDI Error"), std::string::npos) << run.errors;
    EXPECT_EQ(testing::FileNamesIn(dir.Path()), std::vector<std::string>{"broken.ttf"});
}

// The family reaches FAMILY, the identifier special and the proposed base name as fontconfig
// spells it, whatever the letter case it was typed in.
TEST_F(CommandLine, AFamilyTypedInOtherLetterCaseIsNamedAsFontconfigNamesIt) {
    for (const std::vector<std::string>& family :
         {std::vector<std::string>{"dejavu serif"}, std::vector<std::string>{"DEJAVU SERIF", "--style", "bOLD"}}) {
        testing::TempDir dir;
        std::vector<std::string> arguments = {"convert"};
        arguments.insert(arguments.end(), family.begin(), family.end());
        arguments.insert(arguments.end(), {"--size", "4", "--dpi", "300"});
        const testing::ToolRun run = Cli(arguments, dir);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        // The base name follows the stored spelling: "DejaVu Serif4" is cut to "DejaVu S". The
        // style has no part in it, so the bold face gives the same names.
        EXPECT_EQ(testing::FileNamesIn(dir.Path()), (std::vector<std::string>{"DejaVu S.gf", "DejaVu S.pl"}));
        const std::string gf = testing::ExpectGfTypeAccepts(dir.File("DejaVu S.gf"));
        EXPECT_NE(gf.find("xxx 'identifier DejaVu Serif'"), std::string::npos) << family[0];
        // FAMILY has to open the file, and it holds the family alone, without the style even when
        // one was asked for.
        EXPECT_EQ(testing::ReadFile(dir.File("DejaVu S.pl")).rfind("(FAMILY DejaVu Serif)", 0), 0u) << family[0];
        testing::ExpectCompilesToTfm(dir.File("DejaVu S.pl"), dir.File("DejaVu S.tfm"));
    }
}

// install from the command line: several sizes and magnifications side by side, each file where
// TeX's font search looks and read by the TeX tools.
TEST(Install, PutsEverySizeAndMagnificationIntoTheTree) {
    testing::TempDir dir;
    // Two sizes and two magnifications make four PK files but just two TFM files, since the
    // magnifications of a size share one. The four threads work on the same tree.
    const testing::ToolRun run = Cli({"install", std::string(RASTRUM_TEST_FONTS) + "/RastrumTestBox.ttf", "--size", "8,10",
                                      "--mag", "1000,1200", "--name", "box", "--texmf", dir.File("texmf"),
                                      "--threads", "4"},
                                     dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The size is appended to the given name, so box at 8 and 10 pt becomes box8 and box10.
    for (const std::string name : {"box8", "box10"}) {
        const std::string tfm = dir.File("texmf/fonts/tfm/rastrum/" + name + "/" + name + ".tfm");
        EXPECT_EQ(testing::TfToPl(tfm).exitCode, 0) << name;
        // The directory is named after the resolution times the magnification over 1000: 600 for
        // 1000 and 720 for 1200.
        for (const std::string dpi : {"dpi600", "dpi720"}) {
            const testing::ToolRun pk =
                testing::PkType(dir.File("texmf/fonts/pk/modeless/rastrum/" + name + "/" + dpi + "/" + name + ".pk"));
            EXPECT_EQ(pk.exitCode, 0) << name << " " << dpi << pk.errors;
        }
    }
    // Both sizes share one map file, so the entry of one must not replace the other's. The space
    // after the name keeps a longer name from matching.
    const std::string map = testing::ReadFile(dir.File("texmf/fonts/map/rastrum/rastrum.map"));
    EXPECT_NE(map.find("box8 "), std::string::npos) << map;
    EXPECT_NE(map.find("box10 "), std::string::npos) << map;
}

}  // namespace
}  // namespace rastrum
