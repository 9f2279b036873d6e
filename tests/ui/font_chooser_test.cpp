// The font chooser over a fontconfig configuration of the test's own: the committed TrueType
// test faces, a CFF face and a TrueType face named "System", neither of which may be offered.
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <cstdlib>

#include "support/temp_dir.h"
#include "ui/font_dialog.h"
#include "support/installed_faces.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;

class FontChooserTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void offersTheTrueTypeFamiliesAndNothingElse();
    void offersTheStylesEachFamilyHas_data();
    void offersTheStylesEachFamilyHas();
    void listsStylesByWeightWidthAndSlant();
    void returnsFamilyStyleAndSize();
    void refusesATypedNameThatIsNoFamily_data();
    void refusesATypedNameThatIsNoFamily();
    void drawsTheSampleInTheFace();
    void startsFromTheLastChoice();
    void preselectsTheRegularStyle();
    void aFontInstalledMeanwhileIsOfferedNextTime();
    void drawsEachFaceOfACollection_data();
    void drawsEachFaceOfACollection();

private:
    std::unique_ptr<FontDialog> Dialog(const std::optional<FontChoice>& initial = std::nullopt);

    rastrum::testing::TempDir dir_;
    std::unique_ptr<CatalogSource> catalog_;
    std::unique_ptr<FaceCache> faces_;
    FontDialog::StyleOrder styleOrder_;  // empty: the catalog's order
};

void FontChooserTest::initTestCase() {
    const std::string config = dir_.File("fonts.conf");
    // The two folder macros are string literals, joined at compile time. The cache folder lies in
    // the temporary folder too, so a run does not depend on what the user's font cache holds.
    rastrum::testing::WriteFile(config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                        "<fontconfig>\n  <dir>" RASTRUM_TEST_FONTS "</dir>\n  <dir>" RASTRUM_UI_TEST_FONTS
                                        "</dir>\n  <cachedir>" +
                                            dir_.File("cache") + "</cachedir>\n</fontconfig>\n");
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    // Must follow the setenv: fontconfig reads the variable when it loads its configuration, so a
    // catalog built earlier would search the machine's fonts.
    catalog_ = std::make_unique<CatalogSource>();
    faces_ = std::make_unique<FaceCache>(*catalog_);
}

std::unique_ptr<FontDialog> FontChooserTest::Dialog(const std::optional<FontChoice>& initial) {
    const auto regularStyle = [this](const std::string& family) {
        const std::optional<FaceEntry> regular = catalog_->Get()->FindFaceEntry(family, "");
        return regular ? regular->style : std::string();
    };
    auto dialog =
        std::make_unique<FontDialog>(catalog_->Get()->ListTrueTypeFaces(), *faces_, regularStyle, styleOrder_, initial);
    dialog->show();
    return dialog;
}

void FontChooserTest::offersTheTrueTypeFamiliesAndNothingElse() {
    const auto dialog = Dialog();
    // The whole list is compared, so order counts, and an offered "System" or "Rastrum Chooser
    // Cff" would fail here.
    QCOMPARE(dialog->Families(),
             QStringList({"Rastrum Chooser", "Rastrum Collection", "Rastrum Test Box", "Rastrum Test Cell",
                          "Rastrum Test Hinted", "Rastrum Test Odd", "Rastrum Test Pair", "Rastrum Test Slant",
                          "Rastrum Test Symbol", "Rastrum Test Tiny", "Rastrum Test Upright"}));
    QCOMPARE(dialog->SizeBox->minimum(), 4);
    QCOMPARE(dialog->SizeBox->maximum(), 72);
    QCOMPARE(dialog->SizeBox->value(), 12);
}

void FontChooserTest::offersTheStylesEachFamilyHas_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("styles");
    QTest::newRow("two real styles") << "Rastrum Chooser" << QStringList({"Bold", "Regular"});
    // A family without a regular face lists just what it has; no "Regular" is made up for it.
    QTest::newRow("italic only") << "Rastrum Test Slant" << QStringList({"Italic"});
    QTest::newRow("regular only") << "Rastrum Test Box" << QStringList({"Regular"});
}

