// The command-line front end as a user runs it: exit statuses, messages, the files it leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/listing.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

const std::string kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

testing::ToolRun Cli(const std::vector<std::string>& arguments, const testing::TempDir& dir) {
    return testing::RunTool(RASTRUM_CLI, arguments, dir.Path().string());
}

TEST(CommandLine, BadUsageExitsWithTwoAndNamesTheOption) {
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
        testing::TempDir dir;
        const testing::ToolRun run = Cli(c.arguments, dir);
        EXPECT_EQ(run.exitCode, 2) << c.named << ": " << run.errors;
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << c.named;
    }
}

TEST(CommandLine, HelpAndVersion) {
    testing::TempDir dir;
    const testing::ToolRun help = Cli({"convert", "--help"}, dir);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--dpi"), std::string::npos);
    const testing::ToolRun version = Cli({"--version"}, dir);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("rastrum-cli 1.3"), std::string::npos) << version.output;
}

TEST(CommandLine, FontsThatCannotBeOpenedAreClearErrors) {
    testing::TempDir dir;
    testing::WriteFile(dir.File("empty.ttf"), "");
    testing::WriteFile(dir.File("text.ttf"), "not a font at all");
    std::filesystem::create_directory(dir.Path() / "folder.ttf");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"convert", "No Such Family Anywhere"},
          std::vector<std::string>{"convert", "DejaVu Serif", "--style", "No Such Style"},
          std::vector<std::string>{"convert", "./empty.ttf"}, std::vector<std::string>{"convert", "./text.ttf"},
          std::vector<std::string>{"convert", "./folder.ttf"}}) {
        const testing::ToolRun run = Cli(arguments, dir);
        EXPECT_EQ(run.exitCode, 1) << arguments[1] << run.errors;
        EXPECT_EQ(run.errors.rfind("Rastrum: ", 0), 0u) << run.errors;
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "No Such.gf"));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST(CommandLine, BaseNameIsTheFirstEightCharactersOfFaceNameAndSize) {
    testing::TempDir dir;
    const testing::ToolRun run = Cli({"convert", "DejaVu Sans", "--size", "12", "--dpi", "300", "--mag", "1095"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "DejaVu S.gf"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "DejaVu S.pl"));
    EXPECT_NE(run.errors.find("Rastrum: Warning: Codetable file is not specified. No convertion is supported."),
              std::string::npos);
    testing::ExpectGfTypeAccepts(dir.File("DejaVu S.gf"));
}

TEST(CommandLine, RunsTheTexToolsAndWaitsForThem) {
    testing::TempDir dir;
    const testing::ToolRun run = Cli({"convert", "DejaVu Serif", "--name", "dvs", "--gftopk", "--pk-dir", "out/pk",
                                      "--pltotf", "--tfm-dir", "out/tfm"},
                                     dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string pk = dir.File("out/pk/dpi600/dvs.pk");
    ASSERT_TRUE(std::filesystem::exists(pk));
    const std::string tfm = dir.File("out/tfm/dvs.tfm");
    ASSERT_TRUE(std::filesystem::exists(tfm));
    EXPECT_EQ(testing::PkType(pk).exitCode, 0);

    // Widths read back are the face's advance widths over its em (2048 units).
    const std::string pl = testing::TfToPl(tfm).output;
    const struct {
        const char* character;
        double width;
    } widths[] = {{"A", 1479 / 2048.0}, {"T", 1366 / 2048.0}, {"o", 1233 / 2048.0}, {"m", 1942 / 2048.0},
                  {"i", 655 / 2048.0}};
    for (const auto& w : widths) {
        const double read = testing::RealAfter(pl, std::string("(CHARACTER C ") + w.character + "\n", "(CHARWD R ");
        EXPECT_NEAR(read, w.width, 0.001) << w.character << "\n" << pl;
    }
}

TEST(CommandLine, AToolThatCannotBeStartedFailsTheCommand) {
    testing::TempDir dir;
    const testing::ToolRun run = testing::RunTool(
        "env", {"PATH=/nonexistent", RASTRUM_CLI, "convert", kDejaVuSerif, "--name", "x", "--gftopk"},
        dir.Path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("Rastrum: Error: Unable to launch gftopk"), std::string::npos) << run.errors;
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "x.gf"));
}

TEST(CommandLine, AToolThatFailsFailsTheCommand) {
    testing::TempDir dir;
    std::filesystem::create_directory(dir.Path() / "bin");
    testing::WriteFile(dir.File("bin/gftopk"), "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(dir.File("bin/gftopk"), std::filesystem::perms::owner_all);
    const testing::ToolRun run = testing::RunTool(
        "env", {"PATH=" + dir.File("bin") + ":/usr/bin:/bin", RASTRUM_CLI, "convert", kDejaVuSerif, "--name", "x",
                "--gftopk"},
        dir.Path().string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("gftopk failed with exit status 3"), std::string::npos) << run.errors;
}

TEST(CommandLine, GposOnlyKerningGivesALigTable) {
    testing::TempDir dir;
    const testing::ToolRun run =
        Cli({"convert", std::string(RASTRUM_TEST_FONTS) + "/RastrumTestCell.ttf", "--name", "cell"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string pl = testing::ExpectCompilesToTfm(dir.File("cell.pl"), dir.File("cell.tfm"));
    EXPECT_NE(pl.find("(LIGTABLE"), std::string::npos) << pl;
    EXPECT_NE(pl.find("(KRN C V R -"), std::string::npos) << pl;
}

TEST(CommandLine, SettingsFileSuppliesTheCodeTableToolsAndDirectories) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "config" / "rastrum");
    std::filesystem::create_directories(dir.Path() / "tfm");
    testing::WriteFile(dir.File("table.ctf"), "[Encoding]\r\nc65=97\r\nc97=-1\r\nc66=-1\r\n");
    testing::WriteFile(dir.File("config/rastrum/rastrum.ini"),
                       "[Options]\nCTfile=" + dir.File("table.ctf") + "\nCallPLtoTF=1\nTFMpath=" + dir.File("tfm/") +
                           "\nCallGFtoPK=0\n");
    const std::vector<std::string> convert = {"convert", std::string(RASTRUM_TEST_FONTS) + "/RastrumTestBox.ttf",
                                              "--name", "box", "--settings"};
    std::vector<std::string> arguments = {"XDG_CONFIG_HOME=" + dir.File("config"), RASTRUM_CLI};
    arguments.insert(arguments.end(), convert.begin(), convert.end());
    const testing::ToolRun run = testing::RunTool("env", arguments, dir.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Codetable"), std::string::npos) << run.errors;

    const std::string pl = testing::TfToPl(dir.File("tfm/box.tfm")).output;
    EXPECT_NE(pl.find("(CHARACTER C a"), std::string::npos) << pl;  // A written as a
    EXPECT_EQ(pl.find("(CHARACTER C B"), std::string::npos) << pl;  // B left out
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "dpi600"));

    // Options on the command line win over the file.
    arguments.push_back("--tfm-dir");
    arguments.push_back(dir.File("other"));
    ASSERT_EQ(testing::RunTool("env", arguments, dir.Path().string()).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "other" / "box.tfm"));
}

TEST(CommandLine, FontsListsTrueTypeFaces) {
    testing::TempDir dir;
    const testing::ToolRun run = Cli({"fonts"}, dir);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("DejaVu Serif\tBook\t"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("System\t"), std::string::npos);
}

}  // namespace
}  // namespace rastrum
