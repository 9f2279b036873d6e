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
#include <QStyleOptionGroupBox>
#include <QtTest>

#include <filesystem>

#include "support/installed_faces.h"
#include "ui/about_box.h"
#include "ui/options_dialog.h"
#include "ui/qt_services.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;

// Drives the real main window through its actions and controls, then reads back its widgets, its
// settings file and what the rig recorded: messages, dialogs shown, files opened. Answers to the
// Font and Device commands are set in the rig beforehand; without one the command counts as
// cancelled. A restart is played by resetting the rig's window and opening another over the same
// settings. Expected positions are pixels at 96 dpi, except where a test scales them by the
// density, and tests that draw glyphs skip where DejaVu Serif is not installed.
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
    void contentsReportsAnOpenerThatFails_data();
    void contentsReportsAnOpenerThatFails();
    void everyTextFitsItsControl();
    void theGaugeShowsItsPercentageOverBothParts();
    void theLastFaceComesBackAtStartUp();
    void optionsShowsTheDialogWhichStoresOnClose();
    void printGlyphsWithoutAFontIsRefused();
    void exitClosesTheWindow();
    void anUnwritableSettingsFileIsToldOncePerRun();
    void theIconIsDrawnFromItsSvgAtEverySize();
    void aLargerTableGrowsTheWindowAndKeepsTheSideControls_data();
    void aLargerTableGrowsTheWindowAndKeepsTheSideControls();
};

// Names are the widgets' object names, and each rectangle is relative to the widget's parent:
// Label2 at (8, 8) lies inside Panel1, and LabelRes at (2, 20) inside GroupBox1.
void MainWindowTest::startsWithEveryControlInPlace_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // The glyph table: 17 columns by 15 rows of 16-pixel cells make 272 by 240. Bevel1 surrounds
    // it with 2 pixels on each side.
    QTest::newRow("Image1") << "Image1" << QRect(6, 6, 272, 240) << "";
    QTest::newRow("Bevel1") << "Bevel1" << QRect(4, 4, 276, 244) << "";
    QTest::newRow("Bevel2") << "Bevel2" << QRect(4, 252, 276, 20) << "";
    QTest::newRow("Label1") << "Label1" << QRect(8, 254, 268, 16) << "Select TrueType font from \"Font\" menu";
    QTest::newRow("Panel1") << "Panel1" << QRect(284, 4, 112, 172) << "";
    QTest::newRow("Label2") << "Label2" << QRect(8, 8, 96, 13) << "File&name:";  // wide enough for its text
    QTest::newRow("Edit1") << "Edit1" << QRect(8, 24, 96, 20) << "";
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(8, 56, 96, 48) << " Resolution (XY) ";
    QTest::newRow("LabelRes") << "LabelRes" << QRect(2, 20, 92, 20) << "600x600dpi";  // for "32767x32767dpi"
    QTest::newRow("GroupBox2") << "GroupBox2" << QRect(8, 112, 96, 52) << " Scaled ";
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(12, 20, 72, 20) << "1000";
    QTest::newRow("BitBtn1") << "BitBtn1" << QRect(288, 180, 104, 40) << "  Convert  ";
    QTest::newRow("Gauge1") << "Gauge1" << QRect(288, 224, 104, 16) << "";
    QTest::newRow("BtnPrGl") << "BtnPrGl" << QRect(288, 244, 104, 28) << " Print glyphs ";
}

// Tries the widget classes in turn and gives the text the user would see. A widget of another
// class, such as the gauge or a plain frame, yields an empty string, which is what its row in the
// table expects.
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
    MainWindow& window = rig.Open();
    // Checked first, because the rectangles in the table hold at this density alone.
    QCOMPARE(window.Density(), 96);  // the offscreen screen: the layout's own density
    // The search goes through all levels of children, so controls inside the panel and the group
    // boxes are found too.
    auto* widget = window.findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(Caption(widget), caption);
}

