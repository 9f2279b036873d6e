// A whole family as a LaTeX family in a TEXMF tree of the test's own: `install --latex` with
// DejaVu Serif, then a document holding only \usepackage{NAME} and a body in several languages,
// typeset by latex (then dvips and dvipng) and by pdflatex, the fonts' other sizes made on demand
// by Rastrum's mktexpk. The PDF file's fonts have ToUnicode maps, so pdftotext reads the body's
// words back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/installed_faces.h"
#include "texmf/texmf_paths.h"
#include "support/run_tool.h"
#include "support/scoped_environment.h"
#include "tree_of_its_own.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBody = R"(Français : « élève naïve », déjà vu, cœur.
Deutsch: „Straße“, Übergröße, schöne Grüße.
Polski: Łódź, żółć, gęślą jaźń.
Česky: Příliš žluťoučký kůň úpěl ďábelské ódy.
``Quotes'' and `single' ones -- en dash --- em dash, fine flowers, affine, waffle.
\textbf{Bold words} \textit{italic words} \textbf{\textit{bold italic words}} \textsl{slanted words}
\textsc{Small Capitals}. Prices in \texteuro: \texteuro 5.
{\small small \normalsize normal \large large \Large Large \LARGE LARGER \huge huge \Huge Huge}
)";

// The words pdftotext must give back, as typed (the ligatures as their letters).
const std::vector<std::string> kWords = {
    "Français", "«", "élève", "naïve", "»,", "déjà", "cœur.", "Deutsch:", "„Straße“,", "Übergröße,", "Grüße.",
    "Łódź,", "żółć,", "gęślą", "jaźń.", "Příliš", "žluťoučký", "kůň", "úpěl", "ďábelské", "“Quotes”", "‘single’",
    "–", "—", "fine", "flowers,", "affine,", "waffle.", "Bold", "italic", "bold", "slanted", "Small", "Capitals.", "€5.",
    "small", "normal", "large", "Large", "LARGER", "huge", "Huge"};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LatexFamilyTest : public TreeOfItsOwn {
protected:
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        if (IsSkipped()) return;
        const char* path = std::getenv("PATH");
        path_.emplace("PATH", std::string(RASTRUM_MKTEX_WRAPPERS) + ":" + (path ? path : ""));
    }

    testing::ToolRun Install(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"install"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return testing::RunTool(RASTRUM_MKTEX_DRIVER, all, work.string());
    }

    // Typesets doc.tex in the work folder; returns the log.
    std::string Typeset(const std::string& engine) {
        const testing::ToolRun run =
            testing::RunTool(engine, {"-interaction=nonstopmode", "-halt-on-error", "doc.tex"}, work.string());
        const std::string log = Read(work / "doc.log");
        EXPECT_EQ(run.exitCode, 0) << engine << "\n" << log;
        return log;
    }

    static void ExpectCleanLog(const std::string& log, const std::string& engine) {
        EXPECT_EQ(log.find("Missing character"), std::string::npos) << engine << "\n" << log;
        EXPECT_EQ(log.find("undefined"), std::string::npos) << engine << "\n" << log;
        EXPECT_EQ(log.find("Font shape"), std::string::npos) << engine << "\n" << log;
    }

    void WriteDocument(const std::string& option = "") {
        std::ofstream(work / "doc.tex") << "\\documentclass{article}\n\\usepackage" << (option.empty() ? "" : "[" + option + "]")
                                        << "{dvserif}\n\\begin{document}\n" << kBody << "\\end{document}\n";
    }

    struct PdfFont {
        std::string line;
        std::string type;  // "TrueType", "Type 3", ...
        bool toUnicode = false;
    };

    // The fonts pdffonts lists.
    std::vector<PdfFont> PdfFonts(const fs::path& pdf) {
        const testing::ToolRun run = testing::RunTool("pdffonts", {pdf.string()});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        std::vector<PdfFont> fonts;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            for (const char* type : {"TrueType", "Type 3", "Type 1C", "Type 1"}) {
                const std::size_t at = line.find(type);
                if (at == std::string::npos || at < 30) continue;
                std::istringstream fields(line.substr(at + std::string(type).size()));
                std::string encoding, embedded, subset, unicode;
                fields >> encoding >> embedded >> subset >> unicode;
                fonts.push_back({line, type, unicode == "yes"});
                break;
            }
        }
        return fonts;
    }

    // pdftotext gives back each of `words` (a word hyphenated at a line's end is read whole).
    void ExpectEveryWord(const fs::path& pdf, const std::vector<std::string>& words, const std::string& what) {
        const testing::ToolRun text = testing::RunTool("pdftotext", {"-raw", pdf.string(), "-"});
        ASSERT_EQ(text.exitCode, 0) << text.errors;
        std::string joined = text.output;
        for (std::size_t at; (at = joined.find("-\n")) != std::string::npos;) joined.erase(at, 2);
        std::istringstream split(joined);
        const std::vector<std::string> read{std::istream_iterator<std::string>(split), std::istream_iterator<std::string>()};
        for (const std::string& word : words)
            EXPECT_NE(std::find(read.begin(), read.end(), word), read.end()) << what << ": " << word << " not in:\n" << text.output;
    }

private:
    std::optional<testing::ScopedEnvironment> path_;
};

TEST_F(LatexFamilyTest, ADocumentWithThePackageAloneTypesetsAndIsSearchable) {
    const testing::ToolRun install =
        Install({"DejaVu Serif", "--latex", "dvserif", "--encoding", "T1,TS1", "--texmf", home.string()});
    ASSERT_EQ(install.exitCode, 0) << install.errors;
    const fs::path folder = home / "tex" / "latex" / "rastrum" / "dvserif";
    for (const char* file : {"t1dvserif.fd", "ts1dvserif.fd", "dvserif.sty", "dvserift1.cmap", "dvserifts1.cmap"}) EXPECT_TRUE(fs::exists(folder / file)) << file;
    WriteDocument();

    ExpectCleanLog(Typeset("latex"), "latex");
    const testing::ToolRun dvips = testing::RunTool("dvips", {"-q", "-o", "doc.ps", "doc.dvi"}, work.string());
    EXPECT_EQ(dvips.exitCode, 0) << dvips.errors;
    EXPECT_GT(fs::file_size(work / "doc.ps"), 10000u);
    const testing::ToolRun dvipng = testing::RunTool("dvipng", {"-q", "-D", "100", "-o", "doc.png", "doc.dvi"}, work.string());
    EXPECT_EQ(dvipng.exitCode, 0) << dvipng.errors;
    EXPECT_EQ(dvipng.errors.find("not found"), std::string::npos) << dvipng.errors;

    // Under pdfTeX the faces' own outlines, the made shapes (slanted, small capitals) as bitmaps;
    // with the option bitmaps every font as bitmaps. Each with its ToUnicode map.
    struct Route {
        std::string option;
        int trueTypeAtLeast;
        int type3AtLeast;
    };
    for (const Route& route : {Route{"", 4, 2}, Route{"bitmaps", 0, 10}}) {
        WriteDocument(route.option);
        ExpectCleanLog(Typeset("pdflatex"), "pdflatex " + route.option);
        std::map<std::string, int> fontsOfType;
        for (const PdfFont& font : PdfFonts(work / "doc.pdf")) {
            if (font.type != "TrueType" && font.type != "Type 3") continue;  // TeX's own fonts
            ++fontsOfType[font.type];
            EXPECT_TRUE(font.toUnicode) << route.option << ": " << font.line;
        }
        EXPECT_GE(fontsOfType["TrueType"], route.trueTypeAtLeast) << route.option;
        EXPECT_GE(fontsOfType["Type 3"], route.type3AtLeast) << route.option;
        ExpectEveryWord(work / "doc.pdf", kWords, route.option);
    }
}

TEST_F(LatexFamilyTest, ADvipsPdfFileGivesBackEveryWord) {
    const testing::ToolRun install = Install({"DejaVu Serif", "--latex", "dvserif", "--encoding", "T1", "--texmf", home.string()});
    ASSERT_EQ(install.exitCode, 0) << install.errors;
    const fs::path names = DvipsEncodingPath(home, "dvserifmnt1");
    EXPECT_EQ(testing::RunTool("kpsewhich", {"dvips-dvserifmnt1.enc"}).output, names.string() + "\n");
    std::string body = kBody;
    body.erase(body.find("Prices"), body.find("\n{\\small") - body.find("Prices"));  // T1 alone: no euro
    std::ofstream(work / "doc.tex") << "\\documentclass{article}\n\\usepackage{dvserif}\n\\begin{document}\n" << body
                                    << "\\end{document}\n";
    ExpectCleanLog(Typeset("latex"), "latex");
    ASSERT_EQ(testing::RunTool("dvips", {"-q", "-o", "doc.ps", "doc.dvi"}, work.string()).exitCode, 0);
    const testing::ToolRun pdf = testing::RunTool("ps2pdf", {"doc.ps", "dvips.pdf"}, work.string());
    ASSERT_EQ(pdf.exitCode, 0) << pdf.errors;
    std::vector<std::string> words(kWords.begin(), kWords.end());
    std::erase(words, "€5.");
    ExpectEveryWord(work / "dvips.pdf", words, "dvips");
}

// Each refused before any file is written.
TEST_F(LatexFamilyTest, BadFamiliesNamesAndEncodingsWriteNothing) {
    const std::string serif = testing::InstalledFaceFile("DejaVu Serif").value_or("");
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"No Such Family Anywhere", "--latex", "nosuch", "--encoding", "T1"},
         "Rastrum: fontconfig knows no style of the family No Such Family Anywhere\n"},
        {{"DejaVu Serif", "--latex", "dv-serif", "--encoding", "T1"},
         "Rastrum: The TeX font name \"dv-serif\" holds \"-\"; a TeX font name holds letters and digits only\n"},
        {{"DejaVu Serif", "--latex", "dvserif"}, "Rastrum: A LaTeX family needs an encoding (--encoding T1, for example)\n"},
        {{"DejaVu Serif", "--latex", "dvserif", "--encoding", "T1,ansi"},
         "Rastrum: The encoding ansi is none LaTeX has; a LaTeX family takes T1, OT1, LY1, TS1 or T2A\n"},
        {{"DejaVu Serif", "--latex", "dvserif", "--encoding", "T1", "--size", "10,12"},
         "Rastrum: A LaTeX family has one design size; every other is scaled from it\n"},
        {{serif, "--latex", "dvserif", "--encoding", "T1"},
         "Rastrum: A LaTeX family is made of a family that fontconfig knows, not of a font file: " + serif + "\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--texmf", home.string()});
        const testing::ToolRun install = Install(arguments);
        EXPECT_EQ(install.exitCode, 1) << c.error;
        EXPECT_EQ(install.errors, c.error);
    }
    EXPECT_TRUE(fs::is_empty(home));
}

}  // namespace
}  // namespace rastrum::texmf
