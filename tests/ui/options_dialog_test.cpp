// The options dialog: what it loads from the settings file, what it stores on every close, the
// directory rule, Browse, and a settings file that cannot be written.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <filesystem>

#include "support/recording_sinks.h"
#include "support/temp_dir.h"
#include "ui/options_dialog.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;
using rastrum::testing::ReadFile;
using rastrum::testing::TempDir;
using rastrum::testing::WriteFile;

namespace {

// What one test run needs: a settings file in its own temporary folder, scripted file and folder
// choosers, a recorder for messages, and the dialog. Member order matters. The settings path is
// built from dir, so dir comes first, and dialog comes last so that it is destroyed before the
// objects it was constructed with.
struct DialogRig {
    TempDir dir;
    SettingsFile settings{dir.File("rastrum.ini")};
    rastrum::testing::RecordingMessages messages;
    ScriptedFiles files;
    ScriptedFolders folders;
    std::unique_ptr<OptionsDialog> dialog;

    // Writes the file before constructing the dialog, so that the dialog finds the text when it
    // loads. An empty text writes nothing at all, which is how a test gets the case of no settings
    // file.
    OptionsDialog& Open(const std::string& fileText = "") {
        if (!fileText.empty()) WriteFile(settings.Path(), fileText);
        dialog = std::make_unique<OptionsDialog>(settings, files, folders, messages);
        dialog->show();
        return *dialog;
    }
};

// The button held in the member Cancel carries the caption "OK" and stores the settings. The
// button that leaves without storing is CloseUnstored, shown only after a failed write.
void PressOk(OptionsDialog& dialog) { QTest::mouseClick(dialog.Cancel, Qt::LeftButton); }

}  // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once for each row. Every run makes its own temporary folder and
// dialog, so no row sees settings left by another.
class OptionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAndStoresEachKey_data();
    void loadsAndStoresEachKey();
    void directoriesKeepTheirDirectoryPart_data();
    void directoriesKeepTheirDirectoryPart();
    void everyWayOfClosingStores_data();
    void everyWayOfClosingStores();
    void browseStartsInCtfpathAndTakesTheFileAtOnce();
    void aFailingWriteIsReportedAndKeepsTheDialogOpen_data();
    void aFailingWriteIsReportedAndKeepsTheDialogOpen();
    void folderFieldsKeepATypedFolder_data();
    void folderFieldsKeepATypedFolder();
    void folderButtonsChooseAFolder();
    void layoutAndCaptions();
};

// Each row follows one file through load and close. Preview is kept as loaded, while the radio
// buttons show what can be shown of it, and closing stores the button index. So 5 loads as 5,
// shows destination and is stored as 1, while -3 selects nothing and is stored as -1.
void OptionsDialogTest::loadsAndStoresEachKey_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("preview");  // Settings.Preview as loaded
    QTest::addColumn<int>("selected");  // the radio button shown: -1 none, 0 source, 1 destination
    QTest::addColumn<bool>("gftopk");
    QTest::addColumn<QStringList>("stored");  // the six keys as written on close
    QTest::addColumn<QString>("told");  // the beginning of the one message on close; empty: none
    // Builds the expected lines from the values that differ from the defaults. The parameters
    // start with the ones rows change most, so their order is not that of the list, which does not
    // matter because the test only looks for each line somewhere in the file.
    auto keys = [](const char* preview, const char* gftopk = "0", const char* pltotf = "0", const char* pk = "",
                   const char* tfm = "", const char* ct = "") {
        return QStringList{QString("PKpath=") + pk,         QString("TFMpath=") + tfm,
                           QString("CTfile=") + ct,         QString("Preview=") + preview,
                           QString("CallGFtoPK=") + gftopk, QString("CallPLtoTF=") + pltotf};
    };
    QTest::newRow("no file") << "" << 0 << 0 << false << keys("0") << "";
    QTest::newRow("hexadecimal 1") << "[Options]\nPreview=0x1\n" << 1 << 1 << false << keys("1") << "";
    QTest::newRow("not a number") << "[Options]\nPreview=abc\n" << 0 << 0 << false << keys("0") << "";
    QTest::newRow("5 shows destination") << "[Options]\nPreview=5\n" << 5 << 1 << false << keys("1") << "";
    QTest::newRow("-3 selects nothing") << "[Options]\nPreview=-3\n" << -3 << -1 << false << keys("-1") << "";
    // A flag loaded as 2 counts as true and is written back as 1. Both folders end in a slash, so
    // they are stored uncut although they do not exist. The expected message relies on the machine
    // having no /tex and no tfm in the current directory.
    QTest::newRow("2 is true") << "[Options]\nCallGFtoPK=2\nCallPLtoTF=1\nPKpath=/tex/pk/\nTFMpath=tfm/\nCTfile=a b.ctf\n"
                               << 0 << 0 << true << keys("0", "1", "1", "/tex/pk/", "tfm/", "a b.ctf")
                               << "The folders /tex/pk/ and tfm/ do not exist (missing from /tex on)";
}