void MainWindowTest::startsInItsFirstState() {
    WindowRig rig;
    MainWindow& window = rig.Open();
    QCOMPARE(window.windowTitle(), QString("Convert TrueType into TeX fonts"));
    QCOMPARE(window.centralWidget()->size(), QSize(400, 276));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    // The casts give the list one element type; the controls' own classes differ.
    for (QWidget* control : {static_cast<QWidget*>(window.fileNameEdit), static_cast<QWidget*>(window.magnificationBox),
                             static_cast<QWidget*>(window.convertButton), static_cast<QWidget*>(window.printGlyphsButton)})
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    // isHidden() rather than isVisible(): the window itself is not shown here, so isVisible()
    // would be false for every child and tell nothing.
    QVERIFY(window.gauge->isHidden());
    QCOMPARE(window.fileNameEdit->toolTip(), QString("Mind spaces!"));
    // With no output folder stored, the tool tip names the current directory as the place the
    // files go to.
    QVERIFY(window.convertButton->toolTip().contains(QDir::currentPath()));
    QStringList items;
    for (int i = 0; i < window.magnificationBox->count(); ++i) items << window.magnificationBox->itemText(i);
    QCOMPARE(items, QStringList({"800", "900", "1000", "1095", "1200", "1440", "1728", "2074", "2488"}));
    // "System" is the face the window holds while no font has been chosen.
    QCOMPARE(window.CurrentFont().faceName, std::string("System"));
    // No printer (the printing system is out of reach in this test): the built-in 600 dpi device.
    QCOMPARE(window.ResolutionX(), std::int16_t(600));
    QCOMPARE(window.ResolutionY(), std::int16_t(600));
    QVERIFY(rig.messages.shown.empty());
    QVERIFY(window.optionsDialog && window.aboutBox);
    QVERIFY(window.optionsDialog->isHidden() && window.aboutBox->isHidden());
}

// Run at 96 dpi with the other tests, and again on a 120 dpi screen of its own (see
// tests/CMakeLists.txt): geometry and the glyph table grow with the density.
void MainWindowTest::scalesWithTheScreenDensity() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif").c_str());
    WindowRig rig;
    MainWindow& window = rig.Open();
    const int density = window.Density();
    const double ratio = window.devicePixelRatioF();  // Qt's own scaling of the window, if any
    // Turns a length at 96 dpi into pixels of this screen, rounded to the nearest: at 120 dpi, 16
    // gives 20 and 272 gives 340.
    const auto px = [density](int at96) { return int(std::lround(at96 * density / 96.0)); };
    // Multiplies Qt's logical coordinates by the device pixel ratio; with a ratio of 1 they pass
    // unchanged.
    const auto onScreen = [ratio](const QRect& logical) {
        return QRect(int(std::lround(logical.x() * ratio)), int(std::lround(logical.y() * ratio)),
                     int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio)));
    };
    QCOMPARE(onScreen(window.centralWidget()->rect()), QRect(0, 0, px(400), px(276)));
    QCOMPARE(onScreen(window.glyphTable->geometry()), QRect(px(6), px(6), px(272), px(240)));
    QCOMPARE(onScreen(window.convertButton->geometry()), QRect(px(288), px(180), px(104), px(40)));
    QCOMPARE(onScreen(window.optionsDialog->rect()), QRect(0, 0, px(320), px(168)));
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
    window.fontAction->trigger();
    QCOMPARE(window.Picture().size(), QSize(px(272), px(240)));  // shown pixel for pixel
    const int cell = px(16);  // 16 at 96 dpi, 20 at 120
    const QImage picture = window.Picture().convertToFormat(QImage::Format_RGB32);
    // The right-hand grid line, on the last pixel column of cell 17. At 96 dpi this is the point
    // (271, 83): three pixels into a row, so that no horizontal line is hit by chance. The next
    // check does the same for the bottom line.
    QCOMPARE(picture.pixel(17 * cell - 1, 5 * cell + 3), qRgb(128, 128, 128));
    QCOMPARE(picture.pixel(5 * cell + 3, 15 * cell - 1), qRgb(128, 128, 128));
    qInfo("screen density %d dpi, cell %d pixels", density, cell);
}

