// Rastrum installed as a desktop program: the build is installed into a fresh prefix, as
// `make install PREFIX=DIR` does, and the programs run from there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunTool;
using testing::TempDir;
using testing::ToolRun;

// GoogleTest builds a new fixture object for each test, so each one installs into a prefix of its
// own and sees nothing another test left there.
class InstalledPrefix : public ::testing::Test {
protected:
    // CMake puts DESTDIR in front of the prefix, so an inherited value would send the files
    // somewhere other than Prefix(). A failed ASSERT in SetUp keeps the test body from running on
    // a half-installed tree.
    void SetUp() override {
        ::unsetenv("DESTDIR");
        const ToolRun install = RunTool(RASTRUM_CMAKE, {"--install", RASTRUM_BUILD_DIR, "--prefix", Prefix()});
        ASSERT_EQ(install.exitCode, 0) << install.output << install.errors;
    }

    std::string Prefix() const { return prefix_.Path().string(); }
    std::string Installed(const std::string& relative) const { return (prefix_.Path() / relative).string(); }

private:
    TempDir prefix_;
};

// The "Key=value" lines of a desktop entry's main group.
std::map<std::string, std::string> DesktopEntryKeys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        // Splits at the first equals sign, so a value may contain more of them. Lines without one,
        // such as group headings, are passed over, and a repeated key keeps its last value.
        if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST_F(InstalledPrefix, DesktopEntryIconAndManPageArePlacedWhereTheDesktopLooksAndAreValid) {
    const std::string entry = Installed("share/applications/rastrum.desktop");
    const ToolRun validated = RunTool("desktop-file-validate", {entry});
    EXPECT_EQ(validated.exitCode, 0) << validated.output << validated.errors;
    // The validator may exit with 0 and still print warnings, so its silence is checked as well.
    EXPECT_EQ(validated.output + validated.errors, "");

    const auto keys = DesktopEntryKeys(ReadFile(entry));
    ASSERT_TRUE(keys.count("Exec") && keys.count("Icon"));
    EXPECT_EQ(keys.at("Exec"), "rastrum");
    // The Icon key holds a bare name that the desktop looks up in the icon theme, so the path is
    // built from the key and the two have to agree.
    const std::string icon = Installed("share/icons/hicolor/scalable/apps/" + keys.at("Icon") + ".svg");
    const ToolRun wellFormed = RunTool("xmllint", {"--noout", icon});
    EXPECT_EQ(wellFormed.exitCode, 0) << wellFormed.errors;
    EXPECT_NE(ReadFile(icon).find("<svg"), std::string::npos);

    for (const char* page : {"rastrum.1", "rastrum-cli.1"}) {
        // With -z groff formats the page without printing it, and -ww turns on its warnings, so an
        // empty error stream means that the page has none.
        const ToolRun manual = RunTool("groff", {"-man", "-Tutf8", "-ww", "-z", Installed(std::string("share/man/man1/") + page)});
        EXPECT_EQ(manual.exitCode, 0) << page << manual.errors;
        EXPECT_EQ(manual.errors, "") << page;
    }
}

TEST_F(InstalledPrefix, EveryFileOfTheManualIsInstalledInTheDocumentationFolder) {
    const fs::path source = fs::path(RASTRUM_SOURCE_DIR) / "doc/manual";
    if (!fs::is_directory(source)) GTEST_SKIP() << "this tree has no manual";
    int files = 0;
    for (const auto& file : fs::recursive_directory_iterator(source)) {
        if (!file.is_regular_file()) continue;
        ++files;
        const std::string relative = fs::relative(file.path(), source).string();
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(Installed("share/doc/rastrum/" + relative)),
                            ReadFile(file.path().string()))
            << relative;
    }
    // An empty manual folder would otherwise pass without a single comparison.
    EXPECT_GT(files, 0);
}

TEST_F(InstalledPrefix, CommandLineRunsFromThePrefixAndItsFilesAreReadByTheTexTools) {
    const std::string cli = Installed("bin/rastrum-cli");
    const ToolRun version = RunTool(cli, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.errors;
    EXPECT_EQ(version.output, "rastrum-cli " RASTRUM_VERSION "\n");

    TempDir work;
    // The output files are named by --name and expected in the work folder: box.gf, box.pl.
    const ToolRun converted = RunTool(
        cli,
        {"convert", std::string(RASTRUM_TEST_FONTS) + "/RastrumTestBox.ttf", "--size", "10", "--dpi", "300", "--name",
         "box"},
        work.Path().string());
    ASSERT_EQ(converted.exitCode, 0) << converted.errors;
    testing::ExpectGfTypeAccepts(work.File("box.gf"));
    testing::ExpectCompilesToTfm(work.File("box.pl"), work.File("box.tfm"));
}

// mktexpk and mktextfm are the prefix's own rastrum-cli under those names, found as Rastrum's.
TEST_F(InstalledPrefix, MktexCommandsAreLinksToTheInstalledCommandLine) {
    for (const std::string program : {"mktexpk", "mktextfm"}) {
        const fs::path command = Installed("share/rastrum/mktex/" + program);
        ASSERT_TRUE(fs::is_symlink(command)) << program;
        // Three steps up from share/rastrum/mktex is the prefix itself. The relative target keeps
        // the link working when the whole prefix is moved.
        EXPECT_EQ(fs::read_symlink(command), fs::path("../../../bin/rastrum-cli")) << program;
        // The check above compares just the text of the link; this one follows it to the file.
        EXPECT_TRUE(fs::equivalent(command, Installed("bin/rastrum-cli"))) << program;
        const ToolRun help = RunTool(command.string(), {"--help"});
        EXPECT_EQ(help.exitCode, 0) << program << ": " << help.errors;
        // rfind with position 0 tests for a beginning: the program has to answer for the name it
        // was called by.
        EXPECT_EQ(help.output.rfind("Usage: rastrum-cli " + program + " ", 0), 0u) << program;
    }
    // env changes PATH for this one run. The mktex folder comes first, so its commands are found
    // before any of the same name in /usr/bin.
    const ToolRun doctor = RunTool("env", {"PATH=" + Installed("share/rastrum/mktex") + ":/usr/bin:/bin",
                                           Installed("bin/rastrum-cli"), "doctor"});
    for (const std::string program : {"mktexpk", "mktextfm"})
        EXPECT_NE(doctor.output.find(program + ": " + Installed("share/rastrum/mktex/" + program) + " (Rastrum's)"),
                  std::string::npos)
            << doctor.output;
}

TEST_F(InstalledPrefix, WindowProgramRunsFromThePrefix) {
    if (!RASTRUM_WINDOW_BUILT) GTEST_SKIP() << "the window program is not part of this build";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's offscreen platform, set above, needs no display. The version may come on either stream,
    // so both are searched.
    const ToolRun version = RunTool(Installed("bin/rastrum"), {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.errors;
    EXPECT_NE((version.output + version.errors).find(RASTRUM_MAJOR_MINOR), std::string::npos)
        << version.output << version.errors;
}

}  // namespace
}  // namespace rastrum
