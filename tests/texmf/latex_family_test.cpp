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
#include <stdexcept>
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

// Ragged right, and the sizes in a paragraph of their own: a justified line shrunk to its limit
// sets words (of two sizes, or of a bitmap font beside an outline one) so close together that
// pdftotext reads them as one.
constexpr const char* kBody = R"(\raggedright
Français : « élève naïve », déjà vu, cœur.
Deutsch: „Straße“, Übergröße, schöne Grüße.
Polski: Łódź, żółć, gęślą jaźń.
Česky: Příliš žluťoučký kůň úpěl ďábelské ódy.
``Quotes'' and `single' ones -- en dash --- em dash, fine flowers, affine, waffle.
\textbf{Bold words} \textit{italic words} \textbf{\textit{bold italic words}} \textsl{slanted words}
\textsc{Small Capitals}.
“Curly” ‘quotes’ – typed — directly.
Prices in \texteuro: \texteuro 5. {\fontencoding{T2A}\selectfont Ёлки, Жёлтый}.

{\raggedright\small small \normalsize normal \large large \Large Large \LARGE LARGER \huge huge \Huge Huge\par}
)";

// The words pdftotext must give back, as typed (the ligatures as their letters).
const std::vector<std::string> kWords = {
    "Français", "«", "élève", "naïve", "»,", "déjà", "cœur.", "Deutsch:", "„Straße“,", "Übergröße,", "Grüße.",
    "Łódź,", "żółć,", "gęślą", "jaźń.", "Příliš", "žluťoučký", "kůň", "úpěl", "ďábelské", "“Quotes”", "‘single’",
    "–", "—", "fine", "flowers,", "affine,", "waffle.", "Bold", "italic", "bold", "slanted", "Small", "Capitals.", "€5.",
    "small", "normal", "large", "Large", "LARGER", "huge", "Huge", "“Curly”", "‘quotes’", "typed", "directly.",
    "Ёлки,", "Жёлтый."};
// Those of the line in TS1 and T2A.
const std::vector<std::string> kWordsBeyondT1 = {"€5.", "Ёлки,", "Жёлтый."};

// A file that cannot be opened gives an empty string, not an error, so a caller needs another sign
// that the file was made, such as Typeset's exit code.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A page as pdftoppm draws it in gray (a binary PGM file): ink where a pixel is darker than half.
struct Page {
    int width = 0;
    int height = 0;
    std::vector<bool> ink;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y * width + x)]; }
};

Page RenderedPage(const fs::path& pdf, int dpi) {
    const fs::path stem = pdf.parent_path() / (pdf.stem().string() + "-page");
    const testing::ToolRun run =
        testing::RunTool("pdftoppm", {"-r", std::to_string(dpi), "-gray", "-f", "1", "-l", "1", "-singlefile", pdf.string(), stem.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::ifstream in(stem.string() + ".pgm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    Page page;
    in >> magic >> page.width >> page.height >> maximum;
    in.get();
    EXPECT_EQ(magic, "P5");
    std::vector<unsigned char> gray(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height));
    in.read(reinterpret_cast<char*>(gray.data()), static_cast<std::streamsize>(gray.size()));
    for (const unsigned char value : gray) page.ink.push_back(value < maximum / 2);
    return page;
}

// The glyphs of `a` (its connected shapes of ink) of which less than `share` lies on the ink of
// `b` or within a pixel of it (hinting may move an edge by one): each with its place and share.
std::vector<std::string> GlyphsNotIn(const Page& a, const Page& b, double share) {
    std::vector<std::string> missing;
    std::vector<bool> seen(a.ink.size());
    for (int y0 = 0; y0 < a.height; ++y0) {
        for (int x0 = 0; x0 < a.width; ++x0) {
            if (!a.At(x0, y0) || seen[static_cast<std::size_t>(y0 * a.width + x0)]) continue;
            std::vector<std::pair<int, int>> todo = {{x0, y0}};
            seen[static_cast<std::size_t>(y0 * a.width + x0)] = true;
            int pixels = 0, covered = 0;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                ++pixels;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        near = near || b.At(x + dx, y + dy);
                        if (a.At(x + dx, y + dy) && !seen[static_cast<std::size_t>((y + dy) * a.width + x + dx)]) {
                            seen[static_cast<std::size_t>((y + dy) * a.width + x + dx)] = true;
                            todo.push_back({x + dx, y + dy});
                        }
                    }
                if (near) ++covered;
            }
            if (covered < share * pixels)
                missing.push_back("at (" + std::to_string(x0) + ", " + std::to_string(y0) + "): " + std::to_string(covered) + " of " +
                                  std::to_string(pixels) + " pixels");
        }
    }
    return missing;
}

class LatexFamilyTest : public TreeOfItsOwn {
protected:
    void SetUp() override {
        TreeOfItsOwn::SetUp();
        // A skip in the base class returns only from the base's SetUp, so without this check the
        // rest would still run for a skipped test.
        if (IsSkipped()) return;
        const char* path = std::getenv("PATH");
        // The wrappers go ahead of the existing PATH, so that the TeX programs find Rastrum's
        // mktexpk before TeX's own when they need a size not yet made.
        path_.emplace("PATH", std::string(RASTRUM_MKTEX_WRAPPERS) + ":" + (path ? path : ""));
    }

    // The result is returned unchecked, since one test needs exit code 0 and the other 1.
    testing::ToolRun Install(const std::vector<std::string>& arguments) {
        std::vector<std::string> all = {"install"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return testing::RunTool(RASTRUM_MKTEX_DRIVER, all, work.string());
    }

    // Typesets doc.tex in the work folder; returns the log.
    std::string Typeset(const std::string& engine) {
        // These options keep the engine from waiting for an answer at the terminal and end the run
        // with a failing exit code at the first error.
        const testing::ToolRun run =
            testing::RunTool(engine, {"-interaction=nonstopmode", "-halt-on-error", "doc.tex"}, work.string());
        // Both engines write the same doc.log, so it has to be read before the next run replaces
        // it.
        const std::string log = Read(work / "doc.log");
        EXPECT_EQ(run.exitCode, 0) << engine << "\n" << log;
        return log;
    }

    // LaTeX only warns about an undefined or substituted font shape, and TeX by default merely
    // logs a character the font lacks. Either run can still exit with 0, so the log is searched as
    // well.
    static void ExpectCleanLog(const std::string& log, const std::string& engine) {
        EXPECT_EQ(log.find("Missing character"), std::string::npos) << engine << "\n" << log;
        EXPECT_EQ(log.find("undefined"), std::string::npos) << engine << "\n" << log;
        EXPECT_EQ(log.find("Font shape"), std::string::npos) << engine << "\n" << log;
    }

    // The Cyrillic words need LaTeX's T2A definitions (the Debian package texlive-lang-cyrillic);
    // without them the document has none.
    static bool HasCyrillic() { return !Trimmed(testing::RunTool("kpsewhich", {"t2aenc.def"}).output).empty(); }

    static std::string Body() {
        std::string body = kBody;
        if (!HasCyrillic()) body.erase(body.find(" {\\fontencoding{T2A}"), body.find("}.\n{\\small") + 1 - body.find(" {\\fontencoding{T2A}"));
        return body;
    }

    static std::vector<std::string> Words() {
        std::vector<std::string> words = kWords;
        if (!HasCyrillic())
            for (const char* cyrillic : {"Ёлки,", "Жёлтый."}) std::erase(words, cyrillic);
        return words;
    }

    void WriteDocument(const std::string& option = "") {
        std::ofstream(work / "doc.tex") << "\\documentclass{article}\n\\usepackage" << (option.empty() ? "" : "[" + option + "]")
                                        << "{dvserif}\n\\begin{document}\n" << Body() << "\\end{document}\n";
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
    // Filled in SetUp and held as a member so that the changed PATH lasts for each tool the test
    // runs.
    std::optional<testing::ScopedEnvironment> path_;
};

TEST_F(LatexFamilyTest, ADocumentWithThePackageAloneTypesetsAndIsSearchable) {
    if (const auto missing = testing::MissingFaces({{"DejaVu Serif", "Bold"}, {"DejaVu Serif", "Italic"},
                                                    {"DejaVu Serif", "Bold Italic"}}))
        GTEST_SKIP() << *missing;
    const testing::ToolRun install =
        Install({"DejaVu Serif", "--latex", "dvserif", "--encoding", HasCyrillic() ? "T1,TS1,T2A" : "T1,TS1", "--texmf", home.string()});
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
        ExpectEveryWord(work / "doc.pdf", Words(), route.option);
    }

    // Under dvipdfmx (the package's option dvipdfmx) the faces' outlines too, the slanted shapes
    // slanted by dvipdfmx itself.
    WriteDocument("dvipdfmx");
    ExpectCleanLog(Typeset("latex"), "latex for dvipdfmx");
    const testing::ToolRun dvipdfmx = testing::RunTool("dvipdfmx", {"-q", "-o", "dvipdfmx.pdf", "doc.dvi"}, work.string());
    ASSERT_EQ(dvipdfmx.exitCode, 0) << dvipdfmx.errors;
    int trueType = 0;
    for (const PdfFont& font : PdfFonts(work / "dvipdfmx.pdf")) trueType += font.type == "TrueType";
    EXPECT_GE(trueType, 5);
}

TEST_F(LatexFamilyTest, ADvipsPdfFileGivesBackEveryWord) {
    const testing::ToolRun install = Install({"DejaVu Serif", "--latex", "dvserif", "--encoding", "T1", "--texmf", home.string()});
    ASSERT_EQ(install.exitCode, 0) << install.errors;
    const fs::path names = DvipsEncodingPath(home, "dvserifmnt1");
    EXPECT_EQ(testing::RunTool("kpsewhich", {"dvips-dvserifmnt1.enc"}).output, names.string() + "\n");
    // T1 alone, and each line in one size: poppler guesses a bitmap font's size from its glyphs'
    // widths, and where the size changes it may take the gap between two words for none.
    std::string body = kBody;
    body.erase(body.find("Prices"));
    std::ofstream(work / "doc.tex") << "\\documentclass{article}\n\\usepackage{dvserif}\n\\begin{document}\n" << body
                                    << "\n\\end{document}\n";
    ExpectCleanLog(Typeset("latex"), "latex");
    ASSERT_EQ(testing::RunTool("dvips", {"-q", "-o", "doc.ps", "doc.dvi"}, work.string()).exitCode, 0);
    testing::ToolRun pdf;
    try {
        pdf = testing::RunTool("ps2pdf", {"doc.ps", "dvips.pdf"}, work.string());
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "ps2pdf is missing (Debian package ghostscript)";
    }
    ASSERT_EQ(pdf.exitCode, 0) << pdf.errors;
    std::vector<std::string> words(kWords.begin(), kWords.end());
    for (const std::string& beyond : kWordsBeyondT1) std::erase(words, beyond);
    for (const char* sized : {"small", "normal", "large", "Large", "LARGER", "huge", "Huge"}) std::erase(words, sized);
    ExpectEveryWord(work / "dvips.pdf", words, "dvips");
}

// The faces' outlines in pdfTeX's PDF file and Rastrum's bitmaps (the option bitmaps) draw the
// same page: at the bitmaps' resolution every glyph of one lies on the other's ink.
TEST_F(LatexFamilyTest, TheOutlinePageAndTheBitmapPageAgreeGlyphForGlyph) {
    const testing::ToolRun install = Install({"DejaVu Serif", "--latex", "dvserif", "--encoding", "T1", "--texmf", home.string()});
    ASSERT_EQ(install.exitCode, 0) << install.errors;
    std::map<std::string, Page> pages;
    for (const std::string option : {"", "bitmaps"}) {
        std::ofstream(work / "doc.tex") << "\\documentclass{article}\\pagestyle{empty}\\usepackage[" << option
                                        << "]{dvserif}\\begin{document}\n"
                                           "Hamburgefonstiv 0123456789 ``Quotes'' -- fine, affluent; Straße, Łódź, «élève».\n"
                                           "\\textbf{Bold words} \\textit{italic words} \\textbf{\\textit{bold italic words}}\n"
                                           "\\end{document}\n";
        ExpectCleanLog(Typeset("pdflatex"), "pdflatex " + option);
        const std::string name = option.empty() ? "outlines" : option;
        fs::rename(work / "doc.pdf", work / (name + ".pdf"));
        pages[name] = RenderedPage(work / (name + ".pdf"), 600);
    }
    int trueType = 0;
    for (const PdfFont& font : PdfFonts(work / "outlines.pdf")) trueType += font.type == "TrueType";
    ASSERT_EQ(trueType, 4);  // upright, bold, italic, bold italic: the page is drawn from outlines
    EXPECT_EQ(GlyphsNotIn(pages["bitmaps"], pages["outlines"], 0.9), std::vector<std::string>{}) << "glyphs of the bitmaps";
    EXPECT_EQ(GlyphsNotIn(pages["outlines"], pages["bitmaps"], 0.9), std::vector<std::string>{}) << "glyphs of the outlines";
}

// A face pdfTeX cannot find by its file name (in a folder kpathsea does not search, its name
// with a blank) is linked into the tree under a name it can; the PDF file holds its outlines.
TEST_F(LatexFamilyTest, AFaceOutOfKpathseasReachIsLinkedIntoTheTree) {
    const std::string serif = testing::InstalledFaceFile("DejaVu Serif").value_or("");
    const fs::path fonts = root.Path() / "my fonts";
    fs::create_directories(fonts);
    const fs::path face = fonts / "Deja Vu Serif Book.ttf";
    fs::copy_file(serif, face);
    const fs::path config = root.Path() / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>" << fonts.string()
                          << "</dir><cachedir>" << (root.Path() / "fccache").string() << "</cachedir></fontconfig>\n";
    const testing::ScopedEnvironment fontconfig("FONTCONFIG_FILE", config.string());
    const testing::ToolRun install = Install({"DejaVu Serif", "--latex", "dvcopy", "--encoding", "T1", "--texmf", home.string()});
    ASSERT_EQ(install.exitCode, 0) << install.errors;
    const fs::path link = FaceLinkFolder(home, "dvcopy") / "rastrum-dvcopy-DejaVuSerif.ttf";
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link), face);
    EXPECT_NE(testing::ReadFile(PdftexMapPath(home, "dvcopy").string()).find("<" + link.filename().string() + "\n"), std::string::npos);

    std::ofstream(work / "doc.tex") << "\\documentclass{article}\\usepackage{dvcopy}\\begin{document}Linked face, fine.\\end{document}\n";
    ExpectCleanLog(Typeset("pdflatex"), "pdflatex");
    const std::vector<PdfFont> embedded = PdfFonts(work / "doc.pdf");
    ASSERT_FALSE(embedded.empty());
    EXPECT_EQ(embedded.front().type, "TrueType") << embedded.front().line;
    EXPECT_TRUE(embedded.front().toUnicode) << embedded.front().line;
    ExpectEveryWord(work / "doc.pdf", {"Linked", "face,", "fine."}, "linked");
}

// Each refused before any file is written.
TEST_F(LatexFamilyTest, BadFamiliesNamesAndEncodingsWriteNothing) {
    const std::string serif = testing::InstalledFaceFile("DejaVu Serif").value_or("");
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
        int exitCode = 1;
    };
    const std::vector<Case> cases = {
        {{"No Such Family Anywhere", "--latex", "nosuch", "--encoding", "T1"},
         "Rastrum: Font not found: No Such Family Anywhere. rastrum-cli fonts lists every face.\n"},
        {{"DejaVu Serif", "--latex", "dv-serif", "--encoding", "T1"},
         "Rastrum: The TeX font name \"dv-serif\" holds \"-\"; a TeX font name holds letters and digits only.\n"},
        {{"DejaVu Serif", "--latex", "dvserif"}, "A LaTeX family needs an encoding (--encoding T1, for example)\n", 2},
        {{"DejaVu Serif", "--latex", "dvserif", "--encoding", "T1,ansi"},
         "--encoding: a LaTeX family takes T1, OT1, LY1, TS1 or T2A, got 'ansi'\n", 2},
        {{"DejaVu Serif", "--latex", "dvserif", "--encoding", "T1", "--size", "10,12"},
         "Rastrum: A LaTeX family has one design size; every other is scaled from it.\n"},
        {{serif, "--latex", "dvserif", "--encoding", "T1"},
         "Rastrum: A LaTeX family is made of a family that fontconfig knows, not of a font file: " + serif + ".\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--texmf", home.string()});
        const testing::ToolRun install = Install(arguments);
        EXPECT_EQ(install.exitCode, c.exitCode) << c.error;
        EXPECT_EQ(install.errors, c.error);
    }
    EXPECT_TRUE(fs::is_empty(home));
}

}  // namespace
}  // namespace rastrum::texmf