void OptionsDialogTest::loadsAndStoresEachKey() {
    QFETCH(QString, file);
    QFETCH(int, preview);
    QFETCH(int, selected);
    QFETCH(bool, gftopk);
    QFETCH(QStringList, stored);
    QFETCH(QString, told);
    DialogRig rig;
    OptionsDialog& dialog = rig.Open(file.toStdString());
    // Compared before closing, because closing overwrites Preview with the index of the selected
    // button.
    QCOMPARE(int(dialog.CurrentSettings().Preview), preview);
    QCOMPARE(dialog.EncodingIndex(), selected);
    QCOMPARE(dialog.cbGFtoPK->isChecked(), gftopk);
    QCOMPARE(dialog.Dir1->text().toStdString(), dialog.CurrentSettings().PKpath);
    QCOMPARE(dialog.Edit1->text().toStdString(), dialog.CurrentSettings().CTfile);
    PressOk(dialog);
    QVERIFY(!dialog.isVisible());
    // Empty parts are skipped so that the line end after the last key does not count as a line of
    // its own.
    const QStringList lines = QString::fromStdString(ReadFile(rig.settings.Path())).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 7);  // the section and its six keys, each once
    QCOMPARE(lines[0], QString("[Options]"));
    for (const QString& key : stored) QVERIFY2(lines.contains(key), qPrintable(key));
    // Closing brings the settings in memory into line with the file: a loaded 5 is now 1, and a
    // loaded -3 is now -1.
    QCOMPARE(int(dialog.CurrentSettings().Preview), selected);
    if (told.isEmpty()) {
        QVERIFY(rig.messages.shown.empty());
    } else {  // the tools' folders that are not there, in the message Convert gives
        QCOMPARE(rig.messages.shown.size(), std::size_t(1));
        // Only the beginning is compared, so the rest of the message may change without breaking
        // this test.
        QVERIFY2(QString::fromStdString(rig.messages.shown[0].text).startsWith(told), rig.messages.shown[0].text.c_str());
    }
}

// The rule keeps everything up to and including the last slash: "/tex/pk" becomes "/tex/", and
// "pk", having no slash, becomes empty. The rows without a final slash need folders that do not
// exist, since a typed folder that does exist is kept whole.
void OptionsDialogTest::directoriesKeepTheirDirectoryPart_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("trailing slash") << "/tex/pk/" << "/tex/pk/";
    QTest::newRow("last component dropped") << "/tex/pk" << "/tex/";
    QTest::newRow("relative") << "fonts/pk" << "fonts/";
    QTest::newRow("no slash") << "pk" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks kept") << "/my fonts/pk dir/" << "/my fonts/pk dir/";
}

void OptionsDialogTest::directoriesKeepTheirDirectoryPart() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    DialogRig rig;
    OptionsDialog& dialog = rig.Open();
    dialog.Dir1->setText(typed);
    dialog.Dir2->setText(typed);
    dialog.Edit1->setText(typed);  // the code table path is stored as typed
    PressOk(dialog);
    // The field itself is rewritten on close, so a dialog shown again displays the cut path and
    // not what was typed.
    QCOMPARE(dialog.Dir1->text(), stored);
    QCOMPARE(QString::fromStdString(rig.settings.ReadString("PKpath")), stored);
    QCOMPARE(QString::fromStdString(rig.settings.ReadString("TFMpath")), stored);
    QCOMPARE(QString::fromStdString(rig.settings.ReadString("CTfile")), typed);
    QCOMPARE(QString::fromStdString(dialog.CurrentSettings().TFMpath), stored);
}