void MainWindowTest::menuHoldsTheCommands() {
    WindowRig rig;
    MainWindow& window = rig.Open();
    QStringList top;
    for (QAction* action : window.mainMenu->actions()) top << action->text();
    QCOMPARE(top, QStringList({"Fil&e", "&Font", "&Device", "&Options", "&View", "&Help"}));
    QStringList view;
    // A star marks the checked entry, so one comparison covers both the texts and which size is in
    // force.
    for (QAction* action : window.viewMenu->actions()) view << action->text() + (action->isChecked() ? " *" : "");
    QCOMPARE(view, QStringList({"&Small table *", "&Medium table", "&Large table"}));
    QStringList file;
    // A separator has an empty text, which is the blank entry between the two commands.
    for (QAction* action : window.fileMenu->actions()) file << action->text();
    QCOMPARE(file, QStringList({"&Output folder...", "", "E&xit"}));
    QCOMPARE(window.exitAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(window.convertButton->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(window.printGlyphsButton->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QVERIFY2(window.convertButton->toolTip().endsWith("(Ctrl+R)"), qPrintable(window.convertButton->toolTip()));
    QVERIFY2(window.printGlyphsButton->toolTip().endsWith("(Ctrl+P)"), qPrintable(window.printGlyphsButton->toolTip()));
    // The labels of the fields carry mnemonics that move to their fields.
    QCOMPARE(window.fileNameLabel->buddy(), static_cast<QWidget*>(window.fileNameEdit));
    // No two of them share a letter: Qt would then take neither.
    QStringList mnemonics;
    // Gives the letter after the first ampersand in lower case, so "File&name:" gives "n". A text
    // without one, or with it as the last character, gives an empty string.
    const auto mnemonic = [](const QString& text) {
        const qsizetype at = text.indexOf('&');
        return at >= 0 && at + 1 < text.size() ? text.mid(at + 1, 1).toLower() : QString();
    };
    // Only the menu bar's own entries and the labels are gathered, as these are reachable at the
    // same time; the entries inside a menu work only while it is open.
    for (QAction* action : window.mainMenu->actions()) mnemonics << mnemonic(action->text());
    for (QLabel* label : window.centralWidget()->findChildren<QLabel*>()) mnemonics << mnemonic(label->text());
    // Texts without a mnemonic all give the same empty string and would count as duplicates.
    mnemonics.removeAll(QString());
    // A set drops repeats, so the sizes agree only when each letter occurs once.
    QCOMPARE(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size());
    QStringList help;
    for (QAction* action : window.helpMenu->actions()) help << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(help, QStringList({"Contents...", "-", "About"}));
    for (const char* name : {"OutputFolder1", "Exit1", "Font1", "Device1", "Options1", "Contents1", "About2"})
        QVERIFY2(window.findChild<QAction*>(name), name);
}

// Runs the Font command three times on one window: cancelled, then answered, then once more to see
// what the chooser is started with. This is done for both orders of the glyph table.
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
        // Written before the window opens, since the window takes its options from the file at its
        // start.
        rastrum::testing::WriteFile(rig.settings.Path(), c.options);
        MainWindow& window = rig.Open();
        window.fontAction->trigger();  // cancelled: nothing changes
        QVERIFY(!window.convertButton->isEnabled());
        QCOMPARE(window.CurrentFont().faceName, std::string("System"));

        rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
        window.fontAction->trigger();
        QCOMPARE(window.statusLine->text(), QString(c.label));
        // The proposed file name is the face name followed by the size. At 14 characters it is
        // longer than the eight that can be typed into the field.
        QCOMPARE(window.fileNameEdit->text(), QString("DejaVu Serif10"));
        for (QWidget* control : {static_cast<QWidget*>(window.fileNameEdit), static_cast<QWidget*>(window.magnificationBox),
                                 static_cast<QWidget*>(window.convertButton), static_cast<QWidget*>(window.printGlyphsButton)})
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(window.CurrentFont().faceName, std::string("DejaVu Serif"));
        QCOMPARE(window.CurrentFont().style, std::string("Book"));
        QCOMPARE(window.CurrentFont().pointSize, 10);
        QCOMPARE(window.Picture().size(), QSize(272, 240));
        QVERIFY(!window.glyphTable->pixmap().isNull());
        // Counted before the command runs again below, so the number stands for one choice of a
        // font only.
        QCOMPARE(rig.messages.shown.size(), c.messages);
        // The chooser starts from the last confirmed choice.
        window.fontAction->trigger();
        QCOMPARE(rig.fonts.asked.back(), std::optional<FontChoice>(FontChoice{"DejaVu Serif", "Book", 10}));
    }
}

void MainWindowTest::fileNameFieldRefusesANinthTypedCharacter() {
    WindowRig rig;
    MainWindow& window = rig.Open();
    // Enabled by hand, because the field is locked until a font is chosen and a disabled widget
    // takes no keys.
    window.fileNameEdit->setEnabled(true);
    QTest::keyClicks(window.fileNameEdit, "ABCDEFGHI");
    QCOMPARE(window.fileNameEdit->text(), QString("ABCDEFGH"));
    // A longer text the program put there stays; it can be shortened but not lengthened.
    window.fileNameEdit->setText("DejaVu Serif10");
    QCOMPARE(window.fileNameEdit->text(), QString("DejaVu Serif10"));
    // Puts the cursor at the end with nothing selected; otherwise Backspace might delete a
    // selection instead of one character.
    window.fileNameEdit->end(false);
    QTest::keyClick(window.fileNameEdit, Qt::Key_Backspace);
    // 13 characters are still over the limit of eight, yet the change is accepted because it
    // shortens the text. The typed X would bring it back to 14 and is refused.
    QCOMPARE(window.fileNameEdit->text(), QString("DejaVu Serif1"));
    QTest::keyClicks(window.fileNameEdit, "X");
    QCOMPARE(window.fileNameEdit->text(), QString("DejaVu Serif1"));
}

// The object names of the box's panel and of what lies on it; each must close the box by itself.
void MainWindowTest::aClickOnTheAboutBoxContentClosesIt_data() {
    QTest::addColumn<QString>("content");
    for (const char* name : {"Panel1", "ProgramIcon", "ProductName", "Version", "Label1"})
        QTest::newRow(name) << name;
}

// The rig calls the answer at the time the box would be waiting for the user, so the click is made
// while it is open and its effect is noted before the action returns.
void MainWindowTest::aClickOnTheAboutBoxContentClosesIt() {
    QFETCH(QString, content);
    WindowRig rig;
    MainWindow& window = rig.Open();
    // Stays false if the answer is never called or leaves early at a failed check, so the test
    // cannot pass without the click.
    bool closedByClick = false;
    rig.dialogs.answer = [&](QDialog& dialog) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.windowTitle(), QString("About Rastrum"));
        QCOMPARE(dialog.size(), QSize(300, 140));
        QTest::mouseClick(dialog.findChild<QWidget*>(content), Qt::LeftButton);
        // Closing alone is not enough: the result must be Accepted, which tells the click from a
        // dismissal.
        closedByClick = !dialog.isVisible() && dialog.result() == QDialog::Accepted;
    };
    window.aboutAction->trigger();
    QCOMPARE(rig.dialogs.shown, std::vector<QString>{"AboutBox"});
    QVERIFY(closedByClick);
    QCOMPARE(window.aboutBox->ProductName->text(), QString("Rastrum"));
    QCOMPARE(window.aboutBox->Version->text(), QString("Version 1.32"));
    QVERIFY(!(window.aboutBox->windowFlags() & Qt::WindowCloseButtonHint));
}

