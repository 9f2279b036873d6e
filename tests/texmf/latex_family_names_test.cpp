// The names a LaTeX family takes: one that would hide or be hidden by a package TeX finds, or that
// begins with another family's name in the tree, is refused unless --replace says otherwise; and
// the document's encoding is T1 where the family has it, else the first text encoding given.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "texmf/texmf_paths.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

// Every install in this file uses this one face. Its name contains spaces, so it must reach the
// driver as a single argument.
const char* const kFamily = "DejaVu Sans Mono";

class LatexFamilyNames : public TreeOfItsOwn {
protected:
    // A skip raised in the base SetUp only returns from that function, so IsSkipped has to be
    // asked before going on. A machine without the face skips the tests instead of failing them.
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        if (IsSkipped()) return;
        if (!testing::InstalledFaceFile(kFamily)) GTEST_SKIP() << testing::MissingFaceReason(kFamily);
    }

    // Runs the real driver in the work folder and writes to the home tree. The result is handed
    // back unchecked because some callers expect a refusal; encodings is one comma-separated
    // argument, such as "OT1,T1".
    testing::ToolRun Install(const std::string& name, const std::string& encodings, bool replace = false) {
        std::vector<std::string> arguments = {"install", kFamily, "--latex", name, "--encoding", encodings, "--texmf", home.string()};
        if (replace) arguments.push_back("--replace");
        return testing::RunTool(RASTRUM_MKTEX_DRIVER, arguments, work.string());
    }
};

TEST_F(LatexFamilyNames, ANameThatMeetsAPackageOrAnotherFamilyIsRefusedUnlessReplaced) {
    // The refusal quotes the path of the package it met, so the expected text is built from
    // kpsewhich's own answer, trimmed of its line end.
    const std::string fontenc = Trimmed(testing::RunTool("kpsewhich", {"-progname=latex", "fontenc.sty"}).output);
    ASSERT_FALSE(fontenc.empty()) << "LaTeX's fontenc.sty";
    // This family stays in the tree for the whole test, as the dv and dvslx cases need it to
    // collide with.
    ASSERT_EQ(Install("dvsl", "T1").exitCode, 0);
    struct Case {
        std::string name;
        std::string error;  // what the refusal says
    };
    // The collision is tried both ways round: dv is the beginning of dvsl, and dvslx begins with
    // dvsl.
    const std::vector<Case> cases = {
        {"fontenc", "Rastrum: A LaTeX package fontenc.sty exists already: " + fontenc +
                        "; choose another name, or give --replace to install it all the same.\n"},
        {"dv", "Rastrum: The LaTeX family dv and the family dvsl in " + home.string() +
                   " begin alike, so the TeX names of their fonts may collide; choose another name, or give --replace to "
                   "install it all the same.\n"},
        {"dvslx", "Rastrum: The LaTeX family dvslx and the family dvsl in " + home.string() +
                      " begin alike, so the TeX names of their fonts may collide; choose another name, or give --replace to "
                      "install it all the same.\n"},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, since the loop's clean-up deletes only the family's LaTeX
        // folder and other files of a replaced install may remain.
        const std::vector<std::string> before = testing::TreeOf(home);
        const testing::ToolRun refused = Install(c.name, "T1");
        EXPECT_EQ(refused.exitCode, 1) << c.name;
        EXPECT_EQ(refused.errors, c.error);
        EXPECT_TRUE(testing::TreeOf(home) == before) << c.name << ": the tree changed";
        const testing::ToolRun replaced = Install(c.name, "T1", true);
        EXPECT_EQ(replaced.exitCode, 0) << c.name << ": " << replaced.errors;
        EXPECT_TRUE(fs::exists(LatexFolder(home) / c.name / (c.name + ".sty"))) << c.name;
        // If dv were left here, dvslx would begin like two families, and the refusal might name dv
        // instead of the expected dvsl.
        fs::remove_all(LatexFolder(home) / c.name);  // the next case meets dvsl alone
    }
    // The family's own package, found where it was installed, is no other package.
    EXPECT_EQ(Install("dvsl", "T1").exitCode, 0);
}

TEST_F(LatexFamilyNames, TheDocumentsEncodingIsT1OrTheFirstTextEncodingGiven) {
    struct Case {
        std::string encodings;
        std::string expected;
    };
    // T1 wins even when given second; without it the order decides, so OT1 comes before T2A. In
    // "TS1,T2A,OT1" the symbol encoding TS1 is passed over and T2A is taken.
    const std::vector<Case> cases = {{"T1", "T1"}, {"OT1,T1", "T1"}, {"TS1,T2A,OT1", "T2A"}, {"OT1,T2A", "OT1"}};
    for (const Case& c : cases) {
        // Each round starts without the dvsm of the round before, so the result depends on this
        // round's encodings alone.
        fs::remove_all(home);
        const testing::ToolRun install = Install("dvsm", c.encodings);
        ASSERT_EQ(install.exitCode, 0) << install.errors;
        // The temporary stream closes at the end of the statement, so the document is complete
        // before latex reads it. \makeatletter lets \f@encoding be read as one command name.
        std::ofstream(work / "doc.tex") << "\\documentclass{article}\\usepackage{dvsm}\\begin{document}"
                                           "\\makeatletter\\typeout{ENCODING=\\f@encoding}x\\end{document}\n";
        const testing::ToolRun latex = testing::RunTool("latex", {"-interaction=nonstopmode", "doc.tex"}, work.string());
        EXPECT_EQ(latex.exitCode, 0) << c.encodings;
        // The line end in the searched text makes the encoding match as a whole. In the message,
        // std::min turns npos into the output's size, because substr throws for a start beyond the
        // end.
        EXPECT_NE(latex.output.find("ENCODING=" + c.expected + "\n"), std::string::npos)
            << c.encodings << ": " << latex.output.substr(std::min(latex.output.find("ENCODING"), latex.output.size()), 40);
    }
}

}  // namespace
}  // namespace rastrum::texmf
