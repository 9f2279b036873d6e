// The set-up that fonts made on demand need: at the end of an install, which mktexpk and mktextfm
// TeX would run and the line that puts Rastrum's first in PATH, and the line that makes kpathsea
// search a tree it does not; both pasted into the user's shell as printed, for a folder whose name
// holds a blank. And doctor, which tells the same before and after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/tex_setup.h"
#include "common/shell_advice.h"
#include "support/run_tool.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "texmf/mktex.h"
#include "with_dejavu_serif.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;

// The rest of the line of `text` that begins with `start`; empty when there is none.
std::string LineFrom(const std::string& text, const std::string& start) {
    const std::size_t at = text.find(start);
    if (at == std::string::npos) return {};
    return text.substr(at, text.find('\n', at) - at);
}

// rastrum-cli and its mktexpk and mktextfm laid out as installed, in a folder whose name holds a
// blank, so that the PATH line it prints names that folder; a tree of the same kind beside it that
// kpathsea does not search.
class SetUpAdvice : public testing::WithDejaVuSerif {
protected:
    void SetUp() override {
        WithDejaVuSerif::SetUp();
        if (IsSkipped()) return;
        fs::create_directories(wrappers);
        fs::create_directories(prefix / "bin");
        fs::create_directories(root.Path() / "var");
        fs::create_directories(other);
        const fs::path built = fs::path(RASTRUM_CLI).parent_path().parent_path() / "share" / "rastrum" / "mktex";
        for (const char* wrapper : {"mktexpk", "mktextfm"}) fs::copy_symlink(built / wrapper, wrappers / wrapper);
        // The program finds its wrappers from its own real path, so it is a file here, not a link.
        std::error_code linked;
        fs::create_hard_link(RASTRUM_CLI, cli, linked);
        if (linked) fs::copy_file(RASTRUM_CLI, cli);
    }

    // `script` run by `shell` in the environment of a user whose PATH leads to TeX's own mktexpk.
    testing::ToolRun InShell(const std::string& shell, const std::string& script) const {
        return testing::RunTool("env", {"TEXMFHOME=" + (root.Path() / "home").string(),
                                        "TEXMFVAR=" + (root.Path() / "var").string(),
                                        "VARTEXFONTS=" + (root.Path() / "var").string(),
                                        "TEXMFAUXTREES=" + other.string() + ",", "PATH=/usr/bin:/bin", "SHELL=" + shell,
                                        shell, "-c", script},
                                root.Path().string());
    }

    std::string Install() const {
        return "'" + cli.string() + "' install 'DejaVu Serif' --size 10 --name dvsp10 --no-ligatures --texmf '" +
               tree.string() + "'";
    }

    testing::TempDir root;
    fs::path prefix = root.Path() / "my rastrum";
    fs::path wrappers = prefix / "share" / "rastrum" / "mktex";
    fs::path cli = prefix / "bin" / "rastrum-cli";
    fs::path tree = root.Path() / "my texmf";
    fs::path other = root.Path() / "other tree";
};

TEST_F(SetUpAdvice, TheLinesInstallPrintsWorkPastedIntoShAndBash) {
    for (const std::string shell : {"/bin/sh", "/bin/bash"}) {
        fs::remove_all(tree);
        const testing::ToolRun install = InShell(shell, Install());
        ASSERT_EQ(install.exitCode, 0) << shell << ": " << install.errors;
        const std::string auxTrees = LineFrom(install.errors, "export TEXMFAUXTREES=");
        const std::string path = LineFrom(install.errors, "export PATH=");
        ASSERT_FALSE(auxTrees.empty()) << install.errors;
        ASSERT_FALSE(path.empty()) << install.errors;
        EXPECT_NE(install.errors.find("TeX runs /usr/bin/mktexpk and /usr/bin/mktextfm, not Rastrum's"), std::string::npos)
            << install.errors;

        // Pasted as printed: the tree is searched beside the tree set before, Rastrum's mktexpk
        // runs, and makes a font on demand; install and doctor have nothing more to say.
        const std::string pastedLines = auxTrees + "\n" + path + "\n";
        const testing::ToolRun pasted =
            InShell(shell, pastedLines + "printf '%s\\n' \"$TEXMFAUXTREES\"; command -v mktexpk; command -v mktextfm"
                                         "; kpsewhich dvsp10.tfm; kpsewhich -mktex=pk -dpi=300 dvsp10.pk");
        ASSERT_EQ(pasted.exitCode, 0) << shell << ": " << pasted.errors;
        const fs::path pk = tree / "fonts" / "pk" / "modeless" / "rastrum" / "dvsp10" / "dpi300" / "dvsp10.pk";
        const std::string expected = tree.string() + "," + other.string() + ",\n" + (wrappers / "mktexpk").string() + "\n" +
                                     (wrappers / "mktextfm").string() + "\n" +
                                     (tree / "fonts" / "tfm" / "rastrum" / "dvsp10" / "dvsp10.tfm").string() + "\n" +
                                     pk.string() + "\n";
        EXPECT_EQ(pasted.output.substr(0, expected.size()), expected) << shell;
        EXPECT_EQ(testing::PkType(pk.string()).exitCode, 0);
        const testing::ToolRun again =
            InShell(shell, pastedLines + Install() + " && '" + cli.string() + "' doctor --texmf '" + tree.string() + "'");
        ASSERT_EQ(again.exitCode, 0) << shell << ": " << again.errors;
        EXPECT_EQ(again.errors.find("Warning"), std::string::npos) << shell << ": " << again.errors;
        EXPECT_NE(again.output.find("mktexpk: " + (wrappers / "mktexpk").string() + " (Rastrum's)"), std::string::npos)
            << again.output;
        EXPECT_NE(again.output.find(": 1 font; dvsp10 can be made"), std::string::npos) << again.output;
    }
}