// The number selects the action in the test: 0 clicks the OK button, 1 calls close() and 2 sends
// the Escape key.
void OptionsDialogTest::everyWayOfClosingStores_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("OK") << 0;
    QTest::newRow("title-bar close") << 1;
    QTest::newRow("Escape") << 2;
}

void OptionsDialogTest::everyWayOfClosingStores() {
    QFETCH(int, way);
    DialogRig rig;
    OptionsDialog& dialog = rig.Open();
    QCOMPARE(dialog.TabbedNotebook1->currentIndex(), 0);
    dialog.cbPLtoTF->setChecked(true);
    if (way == 0) PressOk(dialog);
    if (way == 1) dialog.close();
    if (way == 2) QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // With no settings file this key is stored as 0, so a true value here can only come from the
    // box ticked above.
    QCOMPARE(rig.settings.ReadBool("CallPLtoTF", false), true);
    QVERIFY(dialog.CurrentSettings().CallPLtoTF);
}

// The dialog looks for ctfpath under the current directory. That directory belongs to the whole
// process, so the test remembers the old one and sets it back at the end for the tests that
// follow.
void OptionsDialogTest::browseStartsInCtfpathAndTakesTheFileAtOnce() {
    TempDir work;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(work.Path().string()));
    DialogRig rig;
    OptionsDialog& dialog = rig.Open("[Options]\nCTfile=old.ctf\n");
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);  // cancelled; no ctfpath folder yet
    QCOMPARE(dialog.Edit1->text(), QString("old.ctf"));
    // Without a ctfpath folder the chooser is given an empty start.
    QCOMPARE(rig.files.starts.back(), QString());

    std::filesystem::create_directory(work.Path() / "ctfpath");
    rig.files.answer = work.File("ctfpath/t1.ctf");
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QCOMPARE(rig.files.starts.back(), QString::fromStdString(work.File("ctfpath")));
    // The chosen file is already in the settings here, although OK has not been pressed.
    QCOMPARE(dialog.CurrentSettings().CTfile, work.File("ctfpath/t1.ctf"));
    QCOMPARE(dialog.Edit1->text().toStdString(), work.File("ctfpath/t1.ctf"));

    // A chosen path past 255 bytes is cut there, but never inside a character.
    rig.files.answer = "/" + std::string(253, 'a') + "\xC3\xA9.ctf";
    // The slash and 253 letters take 254 bytes, and the next character takes two, bytes 255 and
    // 256. A plain cut at 255 would leave half of it, so the whole character goes and 254 bytes
    // remain.
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
    QCOMPARE(dialog.CurrentSettings().CTfile, "/" + std::string(253, 'a'));
    QCOMPARE(dialog.Edit1->text().toStdString(), dialog.CurrentSettings().CTfile);
    QDir::setCurrent(previous);
}

void OptionsDialogTest::aFailingWriteIsReportedAndKeepsTheDialogOpen_data() {
    QTest::addColumn<int>("way");  // how the dialog is closed after the failure
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("title-bar close") << 2;
}

