// The main window: its controls and their starting state, the Font command's effect on the
// controls, the file-name field, the menu, Exit, Options, Contents and the About box.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "support/installed_faces.h"
#include "ui/about_box.h"
#include "ui/options_dialog.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithEveryControlInPlace_data();
    void startsWithEveryControlInPlace();
    void startsInItsFirstState();
    void menuHoldsTheCommands();
    void scalesWithTheScreenDensity();
    void fontCommandUnlocksTheWindowAndDescribesTheFace();
    void fileNameFieldRefusesANinthTypedCharacter();
    void aClickOnTheAboutBoxContentClosesIt_data();
    void aClickOnTheAboutBoxContentClosesIt();
    void contentsOpensTheManual();
    void optionsShowsTheDialogWhichStoresOnClose();
    void printGlyphsWithoutAFontIsRefused();
    void exitClosesTheWindow();
};

void MainWindowTest::startsWithEveryControlInPlace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Image1") << "Image1" << QRect(6, 6, 272, 240) << "";
    QTest::newRow("Bevel1") << "Bevel1" << QRect(4, 4, 276, 244) << "";
    QTest::newRow("Bevel2") << "Bevel2" << QRect(4, 252, 276, 20) << "";
    QTest::newRow("Label1") << "Label1" << QRect(8, 254, 268, 16) << "Select TrueType font from \"Font\" menu";
    QTest::newRow("Panel1") << "Panel1" << QRect(284, 4, 112, 172) << "";
    QTest::newRow("Label2") << "Label2" << QRect(8, 8, 45, 13) << "Filename:";
    QTest::newRow("Edit1") << "Edit1" << QRect(8, 24, 96, 20) << "";
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(8, 56, 96, 48) << " Resolution (XY) ";
    QTest::newRow("LabelRes") << "LabelRes" << QRect(8, 20, 80, 20) << "600x600dpi";
    QTest::newRow("GroupBox2") << "GroupBox2" << QRect(8, 112, 96, 52) << " Scaled ";
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(12, 20, 72, 20) << "1000";
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(288, 180, 104, 40) << "  Convert  ";
    QTest::newRow("Gauge1") << "Gauge1" << QRect(288, 224, 104, 16) << "";
    QTest::newRow("BtnPrGl") << "BtnPrGl" << QRect(288, 244, 104, 28) << " Print glyphs ";
}

QString Caption(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
    return {};
}

void MainWindowTest::startsWithEveryControlInPlace() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    WindowRig rig;
    TForm1& window = rig.Open();
    QCOMPARE(window.Density(), 96);  // the offscreen screen: the layout's own density
    auto* widget = window.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(Caption(widget), caption);
}

void MainWindowTest::startsInItsFirstState() {
    WindowRig rig;
    TForm1& window = rig.Open();
    QCOMPARE(window.windowTitle(), QString("Convert TrueType into TeX fonts"));
    QCOMPARE(window.centralWidget()->size(), QSize(400, 276));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    for (QWidget* control : {static_cast<QWidget*>(window.Edit1), static_cast<QWidget*>(window.ComboBox1),
                             static_cast<QWidget*>(window.BitBtn1), static_cast<QWidget*>(window.BtnPrGl)})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(window.Gauge1->isHidden());
    QCOMPARE(window.Edit1->toolTip(), QString("Mind spaces!"));
    QVERIFY(window.BitBtn1->toolTip().contains(QDir::currentPath()));
    QStringList items;
    for (int i = 0; i < window.ComboBox1->count(); ++i) items << window.ComboBox1->itemText(i);
    QCOMPARE(items, QStringList({"800", "900", "1000", "1095", "1200", "1440", "1728", "2074", "2488"}));
    QCOMPARE(window.CurrentFont().faceName, std::string("System"));
    // No printer (the printing system is out of reach in this test): the built-in 600 dpi device.
    QCOMPARE(window.ResolutionX(), std::int16_t(600));
    QCOMPARE(window.ResolutionY(), std::int16_t(600));
    QVERIFY(rig.messages.shown.empty());
    QVERIFY(window.OptDlg && window.AboutBox);
    QVERIFY(window.OptDlg->isHidden() && window.AboutBox->isHidden());
}