void FontChooserTest::offersTheStylesEachFamilyHas() {
    QFETCH(QString, family);
    QFETCH(QStringList, styles);
    const auto dialog = Dialog();
    // An unknown family gives indexOf -1, which selects no row, and the check of the edit field
    // then fails.
    dialog->FamilyList->setCurrentRow(dialog->Families().indexOf(family));
    QCOMPARE(dialog->FamilyEdit->text(), family);
    QCOMPARE(dialog->Styles(), styles);
}

// The chooser lists a family's styles by weight, width and slant, not alphabetically; the style
// a family picked selects is still its regular one.
void FontChooserTest::listsStylesByWeightWidthAndSlant() {
    styleOrder_ = [this](const std::string& family) { return StylesInReadingOrder(*catalog_->Get(), family); };
    const auto dialog = Dialog();
    styleOrder_ = nullptr;
    dialog->FamilyList->setCurrentRow(dialog->Families().indexOf("Rastrum Chooser"));
    QCOMPARE(dialog->Styles(), QStringList({"Regular", "Bold"}));
    QCOMPARE(dialog->StyleList->currentItem()->text(), QString("Regular"));
    if (rastrum::testing::InstalledFaceFile("DejaVu Serif", "Bold Italic")) {
        const std::vector<std::string> serif = StylesInReadingOrder(FontCatalog(), "DejaVu Serif");
        const auto at = [&](const char* style) { return std::find(serif.begin(), serif.end(), style) - serif.begin(); };
        QVERIFY(at("Book") < at("Italic") && at("Italic") < at("Bold") && at("Bold") < at("Bold Italic"));
    }
}

void FontChooserTest::returnsFamilyStyleAndSize() {
    const auto dialog = Dialog();
    dialog->FamilyList->setCurrentRow(0);
    // Row 0 is "Bold", as styles are sorted. It is set by hand because picking a family selects
    // its regular style.
    dialog->StyleList->setCurrentRow(0);
    dialog->SizeBox->setValue(100);  // beyond 72: held at 72
    QCOMPARE(dialog->SizeBox->value(), 72);
    // 24 differs from both the starting 12 and the limit 72, so the size returned can only come
    // from this call.
    dialog->SizeBox->setValue(24);
    QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->Chosen(), std::optional<FontChoice>(FontChoice{"Rastrum Chooser", "Bold", 24}));
}

void FontChooserTest::refusesATypedNameThatIsNoFamily_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("family");  // empty: refused
    // Letter case is ignored in the match, yet the choice carries the family's own spelling.
    QTest::newRow("other letter case") << "rastrum test box" << "Rastrum Test Box";
    QTest::newRow("not installed") << "Rastrum Test Nothing" << "";
    QTest::newRow("a CFF face") << "Rastrum Chooser Cff" << "";
    QTest::newRow("System") << "System" << "";
    QTest::newRow("empty") << "" << "";
}

void FontChooserTest::refusesATypedNameThatIsNoFamily() {
    QFETCH(QString, typed);
    QFETCH(QString, family);
    const auto dialog = Dialog();
    dialog->FamilyEdit->clear();
    // Keys arrive one at a time, so the dialog also handles each unfinished name on the way.
    QTest::keyClicks(dialog->FamilyEdit, typed);
    dialog->accept();
    if (family.isEmpty()) {
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->Chosen());
        QCOMPARE(dialog->Problem->text(), "There is no TrueType font named \"" + typed + "\".");
    } else {
        QVERIFY(!dialog->isVisible());
        QCOMPARE(QString::fromStdString(dialog->Chosen()->family), family);
        // No style was touched: "Regular" comes from the preselection that a typed name triggers.
        QCOMPARE(dialog->Chosen()->style, std::string("Regular"));
    }
}

