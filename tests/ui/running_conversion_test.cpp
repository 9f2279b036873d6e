// A conversion from the window runs off the window's thread: Escape, Cancel and a close request
// stop it at a point reached by construction (the gauge's first step, which the engine waits
// for), and a stopped conversion leaves the earlier files and no other. And what the window says
// around a conversion: the code table warning that can be turned off, one message for missing
// tool folders, good news in the status bar, no box before the window.
#include <QApplication>
#include <QCheckBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

#include <filesystem>

#include "support/installed_faces.h"
#include "settings/device_settings.h"
#include "settings/window_settings.h"
#include "ui/options_dialog.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;
using rastrum::testing::FileNamesIn;
using rastrum::testing::ReadFile;
using rastrum::testing::TempDir;
using rastrum::testing::WriteFile;

namespace {

const FontChoice kSerif{"DejaVu Serif", "Book", 10};

// A window converting into `folder`, where a GF and a PL file of an earlier conversion stand.
struct ConversionRig {
    WindowRig rig;
    TempDir folder;
    MainWindow* window = nullptr;

    explicit ConversionRig(int dpi = 600, const FontChoice& face = kSerif) {
        WriteFile(folder.File("DejaVu S.gf"), "old gf");
        WriteFile(folder.File("DejaVu S.pl"), "old pl");
        StoreRememberedDevice(rig.settings, ToRemembered(CustomDevice(std::int16_t(dpi), std::int16_t(dpi))));
        StoreOutputFolder(rig.settings, folder.Path().string());
        rig.questions.answer = true;  // the earlier files may go
        window = &rig.Open();
        rig.fonts.answer = face;
        window->fontAction->trigger();
    }
    // Calls `act` on the gauge's first step past 0, while the conversion waits for it.
    void OnFirstStep(const std::function<void()>& act) {
        QObject::connect(window->gauge, &QProgressBar::valueChanged, window, [this, act, done = false](int value) mutable {
            if (done || value == 0) return;
            done = true;
            running = window->Converting() && !window->menuBar()->isEnabled() && window->cancelButton->isVisible();
            act();
        });
    }
    bool OldFilesKept() const {
        return ReadFile(folder.File("DejaVu S.gf")) == "old gf" && ReadFile(folder.File("DejaVu S.pl")) == "old pl" &&
               FileNamesIn(folder.Path()) == std::vector<std::string>{"DejaVu S.gf", "DejaVu S.pl"};
    }
    bool running = false;  // the window showed a running conversion at the first step
};

}  // namespace

class RunningConversionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aStoppedConversionLeavesTheEarlierFiles_data();
    void aStoppedConversionLeavesTheEarlierFiles();
    void aCloseRequestAsksWhetherToStop();
    void theCodeTableWarningCanBeTurnedOffAndOnAgain();
    void missingToolFoldersGiveOneMessageAndNoTool();
    void goodNewsGoesToTheStatusBar();
    void startUpMessagesComeAfterTheWindow();
};

void RunningConversionTest::init() {
    if (!rastrum::testing::InstalledFaceFile("DejaVu Serif", "Book"))
        QSKIP(rastrum::testing::MissingFaceReason("DejaVu Serif", "Book").c_str());
}

void RunningConversionTest::aStoppedConversionLeavesTheEarlierFiles_data() {
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("escape");  // else the Cancel button
    QTest::newRow("Escape, one thread") << 600 << 10 << true;
    QTest::newRow("Cancel, one thread") << 600 << 10 << false;
    QTest::newRow("Escape, threads side by side") << 2400 << 72 << true;
}

void RunningConversionTest::aStoppedConversionLeavesTheEarlierFiles() {
    QFETCH(int, dpi);
    QFETCH(int, size);
    QFETCH(bool, escape);
    ConversionRig c(dpi, {"DejaVu Serif", "Book", size});
    WriteFile(c.rig.settings.Path(), ReadFile(c.rig.settings.Path()) +
                                          "[Options]\nCallGFtoPK=1\nCallPLtoTF=1\nPKpath=" + c.folder.Path().string() +
                                          "/\nTFMpath=" + c.folder.Path().string() + "/\n");
    c.rig.window.reset();
    c.window = &c.rig.Open();
    c.window->fontAction->trigger();
    c.window->show();
    c.OnFirstStep([&] {
        if (escape) QTest::keyClick(c.window, Qt::Key_Escape);
        else QTest::mouseClick(c.window->cancelButton, Qt::LeftButton);
    });
    c.window->Convert();
    QVERIFY(c.running);
    QVERIFY(c.OldFilesKept());
    QVERIFY(!c.window->LastConversion());
    QCOMPARE(c.window->Tools().Pending(), std::size_t(0));
    QCOMPARE(c.rig.messages.shown.size(), std::size_t(1));  // the code table warning alone, no box for the stop
    QCOMPARE(c.window->StatusNews(), QString("Conversion stopped; the earlier files are as they were"));
    QVERIFY(c.window->gauge->isHidden());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(c.window->menuBar()->isEnabled() && c.window->convertButton->isEnabled());
    QVERIFY(c.window->cancelButton->isHidden());
}