// Run at 96 dpi with the other tests, and again on a 120 dpi screen of its own (see
// tests/CMakeLists.txt): geometry and the glyph table grow with the density.
void MainWindowTest::scalesWithTheScreenDensity() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif").c_str());
    WindowRig rig;
    TForm1& window = rig.Open();
    const int density = window.Density();
    const double ratio = window.devicePixelRatioF();  // Qt's own scaling of the window, if any
    const auto px = [density](int at96) { return int(std::lround(at96 * density / 96.0)); };
    const auto onScreen = [ratio](const QRect& logical) {
        return QRect(int(std::lround(logical.x() * ratio)), int(std::lround(logical.y() * ratio)),
                     int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio)));
    };
    QCOMPARE(onScreen(window.centralWidget()->rect()), QRect(0, 0, px(400), px(276)));
    QCOMPARE(onScreen(window.Image1->geometry()), QRect(px(6), px(6), px(272), px(240)));
    QCOMPARE(onScreen(window.BitBtn1->geometry()), QRect(px(288), px(180), px(104), px(40)));
    QCOMPARE(onScreen(window.OptDlg->rect()), QRect(0, 0, px(320), px(168)));
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
    window.Font1->trigger();
    QCOMPARE(window.Picture().size(), QSize(px(272), px(240)));  // shown pixel for pixel
    const int cell = px(16);  // 16 at 96 dpi, 20 at 120
    const QImage picture = window.Picture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.pixel(17 * cell - 1, 5 * cell + 3), qRgb(128, 128, 128));
    QCOMPARE(picture.pixel(5 * cell + 3, 15 * cell - 1), qRgb(128, 128, 128));
    qInfo("screen density %d dpi, cell %d pixels", density, cell);
}

void MainWindowTest::menuHoldsTheCommands() {
    WindowRig rig;
    TForm1& window = rig.Open();
    QStringList top;
    for (QAction* action : window.MainMenu1->actions()) top << action->text();
    QCOMPARE(top, QStringList({"Fil&e", "&Font", "&Device", "&Options", "&Help"}));
    QStringList file;
    for (QAction* action : window.File1->actions()) file << action->text();
    QCOMPARE(file, QStringList({"Exit"}));
    QStringList help;
    for (QAction* action : window.Help1->actions()) help << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(help, QStringList({"Contents...", "-", "About"}));
    for (const char* name : {"Exit1", "Font1", "Device1", "Options1", "Contents1", "About2"})
        QVERIFY2(window.findChild<QAction*>(name), name);
}

void MainWindowTest::fontCommandUnlocksTheWindowAndDescribesTheFace() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif").c_str());
    struct Case {
        const char* options;
        const char* label;
        std::size_t messages;
    };
    // Destination order without a code table warns, then draws the table in the identity order.
    for (const Case& c : {Case{"", "DejaVu Serif at 10 pt (source)", 0},
                          Case{"[Options]\nPreview=1\n", "DejaVu Serif at 10 pt (destination)", 1}}) {
        WindowRig rig;
        rastrum::testing::WriteFile(rig.settings.Path(), c.options);
        TForm1& window = rig.Open();
        window.Font1->trigger();  // cancelled: nothing changes
        QVERIFY(!window.BitBtn1->isEnabled());
        QCOMPARE(window.CurrentFont().faceName, std::string("System"));

        rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
        window.Font1->trigger();
        QCOMPARE(window.Label1->text(), QString(c.label));
        QCOMPARE(window.Edit1->text(), QString("DejaVu Serif10"));
        for (QWidget* control : {static_cast<QWidget*>(window.Edit1), static_cast<QWidget*>(window.ComboBox1),
                                 static_cast<QWidget*>(window.BitBtn1), static_cast<QWidget*>(window.BtnPrGl)})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(window.CurrentFont().faceName, std::string("DejaVu Serif"));
        QCOMPARE(window.CurrentFont().style, std::string("Book"));
        QCOMPARE(window.CurrentFont().pointSize, 10);
        QCOMPARE(window.Picture().size(), QSize(272, 240));
        QVERIFY(!window.Image1->pixmap().isNull());
        QCOMPARE(rig.messages.shown.size(), c.messages);
        // The chooser starts from the last confirmed choice.
        window.Font1->trigger();
        QCOMPARE(rig.fonts.asked.back(), std::optional<FontChoice>(FontChoice{"DejaVu Serif", "Book", 10}));
    }
}

void MainWindowTest::fileNameFieldRefusesANinthTypedCharacter() {
    WindowRig rig;
    TForm1& window = rig.Open();
    window.Edit1->setEnabled(true);
    QTest::keyClicks(window.Edit1, "ABCDEFGHI");
    QCOMPARE(window.Edit1->text(), QString("ABCDEFGH"));
    // A longer text the program put there stays; it can be shortened but not lengthened.
    window.Edit1->setText("DejaVu Serif10");
    QCOMPARE(window.Edit1->text(), QString("DejaVu Serif10"));
    window.Edit1->end(false);
    QTest::keyClick(window.Edit1, Qt::Key_Backspace);
    QCOMPARE(window.Edit1->text(), QString("DejaVu Serif1"));
    QTest::keyClicks(window.Edit1, "X");
    QCOMPARE(window.Edit1->text(), QString("DejaVu Serif1"));
}