void FontChooserTest::drawsTheSampleInTheFace() {
    // Every glyph of the chooser's test face is a black box: the sample shows black, and nothing
    // at all for a face that cannot be drawn.
    auto darkPixels = [](const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64;
        return dark;
    };
    const auto dialog = Dialog();
    QCOMPARE(darkPixels(dialog->Sample->grab().toImage()), 0);
    dialog->FamilyList->setCurrentRow(0);
    const int boxes = darkPixels(dialog->Sample->grab().toImage());
    QVERIFY2(boxes > 50, qPrintable(QString::number(boxes)));
    dialog->SizeBox->setValue(6);
    QVERIFY(darkPixels(dialog->Sample->grab().toImage()) < boxes);
    // At 72 points the whole line shows, made smaller where the view is too narrow for it: the
    // last column stays white.
    dialog->SizeBox->setValue(72);
    const QImage large = dialog->Sample->grab().toImage();
    QVERIFY(darkPixels(large) > boxes);
    for (int y = 0; y < large.height(); ++y)
        QVERIFY2(qGray(large.pixel(large.width() - 2, y)) > 64, qPrintable(QString("row %1 cut at the right").arg(y)));
}

void FontChooserTest::startsFromTheLastChoice() {
    const auto dialog = Dialog(FontChoice{"Rastrum Chooser", "Regular", 30});
    QCOMPARE(dialog->FamilyEdit->text(), QString("Rastrum Chooser"));
    // Selected, so that a name typed replaces it instead of being appended.
    QCOMPARE(dialog->FamilyEdit->selectedText(), QString("Rastrum Chooser"));
    QTest::keyClicks(dialog->FamilyEdit, "Rastrum Test Box");
    QCOMPARE(dialog->FamilyEdit->text(), QString("Rastrum Test Box"));
    dialog->FamilyEdit->setText("Rastrum Chooser");
    dialog->FamilyList->setCurrentRow(dialog->Families().indexOf("Rastrum Chooser"));
    dialog->StyleList->setCurrentRow(dialog->Styles().indexOf("Regular"));
    QCOMPARE(dialog->FamilyList->currentItem()->text(), QString("Rastrum Chooser"));
    QCOMPARE(dialog->StyleList->currentItem()->text(), QString("Regular"));
    QCOMPARE(dialog->SizeBox->value(), 30);
}

// A family picked selects its regular style, not the first in the list ("Bold" sorts before
// "Regular"); switching family keeps the style where the new family has it, else takes the new
// family's regular one.
void FontChooserTest::preselectsTheRegularStyle() {
    const auto dialog = Dialog();
    // Returns the style that is current after the family is picked, or an empty string if none is.
    const auto pick = [&](const QString& family) {
        dialog->FamilyList->setCurrentRow(dialog->Families().indexOf(family));
        return dialog->StyleList->currentItem() ? dialog->StyleList->currentItem()->text() : QString();
    };
    QCOMPARE(pick("Rastrum Chooser"), QString("Regular"));
    QCOMPARE(pick("Rastrum Test Slant"), QString("Italic"));  // its only style
    // The style before this is "Italic", which the collection lacks, so its regular one is taken.
    QCOMPARE(pick("Rastrum Collection"), QString("Regular"));
    dialog->StyleList->setCurrentRow(dialog->Styles().indexOf("Bold"));
    QCOMPARE(pick("Rastrum Chooser"), QString("Bold"));  // kept: the family has it
    QCOMPARE(pick("Rastrum Test Box"), QString("Regular"));
    QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The choice must follow the fallback and not the "Bold" kept one family earlier.
    QCOMPARE(dialog->Chosen()->style, std::string("Regular"));

    const auto typed = Dialog();  // a family typed selects its regular style as well
    QTest::keyClicks(typed->FamilyEdit, "rastrum chooser");
    QCOMPARE(typed->StyleList->currentItem()->text(), QString("Regular"));
}