// The failure is told with its reason; OK tries again, while Cancel, Escape and the title-bar
// close leave the dialog with the values in force for this run only.
void OptionsDialogTest::aFailingWriteIsReportedAndKeepsTheDialogOpen() {
    QFETCH(int, way);
    TempDir dir;
    WriteFile(dir.File("blocked"), "a file where the settings folder should be");
    SettingsFile settings(dir.File("blocked/rastrum.ini"));
    rastrum::testing::RecordingMessages messages;
    ScriptedFiles files;
    ScriptedFolders folders;
    OptionsDialog dialog(settings, files, folders, messages);
    dialog.show();
    QVERIFY(dialog.CloseUnstored->isHidden());
    dialog.Dir1->setText("/tex/pk");
    PressOk(dialog);
    QVERIFY(dialog.isVisible());
    const Message report{"Unable to write to " + dir.File("blocked/rastrum.ini") + ".", "Rastrum", MessageIcon::Stop,
                         "File exists.\nThe settings are in force for this run only. OK tries again; Cancel or "
                         "Esc closes the dialog without storing them."};
    QCOMPARE(messages.shown.size(), std::size_t(1));
    // The detail is compared alone first, as strings, so that a mismatch shows both texts; the
    // next line then compares the whole message.
    QCOMPARE(QString::fromStdString(messages.shown[0].detail), QString::fromStdString(report.detail));
    QCOMPARE(messages.shown, std::vector<Message>{report});
    QCOMPARE(dialog.CurrentSettings().PKpath, std::string("/tex/"));  // the values taken stay taken
    QVERIFY(dialog.CloseUnstored->isVisible());
    QCOMPARE(dialog.CloseUnstored->text(), QString("Cancel"));
    PressOk(dialog);  // tried again: the same report, still open
    QVERIFY(dialog.isVisible());
    QCOMPARE(messages.shown.size(), std::size_t(2));

    // Ticked after the last failed OK, so the check below proves that closing without storing
    // still takes over the fields as they stand.
    dialog.cbGFtoPK->setChecked(true);
    if (way == 0) QTest::mouseClick(dialog.CloseUnstored, Qt::LeftButton);
    if (way == 1) QTest::keyClick(&dialog, Qt::Key_Escape);
    if (way == 2) dialog.close();
    QVERIFY(!dialog.isVisible());
    // Still two messages: this close reports no further failure.
    QCOMPARE(messages.shown.size(), std::size_t(2));
    QVERIFY(dialog.CurrentSettings().CallGFtoPK);  // in force, though not stored
    QVERIFY(!std::filesystem::exists(dir.File("blocked/rastrum.ini")));

    // The next display stores on every close again.
    dialog.show();
    QVERIFY(dialog.CloseUnstored->isHidden());
    // Escape tries to store again in this new display. The write is still blocked, so a third
    // report appears and the dialog stays open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(messages.shown.size(), std::size_t(3));
}

// The temporary folder's path is known only once the test runs, hence the placeholder. The row "a
// file" shows that a path which exists but is no folder is cut like a missing one.
void OptionsDialogTest::folderFieldsKeepATypedFolder_data() {
    QTest::addColumn<QString>("typed");  // "@" stands for a folder that exists
    QTest::addColumn<QString>("stored");
    QTest::newRow("existing, without its slash") << "@/pk/modeless" << "@/pk/modeless/";
    QTest::newRow("existing, with its slash") << "@/pk/modeless/" << "@/pk/modeless/";
    QTest::newRow("missing, without its slash") << "@/pk/nothing" << "@/pk/";
    QTest::newRow("a file") << "@/pk/file" << "@/pk/";
}

// A typed folder that exists is kept whole; the directory rule cuts what names no folder. The
// button beside each field chooses a folder, which the field takes with its final "/".
void OptionsDialogTest::folderFieldsKeepATypedFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    DialogRig rig;
    std::filesystem::create_directories(rig.dir.File("pk/modeless"));
    WriteFile(rig.dir.File("pk/file"), "");
    const QString root = QString::fromStdString(rig.dir.Path().string());
    OptionsDialog& dialog = rig.Open();
    // replace() changes the string it is called on, so each call works on a copy and typed keeps
    // its "@" for the second field.
    dialog.Dir1->setText(QString(typed).replace("@", root));
    dialog.Dir2->setText(QString(typed).replace("@", root));
    PressOk(dialog);
    QCOMPARE(QString::fromStdString(rig.settings.ReadString("PKpath")), QString(stored).replace("@", root));
    QCOMPARE(QString::fromStdString(rig.settings.ReadString("TFMpath")), QString(stored).replace("@", root));
}