void MainWindowTest::aClickOnTheAboutBoxContentClosesIt_data() {
    QTest::addColumn<QString>("content");
    for (const char* name : {"Panel1", "ProgramIcon", "ProductName", "Version", "Label1"})
        QTest::newRow(name) << name;
}

void MainWindowTest::aClickOnTheAboutBoxContentClosesIt() {
    QFETCH(QString, content);
    WindowRig rig;
    TForm1& window = rig.Open();
    bool closedByClick = false;
    rig.dialogs.answer = [&](QDialog& dialog) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.windowTitle(), QString("About Rastrum"));
        QCOMPARE(dialog.size(), QSize(300, 140));
        QTest::mouseClick(dialog.findChild<QWidget*>(content), Qt::LeftButton);
        closedByClick = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    };
    window.About2->trigger();
    QCOMPARE(rig.dialogs.shown, std::vector<QString>{"AboutBox"});
    QVERIFY(closedByClick);
    QCOMPARE(window.AboutBox->ProductName->text(), QString("Rastrum"));
    QCOMPARE(window.AboutBox->Version->text(), QString("Version 1.32"));
    QVERIFY(!(window.AboutBox->windowFlags() & Qt::WindowCloseButtonHint));
}

void MainWindowTest::contentsOpensTheManual() {
    struct Case {
        std::vector<std::string> manuals;  // relative to the program's folder
        bool opens;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {{"../share/doc/rastrum/index.html", "manual/index.html"}, true, "share/doc/rastrum/index.html"},
        {{"manual/index.html"}, true, "bin/manual/index.html"},
        {{}, true, std::nullopt},
        {{"manual/index.html"}, false, "bin/manual/index.html"},
    };
    for (const Case& c : cases) {
        WindowRig rig;
        QDir().mkpath(QString::fromStdString(rig.programDirectory));
        for (const std::string& manual : c.manuals) {
            QDir().mkpath(QFileInfo(QString::fromStdString(rig.programDirectory + manual)).absolutePath());
            rastrum::testing::WriteFile(rig.programDirectory + manual, "<html></html>");
        }
        rig.urls.opens = c.opens;
        TForm1& window = rig.Open();
        window.Contents1->trigger();
        if (c.opened) {
            QCOMPARE(rig.urls.opened.size(), std::size_t(1));
            QCOMPARE(rig.urls.opened[0], QUrl::fromLocalFile(QString::fromStdString(rig.dir.File(*c.opened))));
        }
        if (c.opened && c.opens) {
            QVERIFY(rig.messages.shown.empty());
        } else {
            QCOMPARE(rig.messages.shown.size(), std::size_t(1));
            QCOMPARE(rig.messages.shown[0],
                     (Message{"Unable to launch the help viewer", "Rastrum: Error", MessageIcon::Stop}));
        }
    }
}

void MainWindowTest::optionsShowsTheDialogWhichStoresOnClose() {
    WindowRig rig;
    TForm1& window = rig.Open();
    rig.dialogs.answer = [](QDialog& dialog) {
        auto* destination = dialog.findChild<QAbstractButton*>("rbDestination");
        QVERIFY(destination);
        destination->click();
        QTest::mouseClick(dialog.findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    };
    window.Options1->trigger();
    QCOMPARE(rig.dialogs.shown, std::vector<QString>{"OptDlg"});
    QVERIFY(window.OptDlg->isHidden());
    QCOMPARE(rig.settings.ReadInteger("Preview", 0), 1);
    QCOMPARE(window.OptDlg->CurrentSettings().Preview, std::int16_t(1));
}

void MainWindowTest::printGlyphsWithoutAFontIsRefused() {
    WindowRig rig;
    TForm1& window = rig.Open();
    window.PrintGlyphs1Click();
    window.Button1Click();
    const Message refused{"No font selected.", "Rastrum: Error", MessageIcon::None};
    QCOMPARE(rig.messages.shown, (std::vector<Message>{refused, refused}));
    QVERIFY(!QApplication::overrideCursor());
}

void MainWindowTest::exitClosesTheWindow() {
    WindowRig rig;
    TForm1& window = rig.Open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Exit1->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(rig.messages.shown.empty());
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