// A font copied into a font folder while the program runs: the catalog reads the faces anew once
// fontconfig sees the folder changed, and the faces drawn are looked up again.
void FontChooserTest::aFontInstalledMeanwhileIsOfferedNextTime() {
    rastrum::testing::TempDir dir;
    std::filesystem::create_directories(dir.File("fonts"));
    const std::string config = dir.File("fonts.conf");
    rastrum::testing::WriteFile(config, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                        "<fontconfig>\n  <dir>" + dir.File("fonts") + "</dir>\n  <cachedir>" +
                                            dir.File("cache") + "</cachedir>\n</fontconfig>\n");
    const std::string previous = std::getenv("FONTCONFIG_FILE");
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
    CatalogSource catalog;
    FaceCache faces(catalog);
    QVERIFY(catalog.Get()->ListTrueTypeFaces().empty());
    QVERIFY(!faces.Find("Rastrum Test Box", "Regular", 20));
    catalog.Refresh();  // nothing changed: the same catalog
    QCOMPARE(catalog.Generation(), 0);

    // fontconfig compares whole seconds of time() with the folder's time, and takes a time ahead
    // of time() for a clock fault. A file system's times can run a little ahead of time(), so the
    // folder and the file are given time()'s second, a second or more after the last look.
    QTest::qSleep(1100);
    std::filesystem::copy_file(RASTRUM_TEST_FONTS "/RastrumTestBox.ttf", dir.File("fonts/RastrumTestBox.ttf"));
    const timespec now[2] = {{std::time(nullptr), 0}, {std::time(nullptr), 0}};
    for (const std::string& changed : {dir.File("fonts/RastrumTestBox.ttf"), dir.File("fonts")})
        QCOMPARE(::utimensat(AT_FDCWD, changed.c_str(), now, 0), 0);
    catalog.Refresh();
    QCOMPARE(catalog.Generation(), 1);
    const std::vector<FaceEntry> listed = catalog.Get()->ListTrueTypeFaces();
    QCOMPARE(listed.size(), std::size_t(1));
    QCOMPARE(listed[0].family, std::string("Rastrum Test Box"));
    QVERIFY(faces.Find("Rastrum Test Box", "Regular", 20));
    ::setenv("FONTCONFIG_FILE", previous.c_str(), 1);
}

void FontChooserTest::drawsEachFaceOfACollection_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("width");  // of the box A at a cell of 100 pixels (the em is the cell)
    // The two faces differ in the width of A, 50 and 80 pixels, which shows which face of the file
    // was drawn. Were the style ignored, both rows would measure the same.
    QTest::newRow("face 0") << "Regular" << 50;
    QTest::newRow("face 1") << "Bold" << 80;
}

void FontChooserTest::drawsEachFaceOfACollection() {
    QFETCH(QString, style);
    QFETCH(int, width);
    QImage picture(200, 120, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so without the fill stray dark ones could widen the
    // measured box.
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is read; the canvas, declared later,
        // goes before its painter.
        QPainter painter(&picture);
        PainterCanvas canvas(painter, *faces_);
        canvas.SetFont({"Rastrum Collection", style.toStdString(), 100, kBlack});
        canvas.DrawCode(10, 10, 'A');
    }
    // Starts null, and uniting a null rectangle with a pixel gives that pixel, so this ends as the
    // bounding box of the dark pixels.
    QRect ink;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    QVERIFY2(std::abs(ink.width() - width) <= 1, qPrintable(QString::number(ink.width())));
    // Drawn at x 10 with a bearing of 5 pixels, the box starts at 15; one pixel either way is
    // allowed for rounding.
    QVERIFY2(std::abs(ink.left() - 15) <= 1, qPrintable(QString::number(ink.left())));  // its left side bearing
    // QRect::bottom() is the last row inside, hence the 1 added: top 10 plus ascent 80 gives 90.
    QVERIFY2(std::abs(ink.bottom() + 1 - 90) <= 1, qPrintable(QString::number(ink.bottom())));  // baseline: ascent 80
}

// Supplies main() with an application object and runs the private slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FontChooserTest)
#include "font_chooser_test.moc"