// Covers where the manual is looked for and what is said when it cannot be shown. The folder
// beside bin wins over the one inside it, and the same message serves a manual that is not found
// and an opener that refuses.
void MainWindowTest::contentsOpensTheManual() {
    struct Case {
        // Files created for the case. The first row has both places filled, so it tests which one
        // is preferred.
        std::vector<std::string> manuals;  // relative to the program's folder
        bool opens;
        // Relative to the rig's folder; nullopt when there is no manual to open.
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
        // Made even when no manual is put in it: a path such as bin/../share resolves only if bin
        // exists.
        QDir().mkpath(QString::fromStdString(rig.programDirectory));
        for (const std::string& manual : c.manuals) {
            QDir().mkpath(QFileInfo(QString::fromStdString(rig.programDirectory + manual)).absolutePath());
            rastrum::testing::WriteFile(rig.programDirectory + manual, "<html></html>");
        }
        rig.urls.opens = c.opens;
        MainWindow& window = rig.Open();
        window.contentsAction->trigger();
        if (c.opened) {
            QCOMPARE(rig.urls.opened.size(), std::size_t(1));
            // The expected path has no ".." left in it, so the window must hand over a cleaned
            // path and not the joined text.
            QCOMPARE(rig.urls.opened[0], QUrl::fromLocalFile(QString::fromStdString(rig.dir.File(*c.opened))));
        }
        // A refusing opener is still asked once, which the check above has shown, and only then
        // does the message appear.
        if (c.opened && c.opens) {
            QVERIFY(rig.messages.shown.empty());
        } else {
            QCOMPARE(rig.messages.shown.size(), std::size_t(1));
            QCOMPARE(rig.messages.shown[0],
                     (Message{"Unable to launch the help viewer", "Rastrum: Error", MessageIcon::Stop}));
        }
    }
}