void OptionsDialogTest::folderButtonsChooseAFolder() {
    DialogRig rig;
    OptionsDialog& dialog = rig.Open("[Options]\nPKpath=/old/pk/\n");
    QTest::mouseClick(dialog.Dir1Browse, Qt::LeftButton);  // cancelled
    QCOMPARE(dialog.Dir1->text(), QString("/old/pk/"));
    // The chooser is handed the field's present text, and cancelling leaves that text alone.
    QCOMPARE(rig.folders.asked.back().second, QString("/old/pk/"));
    // The answer has no final slash; the field gets one. Without it, the directory rule would drop
    // "pk" on close if the folder did not exist.
    rig.folders.answer = rig.dir.File("pk");
    QTest::mouseClick(dialog.Dir1Browse, Qt::LeftButton);
    QCOMPARE(dialog.Dir1->text().toStdString(), rig.dir.File("pk") + "/");
    QTest::mouseClick(dialog.Dir2Browse, Qt::LeftButton);
    QCOMPARE(dialog.Dir2->text().toStdString(), rig.dir.File("pk") + "/");
    // A "~/" is the home folder, which no tool expands.
    dialog.Dir1->setText("~/texmf/fonts/pk/");
    PressOk(dialog);
    // The "~" is replaced by the home folder before storing, and the final slash keeps the path
    // whole whether or not that folder exists.
    QCOMPARE(QString::fromStdString(rig.settings.ReadString("PKpath")), QDir::homePath() + "/texmf/fonts/pk/");
    // A buddy receives the focus when the label's shortcut is pressed. The cast is there because
    // buddy() returns a QWidget pointer and QCOMPARE wants both sides of one type.
    QCOMPARE(dialog.Label1->buddy(), static_cast<QWidget*>(dialog.Dir1));
    QCOMPARE(dialog.Label2->buddy(), static_cast<QWidget*>(dialog.Dir2));
    QCOMPARE(dialog.Label3->buddy(), static_cast<QWidget*>(dialog.Edit1));
}

// Pins the fixed pixel layout and the captions, so a deliberate change to either must be made here
// too. The tabs end at 140 and the OK button spans 144 to 164 of 168, which leaves 4 pixels above
// and below it.
void OptionsDialogTest::layoutAndCaptions() {
    DialogRig rig;
    OptionsDialog& dialog = rig.Open();
    QCOMPARE(dialog.windowTitle(), QString("Rastrum options"));
    QCOMPARE(dialog.size(), QSize(320, 168));
    QCOMPARE(dialog.TabbedNotebook1->geometry(), QRect(0, 0, 320, 140));
    QStringList tabs;
    for (int i = 0; i < dialog.TabbedNotebook1->count(); ++i) tabs << dialog.TabbedNotebook1->tabText(i);
    QCOMPARE(tabs, QStringList({"Common", "GF-PK", "PL-TFM"}));
    QCOMPARE(dialog.Cancel->text(), QString("OK"));
    QCOMPARE(dialog.Cancel->geometry(), QRect(116, 144, 80, 20));
    QCOMPARE(dialog.Button1->text(), QString("Browse..."));
    QCOMPARE(dialog.rbSource->text(), QString("source"));
    QCOMPARE(dialog.rbDestination->text(), QString("destination"));
    QCOMPARE(dialog.cbGFtoPK->text(), QString("Call GFtoPK"));
    QCOMPARE(dialog.cbPLtoTF->text(), QString("Call PLtoTF"));
    // The "&" marks the shortcut letter, here Alt+B, and is part of what text() returns.
    QCOMPARE(dialog.Label1->text(), QString("TeX fonts &base directory:"));
    QCOMPARE(dialog.Label2->text(), QString("&TFM directory:"));
    QCOMPARE(dialog.Label2->geometry(), QRect(8, 40, 240, 13));  // wide enough for its text
    QCOMPARE(dialog.Dir1->geometry(), QRect(8, 60, 240, 20));
    QCOMPARE(dialog.Dir2->geometry(), QRect(8, 60, 240, 20));
    // This limit counts characters, while the cut of a path chosen with Browse counts bytes.
    QCOMPARE(dialog.Dir2->maxLength(), 255);
    QCOMPARE(dialog.Edit1->geometry(), QRect(8, 80, 296, 20));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OptionsDialogTest)
#include "options_dialog_test.moc"