void RunningConversionTest::aCloseRequestAsksWhetherToStop() {
    for (const bool stop : {false, true}) {
        ConversionRig c;
        c.window->show();
        c.OnFirstStep([&] {
            c.rig.questions.answer = stop;
            c.window->close();
        });
        c.window->Convert();
        QCOMPARE(c.rig.questions.asked.size(), std::size_t(1));
        QCOMPARE(c.rig.questions.asked[0].second, QString("A conversion is running. Stop it and close the window?"));
        QCOMPARE(c.window->isVisible(), !stop);
        QCOMPARE(c.OldFilesKept(), stop);
        QCOMPARE(bool(c.window->LastConversion()), !stop);
    }
}

// Kept as the only box and shown the first time; ticked, it stays away, stored in the settings
// file, until the options dialog offers it again. The files are written each time.
void RunningConversionTest::theCodeTableWarningCanBeTurnedOffAndOnAgain() {
    ConversionRig c;
    const Message warning{"Codetable file is not specified. No convertion is supported.", "Rastrum: Warning",
                          MessageIcon::Warning};
    c.rig.questions.turnOff = true;
    c.window->Convert();
    QCOMPARE(c.rig.questions.told, std::vector<Message>{warning});
    QVERIFY(!c.OldFilesKept());
    QVERIFY(ReadFile(c.rig.settings.Path()).find("WarnWithoutCodeTable=0") != std::string::npos);
    c.window->Convert();
    QCOMPARE(c.rig.questions.told.size(), std::size_t(1));

    c.rig.window.reset();  // a later run remembers it
    c.window = &c.rig.Open();
    c.window->fontAction->trigger();
    c.window->Convert();
    QCOMPARE(c.rig.questions.told.size(), std::size_t(1));

    c.rig.dialogs.answer = [](QDialog& dialog) {
        auto& options = static_cast<OptionsDialog&>(dialog);
        QVERIFY(!options.cbWarnNoCodeTable->isChecked());
        options.cbWarnNoCodeTable->setChecked(true);
        dialog.accept();
    };
    c.window->optionsAction->trigger();
    c.rig.questions.turnOff = false;
    c.window->Convert();
    c.window->Convert();
    QCOMPARE(c.rig.questions.told, (std::vector<Message>{warning, warning, warning}));
    QCOMPARE(c.rig.messages.shown, (std::vector<Message>{warning, warning, warning}));
}

// The manual's own example with ~/texmf absent: one message that names the folder and where it
// is missing from, nothing converted, no tool started, no folder made.
void RunningConversionTest::missingToolFoldersGiveOneMessageAndNoTool() {
    ConversionRig c;
    const std::string home = c.rig.dir.File("home");
    WriteFile(c.rig.settings.Path(), ReadFile(c.rig.settings.Path()) + "[Options]\nCallGFtoPK=1\nCallPLtoTF=1\nPKpath=" +
                                         home + "/texmf/fonts/pk/modeless/\nTFMpath=" + home + "/texmf/fonts/tfm/\n");
    std::filesystem::create_directory(home);
    c.rig.window.reset();
    c.window = &c.rig.Open();
    c.window->fontAction->trigger();
    c.window->Convert();
    QCOMPARE(c.rig.messages.shown.size(), std::size_t(1));
    const Message& told = c.rig.messages.shown[0];
    QCOMPARE(told.text, "The folders " + home + "/texmf/fonts/pk/modeless/ and " + home +
                            "/texmf/fonts/tfm/ do not exist (missing from " + home + "/texmf on)");
    QVERIFY2(told.detail.find("Create them") == 0, told.detail.c_str());
    QVERIFY(c.rig.questions.asked.empty() && c.rig.questions.told.empty());
    QVERIFY(c.OldFilesKept());
    QCOMPARE(c.window->Tools().Pending(), std::size_t(0));
    QVERIFY(std::filesystem::is_empty(home));
}

void RunningConversionTest::goodNewsGoesToTheStatusBar() {
    ConversionRig c;
    c.window->Convert();
    QCOMPARE(c.rig.messages.shown.size(), std::size_t(1));  // the code table warning alone
    const QString whole = QString::fromStdString("GF and PL files written: " + c.folder.File("DejaVu S.gf") + ", DejaVu S.pl");
    QCOMPARE(c.window->StatusNews(), whole);
    QCOMPARE(c.window->statusBar()->toolTip(), whole);
    const QString shown = c.window->statusBar()->currentMessage();
    QVERIFY2(shown == whole || (shown.contains(QChar(0x2026)) && whole.endsWith(shown.mid(shown.indexOf(QChar(0x2026)) + 1))),
             qPrintable(shown));
}

// A remembered code table that has gone, in destination order, with a remembered face: its box
// waits until the window is on the screen.
void RunningConversionTest::startUpMessagesComeAfterTheWindow() {
    WindowRig rig;
    StoreRememberedFace(rig.settings, {"DejaVu Serif", "Book", 10});
    WriteFile(rig.settings.Path(), ReadFile(rig.settings.Path()) + "[Options]\nPreview=1\nCTfile=" +
                                       rig.dir.File("gone.ctf") + "\n");
    MainWindow& window = rig.Open();
    QCOMPARE(window.CurrentFont().faceName, std::string("DejaVu Serif"));
    QVERIFY(rig.messages.shown.empty());
    window.show();
    QTRY_COMPARE(rig.messages.shown.size(), std::size_t(1));
    QCOMPARE(rig.messages.shown[0].text, std::string("Codetable file is not accessible. No convertion is supported."));
}

QTEST_MAIN(RunningConversionTest)
#include "running_conversion_test.moc"