// Changes one option in the open dialog, closes it, and looks for the change both in the settings
// file and in the dialog's own state.
void MainWindowTest::optionsShowsTheDialogWhichStoresOnClose() {
    WindowRig rig;
    MainWindow& window = rig.Open();
    rig.dialogs.answer = [](QDialog& dialog) {
        auto* destination = dialog.findChild<QAbstractButton*>("rbDestination");
        QVERIFY(destination);
        destination->click();
        // The button's object name is Cancel, but pressing it does not throw the change away:
        // Preview reads 1 from the file afterwards.
        QTest::mouseClick(dialog.findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    };
    window.optionsAction->trigger();
    QCOMPARE(rig.dialogs.shown, std::vector<QString>{"OptDlg"});
    QVERIFY(window.optionsDialog->isHidden());
    QCOMPARE(rig.settings.ReadInteger("Preview", 0), 1);
    QCOMPARE(window.optionsDialog->CurrentSettings().Preview, std::int16_t(1));
}

// Calls the two methods directly, since their buttons are disabled while no font is chosen and a
// click would never arrive. Each must refuse by itself.
void MainWindowTest::printGlyphsWithoutAFontIsRefused() {
    WindowRig rig;
    MainWindow& window = rig.Open();
    window.PrintGlyphs();
    window.Convert();
    const Message refused{"No font selected.", "Rastrum: Error", MessageIcon::None};
    QCOMPARE(rig.messages.shown, (std::vector<Message>{refused, refused}));
    // No busy cursor may stay behind after a refusal: Qt keeps an override cursor for the whole
    // application until it is restored.
    QVERIFY(!QApplication::overrideCursor());
}

void MainWindowTest::exitClosesTheWindow() {
    WindowRig rig;
    MainWindow& window = rig.Open();
    window.show();
    // Waits until the window is really on the screen, so that its being invisible afterwards is
    // the effect of Exit.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.exitAction->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(rig.messages.shown.empty());
}

// Each opener is the body of a shell script. An empty one means that no script is written, so
// there is nothing to start.
void MainWindowTest::contentsReportsAnOpenerThatFails_data() {
    QTest::addColumn<QString>("opener");  // the stand-in for xdg-open; empty: none on the path
    QTest::addColumn<bool>("reported");
    QTest::newRow("no browser") << "echo 'xdg-open: no method available' >&2; exit 3" << true;
    QTest::newRow("opened") << "exit 0" << false;
    QTest::newRow("no opener") << "" << true;
}

// The desktop's opener runs without the window waiting for it; when it ends with a failure (as
// xdg-open does with no browser), the window says so.
void MainWindowTest::contentsReportsAnOpenerThatFails() {
    QFETCH(QString, opener);
    QFETCH(bool, reported);
    WindowRig rig;
    QDir().mkpath(QString::fromStdString(rig.programDirectory + "manual"));
    rastrum::testing::WriteFile(rig.programDirectory + "manual/index.html", "<html></html>");
    const std::string tools = rig.dir.File("tools");
    QDir().mkpath(QString::fromStdString(tools));
    if (!opener.isEmpty()) {
        // The short sleep lets the command return before the script ends, so the failure can be
        // noticed only afterwards, while the event loop runs.
        rastrum::testing::WriteFile(tools + "/xdg-open", "#!/bin/sh\nsleep 0.2\n" + opener.toStdString() + "\n");
        // WriteFile makes a plain file; the script needs the execute permission to be started.
        std::filesystem::permissions(tools + "/xdg-open", std::filesystem::perms::owner_all);
    }
    // The starter gets this folder as its search path, so the test uses the script, or finds none,
    // whatever the machine has installed.
    PosixProcessStarter starter(tools);
    DesktopUrlOpener urls(starter);
    // Set before the window opens, as the window gets its opener from the rig.
    rig.urlOpener = &urls;
    MainWindow& window = rig.Open();
    window.contentsAction->trigger();
    const Message failure{"Unable to launch the help viewer", "Rastrum: Error", MessageIcon::Stop};
    if (reported) {
        QTRY_COMPARE(rig.messages.shown, std::vector<Message>{failure});
    } else {
        // Three times the script's 0.2 seconds, so a message sent in error has time to turn up
        // before the check.
        QTest::qWait(600);
        QVERIFY(rig.messages.shown.empty());
    }
}

// Each caption fits its control as laid out, in the font the control draws it with: a label's
// text its width, a button's or box's whole content its size, a group box's title its frame,
// and no control of a group box reaches into the title. Run at 96 dpi with the other tests, and
// on a 192 dpi screen of its own (see tests/CMakeLists.txt).
void MainWindowTest::everyTextFitsItsControl() {
    WindowRig rig;
    // An output folder longer than the status bar: cut in its middle.
    rastrum::testing::WriteFile(rig.settings.Path(), "[Window]\nOutputFolder=/" + std::string(200, 'f') + "\n");
    MainWindow& window = rig.Open();
    // The ellipsis character marks the cut; the tool tip still has to give the folder in full.
    QVERIFY2(window.outputFolderStatus->text().contains(QChar(0x2026)), qPrintable(window.outputFolderStatus->text()));
    QCOMPARE(window.outputFolderStatus->toolTip(), QString::fromStdString("/" + std::string(200, 'f')));
    // Set by hand, since the text at start-up is shorter and would fit a label that is too narrow
    // for the limit.
    window.resolutionLabel->setText("32767x32767dpi");  // the widest resolution there is
    window.show();
    window.optionsDialog->show();
    window.aboutBox->show();
    QStringList checked;
    for (QWidget* top : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.optionsDialog),
                         static_cast<QWidget*>(window.aboutBox)}) {
        for (QWidget* widget : top->findChildren<QWidget*>()) {
            const QString name = top->objectName() + "." + widget->objectName();
            // Labels that wrap are left out: the width of their text on a single line says nothing
            // about whether it fits.
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty() && !label->wordWrap()) {
                // The ampersand only marks the mnemonic and is not drawn, so it must not count
                // towards the width.
                const int needed = label->fontMetrics().horizontalAdvance(QString(label->text()).remove('&'));
                QVERIFY2(needed <= label->contentsRect().width(),
                         qPrintable(name + " \"" + label->text() + "\" needs " + QString::number(needed) + ", has " +
                                    QString::number(label->contentsRect().width())));
                checked << name;
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty()) {
                // A push button's size hint holds a minimum width of the style's; its content is
                // the text, the icon and the margins.
                QSize needed = button->sizeHint();
                // Push buttons only; check boxes and radio buttons keep the size hint, which
                // includes their indicator.
                if (qobject_cast<QPushButton*>(button)) {
                    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
                    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                    // Text, icon and a margin on both sides. The 4 added to the icon's width above
                    // allows for the gap between icon and text.
                    needed.setWidth(button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) +
                                    icon + 2 * margin);
                }
                QVERIFY2(needed.width() <= button->width() && button->fontMetrics().height() <= button->height(),
                         qPrintable(name + " \"" + button->text() + "\" needs " + QString::number(needed.width()) +
                                    ", has " + QString::number(button->width())));
                checked << name;
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                // Filled in by hand because a group box's own initStyleOption is protected and
                // cannot be called from here.
                QStyleOptionGroupBox option;
                option.initFrom(group);
                option.text = group->title();
                option.lineWidth = 1;
                option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
                const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                   QStyle::SC_GroupBoxLabel, group);
                // The style sizes the title by its text; the frame must hold it.
                QVERIFY2(group->rect().contains(title), qPrintable(name + " title needs " +
                                                                   QString::number(title.right() + 1) + ", has " +
                                                                   QString::number(group->width())));
                // Direct children only: their geometry is in the group box's coordinates, the same
                // as the title's, so the two rectangles can be compared.
                for (QWidget* inside : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    QVERIFY2(!inside->geometry().intersects(title),
                             qPrintable(name + ": " + inside->objectName() + " reaches into the title, whose bottom is " + QString::number(title.bottom())));
                checked << name;
            }
        }
    }
    // Guards against a pass with next to nothing checked, as would happen if the search stopped
    // finding the controls.
    QVERIFY2(checked.size() >= 20, qPrintable(checked.join(", ")));
    qInfo("%d captions fit at screen density %d dpi", int(checked.size()), window.Density());
}

