// The engine's messages as message boxes: text, title and icon, one OK button. Each box is
// answered by the test as soon as it is up.
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ui/qt_sinks.h"

using namespace rastrum;
using namespace rastrum::ui;

// addColumn and QFETCH pass the icon through Qt's metatype system, so the enum has to be known
// there.
Q_DECLARE_METATYPE(MessageIcon)

class QtSinksTest : public QObject {
    Q_OBJECT

private slots:
    void messagesAreBoxesWithOneOkButton_data();
    void messagesAreBoxesWithOneOkButton();
    void theGaugeShowsItsProgress();
    void aShortMessageLeavesRoomForItsTitle();
};

// Each row pairs a program icon with the box icon expected for it; Stop is the one whose Qt name
// differs, Critical.
void QtSinksTest::messagesAreBoxesWithOneOkButton_data() {
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<int>("boxIcon");
    QTest::newRow("none") << MessageIcon::None << int(QMessageBox::NoIcon);
    QTest::newRow("information") << MessageIcon::Information << int(QMessageBox::Information);
    QTest::newRow("warning") << MessageIcon::Warning << int(QMessageBox::Warning);
    QTest::newRow("stop") << MessageIcon::Stop << int(QMessageBox::Critical);
}

void QtSinksTest::messagesAreBoxesWithOneOkButton() {
    QFETCH(MessageIcon, icon);
    QFETCH(int, boxIcon);
    QString text, title, informative;
    // No QMessageBox icon has the value -1, so the "none" row, which expects 0, still fails if the
    // callback never reads a box.
    int shownIcon = -1;
    int buttons = 0;
    // Queued before Show, because the box's own modal event loop has to run it. The values are
    // copied out before the click, which closes the box and lets Show return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        text = box->text();
        informative = box->informativeText();
        title = box->windowTitle();
        shownIcon = box->icon();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    MessageBoxSink sink;
    sink.Show({"Some glyphs were too large to be processed. They are omited.", "Rastrum: Warning", icon, "code 65"});
    QCOMPARE(text, QString("Some glyphs were too large to be processed. They are omited."));
    QCOMPARE(informative, QString("code 65"));  // the cause, under the text
    QCOMPARE(title, QString("Rastrum: Warning"));
    QCOMPARE(shownIcon, boxIcon);
    QCOMPARE(buttons, 1);
}

void QtSinksTest::theGaugeShowsItsProgress() {
    QWidget window;
    auto* gauge = new QProgressBar(&window);
    gauge->setRange(0, 100);
    // Hidden explicitly before the window is shown, so that only SetVisible(true) can make the
    // later isVisible check pass.
    gauge->setVisible(false);
    window.show();
    GaugeProgress progress(gauge);
    progress.SetVisible(true);
    progress.SetProgress(42);
    QVERIFY(gauge->isVisible());
    QCOMPARE(gauge->value(), 42);
    // The bar's default text is the percentage of its range: 42 in 0 to 100 gives "42%".
    QCOMPARE(gauge->text(), QString("42%"));
    progress.SetVisible(false);
    QVERIFY(gauge->isHidden());
    // ErrorReport adds the full stop and the title; the cause passed to RastrumError below becomes
    // the fourth field unchanged, without a full stop.
    QCOMPARE(ErrorReport("Integer overflow"), (Message{"Integer overflow.", "Rastrum", MessageIcon::Stop}));
    QCOMPARE(ErrorReport(RastrumError("Unable to write to /x/rastrum.ini", "Permission denied")),
             (Message{"Unable to write to /x/rastrum.ini.", "Rastrum", MessageIcon::Stop, "Permission denied"}));
}

// A box sizes itself by its text: with a short text the title bar cut the title ("R... or"). The
// box is at least as wide as its title needs with the title bar's buttons.
void QtSinksTest::aShortMessageLeavesRoomForItsTitle() {
    for (const char* title : {"Rastrum: Error", "Rastrum: Warning"}) {
        QMessageBox box;
        FillMessageBox(box, {"Invalid file name.", title, MessageIcon::None});
        box.show();
        const int needed = 2 * QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
        QVERIFY2(box.width() >= needed, qPrintable(QString("%1: %2 < %3").arg(title).arg(box.width()).arg(needed)));
        QCOMPARE(box.windowTitle(), QString(title));
        QCOMPARE(box.buttons().size(), qsizetype(1));
        box.close();
    }
}

QTEST_MAIN(QtSinksTest)
#include "qt_sinks_test.moc"
