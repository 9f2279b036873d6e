// Which face made the files a conversion is about to replace: the GF file's "identifier" special
// among those that close it (between its last character and its postamble), else the PL file's
// FAMILY. A special inside a character or among the locators names no face, whatever its text.
#include <QtTest>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/gf_builder.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "ui/output_owner.h"

using rastrum::testing::GfBuilder;

class OutputOwnerTest : public QObject {
    Q_OBJECT

private slots:
    void theClosingIdentifierNamesTheFace();
};

namespace {

std::vector<std::uint8_t> GfWith(const std::string& insideCharacter, const std::vector<std::string>& closing,
                                 const std::string& amongLocators = "") {
    GfBuilder gf;
    gf.Boc(65, 0, 0, 0, 0);  // empty: within the postamble's bounds, which the builder writes as 0
    if (!insideCharacter.empty()) gf.Special(insideCharacter);
    gf.Eoc();
    for (const std::string& text : closing) gf.Special(text);
    gf.CharLoc0(65, 2, 0x20000);
    if (!amongLocators.empty()) gf.PostambleSpecial(amongLocators);
    return gf.Finish();
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

void OutputOwnerTest::theClosingIdentifierNamesTheFace() {
    const std::string serif = "DejaVu Serif";
    const std::vector<std::uint8_t> serifWithOtherInside =
        GfWith("identifier Other Face", {"identifier DejaVu Serif", "codingscheme ANSI", "fontfacebyte"});
    const struct {
        const char* what;
        std::string gf;
        std::string plFamily;  // empty: no PL file
        std::optional<std::string> other;
        bool gftypeReads = true;  // false: gftype refuses the file
    } cases[] = {
        {"a character's special names another face", Text(serifWithOtherInside), "", std::nullopt},
        {"no closing identifier", Text(GfWith("identifier Other Face", {"codingscheme ANSI"})), "", std::nullopt},
        // gftopk reads over specials among the locators, as the PK writer does; gftype, stricter,
        // refuses them.
        {"an identifier among the locators", Text(GfWith("", {"codingscheme ANSI"}, "identifier Other Face")), "",
         std::nullopt, false},
        {"the last closing identifier counts", Text(GfWith("", {"identifier DejaVu Serif", "identifier Other Face"})), "",
         "Other Face"},
        {"the closing identifier names another face", Text(GfWith("identifier DejaVu Serif", {"identifier Other Face"})),
         serif, "Other Face"},
        {"no closing identifier: the PL file tells", Text(GfWith("identifier DejaVu Serif", {})), "Other Face",
         "Other Face"},
        {"a GF file cut short tells nothing", Text(serifWithOtherInside).substr(0, serifWithOtherInside.size() - 30), "",
         std::nullopt, false},
    };
    rastrum::testing::TempDir dir;
    for (const auto& c : cases) {
        const std::string gf = dir.File("owner.gf");
        const std::string pl = dir.File("owner.pl");
        std::filesystem::remove(pl);
        rastrum::testing::WriteFile(gf, c.gf);
        if (!c.plFamily.empty()) rastrum::testing::WriteFile(pl, "(FAMILY " + c.plFamily + ")\n");
        const std::string problems = rastrum::testing::GfTypeProblems(gf);
        QVERIFY2(problems.empty() == c.gftypeReads, (std::string(c.what) + ": gftype says " + problems).c_str());
        const std::optional<std::string> other = rastrum::ui::OtherFaceOfOutput(gf, pl, serif);
        QVERIFY2(other == c.other, (std::string(c.what) + ": " + other.value_or("no other face")).c_str());
    }
}

QTEST_MAIN(OutputOwnerTest)
#include "output_owner_test.moc"