// Navy on white over the empty part, white on navy over the filled part: the percentage shows
// whatever the progress.
void MainWindowTest::theGaugeShowsItsPercentageOverBothParts() {
    WindowRig rig;
    MainWindow& window = rig.Open();
    window.show();
    // The gauge is hidden at the start and has to be shown before it is drawn.
    window.gauge->show();
    const QColor navy(0, 0, 128);
    for (const int percent : {0, 45, 60, 100}) {
        window.gauge->setValue(percent);
        const QImage image = window.gauge->grab().toImage();
        // Leaves out the 2 pixels of the frame, whose colours would otherwise be counted as text.
        const QRect inside = image.rect().adjusted(2, 2, -2, -2);
        int onBar = 0;  // light pixels on the filled part, the text drawn there
        int onWhite = 0;  // dark pixels on the empty part
        // The first column after the filled part. At 96 dpi the gauge is 104 wide and its inside
        // 100, so 45 percent gives 2 + 45 = 47.
        const int filledRight = inside.left() + inside.width() * percent / 100;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const int gray = qGray(image.pixel(x, y));
                // The columns right at the edge are skipped on both sides, so a difference of one
                // pixel in rounding does not matter.
                if (x < filledRight - 1) onBar += gray > 128;
                if (x > filledRight + 1) onWhite += gray < 128;
            }
        const int textWidth = window.gauge->fontMetrics().horizontalAdvance(window.gauge->text());
        const int textLeft = (image.width() - textWidth) / 2;
        // Text is looked for only on the side that holds at least half of it. With the middle near
        // column 52, the edge at 47 for 45 percent tests the empty part, and the edge at 62 for 60
        // percent the filled part.
        if (filledRight > textLeft + textWidth / 2) QVERIFY2(onBar > 5, qPrintable(QString::number(percent)));
        if (filledRight < textLeft + textWidth / 2) QVERIFY2(onWhite > 5, qPrintable(QString::number(percent)));
        // A point in the upper left corner, away from the centred text: white at 0 percent, navy
        // at the other three values.
        QCOMPARE(image.pixelColor(inside.left() + 1, inside.top()), percent > 5 ? navy : QColor(Qt::white));
    }
}