// Before the lines are pasted, doctor names the first problem and exits with 1.
TEST_F(SetUpAdvice, DoctorNamesTheFirstProblem) {
    ASSERT_EQ(InShell("/bin/sh", Install()).exitCode, 0);
    const testing::ToolRun doctor =
        InShell("/bin/sh", "'" + cli.string() + "' doctor --texmf '" + tree.string() + "'");
    EXPECT_EQ(doctor.exitCode, 1);
    EXPECT_NE(doctor.output.find(tree.string() + ": not searched"), std::string::npos) << doctor.output;
    EXPECT_NE(doctor.output.find("mktexpk: /usr/bin/mktexpk (not Rastrum's)"), std::string::npos) << doctor.output;
    EXPECT_EQ(doctor.errors, "Rastrum: kpathsea does not search " + tree.string() +
                                 "; to have it search the tree: export TEXMFAUXTREES='" + tree.string() +
                                 "',\"$TEXMFAUXTREES\"\n");
}

// A folder holding a quote, a blank or a "$" reaches the variable as it is, in each shell's form.
TEST(ShellAdvice, QuotedForEachShell) {
    const struct {
        Shell shell;
        std::string line;
    } cases[] = {
        {Shell::Posix, "export PATH='/a b/it'\\''s $x':\"$PATH\""},
        {Shell::Fish, "set -gx PATH '/a b/it\\'s $x' $PATH"},
        {Shell::C, "setenv PATH '/a b/it'\\''s $x':\"$PATH\""},
    };
    for (const auto& c : cases) EXPECT_EQ(PrependLine("PATH", "/a b/it's $x", ':', c.shell), c.line);
    const testing::ToolRun sh = testing::RunTool(
        "sh", {"-c", PrependLine("PATH", "/a b/it's $x", ':', Shell::Posix) + "; printf '%s' \"${PATH%%:*}\""});
    EXPECT_EQ(sh.output, "/a b/it's $x");
}

// Where the Debian package's profile script is installed, the advice names it and still gives the
// line for the shell in use; elsewhere it says where the line goes for every login.
TEST(ShellAdvice, TheProfileScriptIsNamedWhereInstalled) {
    testing::TempDir dir;
    testing::WriteFile(dir.File("rastrum.sh"), "export PATH=/usr/share/rastrum/mktex:\"$PATH\"\n");
    const testing::ScopedEnvironment posixShell("SHELL", "/bin/sh");
    const std::string pathLine = PrependLine("PATH", cli::RastrumWrapperFolder().string(), ':', Shell::Posix);
    const struct {
        std::string script;
        std::string advice;
    } cases[] = {
        {dir.File("rastrum.sh"), "the Debian package's " + dir.File("rastrum.sh") +
                                     " puts Rastrum's first in PATH for login shells: log in again, or for this shell: "},
        {dir.File("missing.sh"), "to put Rastrum's first in PATH (in ~/.profile too, for every login): "},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> problem = cli::MakeTexProblem("/usr/bin:/bin", c.script);
        ASSERT_TRUE(problem) << c.script;
        EXPECT_NE(problem->find(c.advice + pathLine), std::string::npos) << *problem;
        if (!fs::exists(c.script)) {
            EXPECT_EQ(problem->find("Debian"), std::string::npos) << *problem;
        }
    }
}

TEST(ShellAdvice, FindOnPathTakesTheFirstExecutable) {
    testing::TempDir dir;
    for (const char* folder : {"a", "b", "c"}) fs::create_directories(dir.Path() / folder);
    testing::WriteFile(dir.File("a/tool"), "#!/bin/sh\n");  // not executable
    testing::WriteFile(dir.File("b/tool"), "#!/bin/sh\n# rastrum-mktex-wrapper\n");
    testing::WriteFile(dir.File("c/tool"), "#!/bin/sh\n");
    fs::permissions(dir.Path() / "b" / "tool", fs::perms::owner_all);
    fs::permissions(dir.Path() / "c" / "tool", fs::perms::owner_all);
    const std::string path = dir.File("a") + ":" + dir.File("b") + ":" + dir.File("c");
    EXPECT_EQ(cli::FindOnPath("tool", path), dir.Path() / "b" / "tool");
    EXPECT_TRUE(texmf::IsRastrumWrapper(dir.Path() / "b" / "tool"));
    EXPECT_FALSE(texmf::IsRastrumWrapper(dir.Path() / "c" / "tool"));
    EXPECT_EQ(cli::FindOnPath("tool", dir.File("a")), std::nullopt);
}

}  // namespace
}  // namespace rastrum
