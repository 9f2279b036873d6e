// A LaTeX family's record is read back as written, and only what names Rastrum's own fonts and
// files is taken from it: uninstall removes what the record lists, so a record that someone else
// wrote, or edited, must not lead it outside Rastrum's folders.
#include <gtest/gtest.h>

#include "texmf/family_record.h"

namespace rastrum::texmf {
namespace {

namespace fs = std::filesystem;

TEST(FamilyRecord, ReadsBackWhatItWrites) {
    const FamilyRecord written{"dvsl",
                               "DejaVu Serif",
                               {"dvslmnt1", "dvslbnt1"},
                               {"tex/latex/rastrum/dvsl/t1dvsl.fd", "fonts/map/pdftex/rastrum/rastrum-dvsl.map",
                                "fonts/truetype/rastrum/dvsl/rastrum-dvsl-DejaVuSerif.ttf"}};
    const FamilyRecord read = ParseFamilyRecord(FamilyRecordText(written));
    EXPECT_EQ(read.name, written.name);
    EXPECT_EQ(read.face, written.face);
    EXPECT_EQ(read.fonts, written.fonts);
    EXPECT_EQ(read.files, written.files);
}

TEST(FamilyRecord, TakesNothingButRastrumsFontsAndFiles) {
    const struct {
        std::string line;
        std::vector<std::string> fonts;
        std::vector<fs::path> files;
    } cases[] = {
        {"font dvslmnt1", {"dvslmnt1"}, {}},
        {"font ../x", {}, {}},
        {"font a b", {}, {}},
        {"file tex/latex/rastrum/dvsl/dvsl.sty", {}, {"tex/latex/rastrum/dvsl/dvsl.sty"}},
        {"file tex/latex/rastrum/../../../etc/passwd", {}, {}},
        {"file /etc/passwd", {}, {}},
        {"file tex/latex/base/article.cls", {}, {}},
        {"file fonts/tfm/public/cm/cmr10.tfm", {}, {}},
        {"file ls-R", {}, {}},
        {"file fonts/tfm/rastrum/dvsr10/dvsr10.tfm", {}, {}},
        {"file fonts/pk/modeless/rastrum/dvsr10/dpi600/dvsr10.pk", {}, {}},
        {"file fonts/enc/rastrum/dvslmnt1/rastrum-dvslmnt1.enc", {}, {"fonts/enc/rastrum/dvslmnt1/rastrum-dvslmnt1.enc"}},
        {"file tex/latex/rastrum", {}, {}},
        {"file tex/latex/rastrum/dvsl/x\x1b.fd", {}, {}},
        {"unknown tex/latex/rastrum/dvsl/dvsl.sty", {}, {}},
    };
    for (const auto& c : cases) {
        const FamilyRecord read = ParseFamilyRecord("family dvsl\nface DejaVu Serif\n" + c.line + "\n");
        EXPECT_EQ(read.fonts, c.fonts) << c.line;
        EXPECT_EQ(read.files, c.files) << c.line;
    }
}

}  // namespace
}  // namespace rastrum::texmf