// The face, style and size of the last Font command come back; a face that is no longer
// installed is passed over without a word.
void MainWindowTest::theLastFaceComesBackAtStartUp() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif").c_str());
    {
        WindowRig rig;
        MainWindow& window = rig.Open();
        rig.fonts.answer = FontChoice{"DejaVu Serif", "Bold", 14};
        window.fontAction->trigger();
        const std::string stored = rastrum::testing::ReadFile(rig.settings.Path());
        QVERIFY2(stored.find("[Window]") != std::string::npos, stored.c_str());
        // Ends the first run; the settings file stays with the rig and is what the next window
        // starts from.
        rig.window.reset();
        MainWindow& again = rig.Open();
        QCOMPARE(again.CurrentFont().faceName, std::string("DejaVu Serif"));
        QCOMPARE(again.CurrentFont().style, std::string("Bold"));
        QCOMPARE(again.CurrentFont().pointSize, 14);
        QCOMPARE(again.statusLine->text(), QString("DejaVu Serif at 14 pt (source)"));
        QVERIFY(again.convertButton->isEnabled());
        QVERIFY(!again.glyphTable->pixmap().isNull());
        again.fontAction->trigger();  // the chooser starts from it
        QCOMPARE(rig.fonts.asked.back(), std::optional<FontChoice>(FontChoice{"DejaVu Serif", "Bold", 14}));
    }
    // One fault at a time: a face that is not installed, a style the face does not have, and a
    // size far beyond what the chooser offers. Each must leave the window as if nothing had been
    // stored.
    for (const char* gone : {"Face=Rastrum No Such Face\nStyle=Regular\nSize=10\n",
                             "Face=DejaVu Serif\nStyle=No Such Style\nSize=10\n",
                             "Face=DejaVu Serif\nStyle=Book\nSize=900\n"}) {
        WindowRig rig;
        rastrum::testing::WriteFile(rig.settings.Path(), std::string("[Window]\n") + gone);
        MainWindow& window = rig.Open();
        QCOMPARE(window.CurrentFont().faceName, std::string("System"));
        QVERIFY(!window.convertButton->isEnabled());
        QVERIFY(rig.messages.shown.empty());
    }
}

// Every Font and Device choice would write the settings file: its failure is told at the first,
// and the choices are in force all the same.
void MainWindowTest::anUnwritableSettingsFileIsToldOncePerRun() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif").c_str());
    WindowRig rig;
    // A folder cannot be written as a file even by root, whom a mere lack of permission would not
    // stop.
    std::filesystem::create_directory(rig.settings.Path());  // a folder where the file should be
    MainWindow& window = rig.Open();
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
    window.fontAction->trigger();
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 12};
    window.fontAction->trigger();
    rig.devices.answer = CustomDevice(300, 300);
    window.deviceAction->trigger();
    QCOMPARE(rig.messages.shown.size(), std::size_t(1));
    QCOMPARE(rig.messages.shown[0].title, std::string("Rastrum"));
    // The second size and the new resolution are in force, so a failed write does not undo the
    // choice.
    QCOMPARE(window.CurrentFont().pointSize, 12);
    QCOMPARE(window.resolutionLabel->text(), QString("300x300dpi"));
}

