// The NFSS plan of a family from its faces as fontconfig lists them: the series and shapes of the
// faces, the shapes Rastrum makes (sl sheared, sc small capitals) and the substitutions that
// leave no shape undefined, as the .fd file declares them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "texmf/latex_family.h"

namespace rastrum::texmf {
namespace {

// Weight, slant and width are on fontconfig's scales, not CSS's: weight 80 is regular and 200
// bold, slant 0 upright, 100 italic and 110 oblique, width 100 normal. The file path only has to
// differ from face to face, so it is built from the style.
FamilyFace Face(const std::string& style, int weight, int slant, int width = 100) {
    return {{"Family", style, "/fonts/" + style + ".ttf", 0}, weight, slant, width, false};
}

// Each declaration as "series/shape FONT" or "series/shape -> series/shape".
std::vector<std::string> Declarations(const LatexFamilyPlan& plan) {
    LatexEncoding t1;
    t1.name = "T1";
    std::vector<std::string> lines;
    // An entry with an empty texFont is a substitution and prints its target; any other prints its
    // TeX font, whose name is family, series, shape and encoding run together: "fam", "m", "n" and
    // T1 give "fammnt1". The plan's order is kept, not sorted here.
    for (const FdEntry& entry : FdEntriesOf("fam", plan, t1))
        lines.push_back(entry.shape.series + "/" + entry.shape.shape + " " +
                        (entry.texFont.empty() ? "-> " + entry.substitute.series + "/" + entry.substitute.shape : entry.texFont));
    return lines;
}

struct PlanCase {
    const char* what;
    std::vector<FamilyFace> faces;
    std::vector<std::string> declarations;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's sentence in place of a
// dump of the struct.
void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.what; }

class LatexFamilyPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LatexFamilyPlanTest, DeclaresEveryShape) {
    // Vectors are compared entry by entry, so a missing, extra or reordered declaration fails, not
    // only a wrong one.
    EXPECT_EQ(Declarations(PlanLatexFamily("Family", GetParam().faces)), GetParam().declarations);
}

// Fonts come first, sorted by series and shape, then the substitutions. These may chain but must
// end at a font: with light and semi-bold faces, m/it goes to l/it, then l/sl, which is famlslt1.
// An upright face yields n, sc and sl; an italic one yields no other shape, so alone it stands in
// for all of them. In the first case "sc" before the slash is the semi-condensed series (width
// 87), after it small capitals.
INSTANTIATE_TEST_SUITE_P(
    Families, LatexFamilyPlanTest,
    ::testing::Values(
        PlanCase{"regular, bold, their italics and a condensed face",
                 {Face("Book", 80, 0), Face("Italic", 80, 100), Face("Bold", 200, 0), Face("Bold Italic", 200, 100),
                  Face("Condensed", 80, 0, 87)},
                 {"b/it fambitt1", "b/n fambnt1", "b/sc fambsct1", "b/sl fambslt1", "m/it fammitt1", "m/n fammnt1",
                  "m/sc fammsct1", "m/sl fammslt1", "sc/n famscnt1", "sc/sc famscsct1", "sc/sl famscslt1",
                  "sc/it -> sc/sl", "bx/n -> b/n", "bx/it -> b/it", "bx/sl -> b/sl", "bx/sc -> b/sc"}},
        PlanCase{"oblique faces stand in for italics",
                 {Face("Book", 80, 0), Face("Oblique", 80, 110), Face("Bold", 200, 0)},
                 {"b/n fambnt1", "b/sc fambsct1", "b/sl fambslt1", "m/n fammnt1", "m/sc fammsct1", "m/sl fammslt1",
                  "b/it -> b/sl", "m/it -> m/sl", "bx/n -> b/n", "bx/it -> b/it", "bx/sl -> b/sl", "bx/sc -> b/sc"}},
        PlanCase{"one regular face: bold is the regular",
                 {Face("Regular", 80, 0)},
                 {"m/n fammnt1", "m/sc fammsct1", "m/sl fammslt1", "m/it -> m/sl", "b/n -> m/n", "b/it -> m/it",
                  "b/sl -> m/sl", "b/sc -> m/sc", "bx/n -> m/n", "bx/it -> m/it", "bx/sl -> m/sl", "bx/sc -> m/sc"}},
        PlanCase{"light and semi-bold weights: m and b stand for the nearest",
                 {Face("Light", 50, 0), Face("Semibold", 180, 0)},
                 {"l/n famlnt1", "l/sc famlsct1", "l/sl famlslt1", "sb/n famsbnt1", "sb/sc famsbsct1",
                  "sb/sl famsbslt1", "l/it -> l/sl", "sb/it -> sb/sl", "b/n -> sb/n", "b/it -> sb/it",
                  "b/sl -> sb/sl", "b/sc -> sb/sc", "bx/n -> sb/n", "bx/it -> sb/it", "bx/sl -> sb/sl",
                  "bx/sc -> sb/sc", "m/n -> l/n", "m/it -> l/it", "m/sl -> l/sl", "m/sc -> l/sc"}},
        PlanCase{"an italic face alone",
                 {Face("Italic", 80, 100)},
                 {"m/it fammitt1", "m/n -> m/it", "m/sl -> m/it", "m/sc -> m/it", "b/n -> m/n", "b/it -> m/it",
                  "b/sl -> m/sl", "b/sc -> m/sc", "bx/n -> m/n", "bx/it -> m/it", "bx/sl -> m/sl", "bx/sc -> m/sc"}}));

// The series is the weight's letters followed by the width's, and "m" is left only when both are
// normal: 200 with 87 gives "b" and "sc", so "bsc", while 80 with 75 gives plain "c".
TEST(NfssNames, SeriesFromWeightAndWidth) {
    EXPECT_EQ(NfssSeries(80, 100), "m");
    EXPECT_EQ(NfssSeries(75, 100), "m");  // book
    EXPECT_EQ(NfssSeries(200, 100), "b");
    EXPECT_EQ(NfssSeries(40, 100), "el");
    EXPECT_EQ(NfssSeries(210, 100), "ub");
    EXPECT_EQ(NfssSeries(100, 100), "mb");
    EXPECT_EQ(NfssSeries(80, 75), "c");
    EXPECT_EQ(NfssSeries(200, 87), "bsc");
    EXPECT_EQ(NfssSeries(180, 125), "sbx");
    EXPECT_EQ(NfssShapeOfSlant(0), "n");
    EXPECT_EQ(NfssShapeOfSlant(100), "it");
    EXPECT_EQ(NfssShapeOfSlant(110), "sl");
}

TEST(LatexFamilyPlanErrors, AFamilyWithoutFacesIsRefused) {
    try {
        PlanLatexFamily("No Such Family", {});
        // FAIL() records the failure and returns without throwing, so the handler below cannot
        // swallow it. An exception of another type passes the handler and fails the test too.
        FAIL();
    } catch (const RastrumError& error) {
        EXPECT_STREQ(error.what(), "fontconfig knows no style of the family No Such Family");
    }
}

}  // namespace
}  // namespace rastrum::texmf
