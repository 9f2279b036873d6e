// TeX sets a T1 font as the face's shaper sets its text: the width of each box that TeX reports
// (\showthe\wd), in plain TeX on the slots and in LaTeX on text typed in UTF-8, equals the
// advances and kerns HarfBuzz gives the same characters, within 0.001 em,
// for kerns into slots 0-31, the compound-word mark (empty, of width 0, and no kern across it) and
// \SS built from two S.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "pair_shaper.h"
#include "support/installed_faces.h"
#include "support/listing.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

constexpr int kDesignSize = 10;

struct Box {
    const char* tex;  // the box's contents in T1 slots, for plain TeX
    const char* latex;  // the same as a LaTeX user types it in UTF-8 under T1
    std::vector<std::u32string> shaped;  // the same, as texts HarfBuzz shapes one after another
};

struct BoxedFace {
    const char* family;
    std::vector<Box> boxes;
};

void PrintTo(const BoxedFace& face, std::ostream* out) { *out << face.family; }

// The widths TeX shows, in points, in the order shown.
std::vector<double> ShownWidths(const std::string& log) {
    std::vector<double> widths;
    for (const std::string& line : testing::Lines(log))
        if (line.starts_with("> ") && line.ends_with("pt.")) widths.push_back(std::stod(line.substr(2)));
    return widths;
}

std::string ShowBoxes(const BoxedFace& face, const char* Box::*text) {
    std::string shown;
    for (const Box& box : face.boxes) shown += std::string("\\setbox0\\hbox{") + box.*text + "}\\showthe\\wd0\n";
    return shown;
}

class TexBoxes : public ::testing::TestWithParam<BoxedFace> {};

TEST_P(TexBoxes, AreAsWideAsHarfBuzzShapesThem) {
    const BoxedFace& face = GetParam();
    const std::optional<std::string> file = testing::InstalledFaceFile(face.family);
    if (!file) GTEST_SKIP() << testing::MissingFaceReason(face.family);
    testing::TempDir dir;
    const testing::ToolRun convert = testing::RunTool(
        RASTRUM_CLI, {"convert", *file, "--encoding", "T1", "--size", std::to_string(kDesignSize), "--name", "boxes"},
        dir.Path().string());
    ASSERT_EQ(convert.exitCode, 0) << convert.errors;
    testing::ExpectGfTypeAccepts(dir.File("boxes.gf"));
    testing::ExpectCompilesToTfm(dir.File("boxes.pl"), dir.File("boxes.tfm"));
    std::map<std::string, std::vector<double>> widths;  // by engine

    // Plain TeX on the slots, and LaTeX on text typed in UTF-8 (T1's fontenc puts ” into slot
    // 0x11, \SS into 0xDF, \textcompwordmark into 0x17).
    std::ofstream(dir.File("plain.tex")) << "\\batchmode\\font\\f=boxes \\f\n" << ShowBoxes(face, &Box::tex) << "\\bye\n";
    std::ofstream(dir.File("utf8.tex")) << "\\batchmode\\documentclass{article}\\usepackage[T1]{fontenc}\n"
                                           "\\usepackage[utf8]{inputenc}\\font\\f=boxes\n\\begin{document}\\f\n"
                                        << ShowBoxes(face, &Box::latex) << "\\end{document}\n";
    for (const auto& [engine, document] : {std::pair("tex", "plain"), std::pair("latex", "utf8")}) {
        const testing::ToolRun run = testing::RunTool(engine, {std::string(document) + ".tex"}, dir.Path().string());
        widths[engine] = ShownWidths(testing::ReadFile(dir.File(std::string(document) + ".log")));
        ASSERT_EQ(widths[engine].size(), face.boxes.size()) << engine << "\n" << run.output.substr(0, 2000);
    }

    testing::HbFace hb(*file);
    testing::PairShaper shaper(hb.font);
    const double unitsPerEm = hb_face_get_upem(hb.face);
    for (std::size_t i = 0; i < face.boxes.size(); ++i) {
        int units = 0;
        for (const std::u32string& text : face.boxes[i].shaped) units += shaper.Width(text);
        EXPECT_NEAR(widths["tex"][i] / kDesignSize, units / unitsPerEm, 0.001) << face.family << ": \\hbox{" << face.boxes[i].tex << "}";
        EXPECT_NEAR(widths["latex"][i] / kDesignSize, units / unitsPerEm, 0.001)
            << face.family << ", LaTeX: \\hbox{" << face.boxes[i].latex << "}";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, TexBoxes,
    ::testing::Values(BoxedFace{"DejaVu Serif",
                                {{"L\\char\"11", "L\u201D", {U"L\u201D"}},
                                 {"T\\char\"0D", "T\u201A", {U"T\u201A"}},
                                 {"\\char\"DF", "\\SS", {U"SS"}},
                                 {"shelf\\char\"17 ful", "shelf\\textcompwordmark ful", {U"shelf", U"ful"}},
                                 {"AV", "AV", {U"AV"}}}},
                      BoxedFace{"Lato",
                                {{"L'", "L\u2019", {U"L\u2019"}}, {".'", ".\u2019", {U".\u2019"}}, {"\\char\"DF", "\\SS", {U"SS"}}}},
                      BoxedFace{"Open Sans",
                                {{"P\\char\"12", "P\u201E", {U"P\u201E"}}, {"To", "To", {U"To"}}}}),
    [](const auto& test) {
        std::string name = test.param.family;
        std::erase(name, ' ');
        return name;
    });

}  // namespace
}  // namespace rastrum