// The SVG's dots at every size: the R's first dot (6 x 6 units at 11, 8 of 64) fills its square,
// and a point between two grid lines inside the frame is the paper's colour.
void MainWindowTest::theIconIsDrawnFromItsSvgAtEverySize() {
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QImage icon = ProgramIcon(size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));
        // Scales units to pixels and cuts off the fraction. At size 16 the point (14, 11) becomes
        // pixel (3, 2), which lies wholly inside the dot's square of 2.75 to 4.25 by 2 to 3.5.
        const auto at = [&](double units) { return static_cast<int>(units * size / 64); };
        QCOMPARE(QColor(icon.pixel(at(14), at(11))), QColor("#1f2d5c"));
        // Only from 64 up: at 32 one pixel covers two units and may take in part of a grid line,
        // which would tint it.
        if (size >= 64) QCOMPARE(QColor(icon.pixel(at(50), at(29))), QColor("#fbfaf4"));
    }
    WindowRig rig;
    QVERIFY(rig.Open().windowIcon().availableSizes().isEmpty());  // scalable, not a set of bitmaps
}

void MainWindowTest::aLargerTableGrowsTheWindowAndKeepsTheSideControls_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("cell");  // at 96 dpi
    QTest::newRow("the layout's") << 1 << 16;
    QTest::newRow("medium") << 2 << 24;
    QTest::newRow("large") << 3 << 32;
}

// The table grows by whole cells; the status line stays below it, the side controls beside it
// where the layout puts them; the window is as large as that needs and stays fixed; a later run
// starts with the size chosen.
void MainWindowTest::aLargerTableGrowsTheWindowAndKeepsTheSideControls() {
    QFETCH(int, size);
    QFETCH(int, cell);
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif").c_str());
    WindowRig rig;
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
    MainWindow& window = rig.Open();
    window.fontAction->trigger();
    // Taken while the table has its smallest size; the differences below are measured from here.
    const QSize before = window.size();
    window.findChild<QAction*>(QString("TableSize%1").arg(size))->trigger();
    QCOMPARE(window.TableSize(), size);
    // The growth over the 272 by 240 of the first layout: nothing for cells of 16, 136 by 120 for
    // 24, and 272 by 240 for 32.
    const int wider = 17 * cell - 272, taller = 15 * cell - 240;
    QCOMPARE(window.Picture().size(), QSize(17 * cell, 15 * cell));
    QCOMPARE(window.glyphTable->geometry(), QRect(6, 6, 17 * cell, 15 * cell));
    QCOMPARE(window.centralWidget()->size(), QSize(400 + wider, 276 + taller));
    // The outer window, with its menu and status bar, must grow by exactly as much as the content.
    QCOMPARE(window.size(), before + QSize(wider, taller));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // The status line moves down and gets wider with the table, while the side controls below only
    // move to the right and keep their size and height.
    QCOMPARE(window.statusLine->geometry(), QRect(8, 254 + taller, 268 + wider, 16));
    QCOMPARE(window.sidePanel->geometry(), QRect(284 + wider, 4, 112, 172));
    QCOMPARE(window.convertButton->geometry(), QRect(288 + wider, 180, 104, 40));
    QCOMPARE(window.printGlyphsButton->geometry(), QRect(288 + wider, 244, 104, 28));
    // The grid's last lines on the picture's last column and row.
    const QImage picture = window.Picture().convertToFormat(QImage::Format_RGB32);
    // Proves that the grid was drawn with the new cells and not just stretched or left in a
    // corner: for cells of 32 this is the point (543, 163).
    QCOMPARE(picture.pixel(17 * cell - 1, 5 * cell + 3), qRgb(128, 128, 128));
    QCOMPARE(picture.pixel(5 * cell + 3, 15 * cell - 1), qRgb(128, 128, 128));

    // A new window over the same settings must come up with the chosen size, its layout included,
    // and with the matching menu entry checked.
    rig.window.reset();
    MainWindow& again = rig.Open();
    QCOMPARE(again.TableSize(), size);
    QCOMPARE(again.centralWidget()->size(), QSize(400 + wider, 276 + taller));
    QVERIFY(again.findChild<QAction*>(QString("TableSize%1").arg(size))->isChecked());
}

// Supplies main() with a QApplication, which must exist before a widget is made. The moc file
// follows because the test class is declared in a source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
