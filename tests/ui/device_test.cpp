// The output device: the device dialog's list and its typed resolutions, the Device command,
// the device remembered in the settings file, and the printers of a real printing system (a
// CUPS server this test starts with a PDF printer).
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <memory>

#include "cups_server.h"
#include "settings/device_settings.h"
#include "ui/device_dialog.h"
#include "ui/qt_printers.h"
#include "ui_test_support.h"

using namespace rastrum;
using namespace rastrum::ui;
using namespace rastrum::ui::testing;

namespace {

// Checks how an output device is chosen, remembered and replaced when it is gone: first with the
// dialog alone, then through a whole window, then against real print queues. Qt Test runs the
// slots in the order they are declared, with initTestCase before them, so the printer tests share
// one server and one default queue. That order matters, because the last test removes the queue.
// Where no server can be had, the printer tests skip with the recorded reason and the others still
// run.
constexpr const char* kPrinter = "RastrumPDF";

// Takes the texts as the list shows them, so a printer's row carries its resolution as well as its
// name.
QStringList Rows(const DeviceDialog& dialog) {
    QStringList rows;
    for (int row = 0; row < dialog.DeviceList->count(); ++row) rows << dialog.DeviceList->item(row)->text();
    return rows;
}

}  // namespace

class DeviceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialogOffersTheBuiltInDevices();
    void typedResolutionsAreCheckedInTheDialog_data();
    void typedResolutionsAreCheckedInTheDialog();
    void deviceCommandSetsTheResolutionAndRemembersTheDevice_data();
    void deviceCommandSetsTheResolutionAndRemembersTheDevice();
    void cancellingTheDeviceCommandChangesNothing();
    void dialogListsThePrintersWithTheResolutionTheyReport();
    void aPrinterWithoutAResolutionIsWarnedAboutAtStartUp();
    // Has to stay the last test: it removes the kPrinter queue that the two tests before it need.
    void aRememberedPrinterThatIsGoneFallsBack();

private:
    // Null when the server's prerequisites are missing; the printer tests skip on that.
    std::unique_ptr<CupsServer> cups_;
    // Filled only when cups_ stays null, and kept as a member so that each skipped test can give
    // the reason.
    std::string cupsMissing_;
};

// A missing prerequisite ends the setup with a plain return, which Qt Test counts as success. A
// server that fails to start, or refuses the printer, fails the setup instead, and then no test
// function runs.
void DeviceTest::initTestCase() {
    // Before anything asks the printing system: CUPS_SERVER is read once per process.
    if (const std::optional<std::string> reason = CupsServer::MissingReason()) {
        cupsMissing_ = *reason;
        return;
    }
    cups_ = std::make_unique<CupsServer>();
    QVERIFY2(cups_->Running(), cups_->Failure().c_str());
    // The true makes this the default printer, which a window without a usable remembered device
    // starts on.
    QVERIFY2(cups_->AddPdfPrinter(kPrinter, true), cups_->Failure().c_str());
}

void DeviceTest::cleanupTestCase() { cups_.reset(); }

void DeviceTest::dialogOffersTheBuiltInDevices() {
    // The list is passed in directly, so this test does not depend on the printers of the machine.
    DeviceDialog dialog(BuiltInDevices(), DefaultBuiltInDevice());
    QCOMPARE(Rows(dialog), QStringList({"300 dpi", "360 dpi", "400 dpi", "600 dpi", "720 dpi", "1200 dpi", "2400 dpi",
                                        "360 x 180 dpi", "Custom resolution"}));
    QCOMPARE(dialog.DeviceList->currentRow(), 3);  // the current device is selected
    QCOMPARE(dialog.ResolutionLabel->text(), QString("Resolution: 600x600dpi"));
    // Row 7 is the built-in device whose two resolutions differ, so X and Y shown the wrong way
    // round would be noticed.
    dialog.DeviceList->setCurrentRow(7);
    QCOMPARE(dialog.ResolutionLabel->text(), QString("Resolution: 360x180dpi"));
    QVERIFY(!dialog.CustomX->isEnabled());
    // The greyed fields show the selected device's resolution; the typed one comes back with the
    // custom device.
    QCOMPARE(QStringList({dialog.CustomX->text(), dialog.CustomY->text()}), QStringList({"360", "180"}));
    dialog.SelectDevice(kCustomDeviceName);
    // Only X is typed. The pair that returns after the visit to the 300 dpi row is 1270 and 600,
    // so Y is neither the 300 nor the 180 shown for other devices.
    dialog.CustomX->setText("1270");
    dialog.DeviceList->setCurrentRow(0);
    QCOMPARE(QStringList({dialog.CustomX->text(), dialog.CustomY->text()}), QStringList({"300", "300"}));
    dialog.SelectDevice(kCustomDeviceName);
    QCOMPARE(QStringList({dialog.CustomX->text(), dialog.CustomY->text()}), QStringList({"1270", "600"}));
    dialog.DeviceList->setCurrentRow(7);
    // Shown first, because a dialog that was never shown is invisible anyway and the check after
    // accept() would prove nothing.
    dialog.show();
    dialog.accept();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.Chosen(), std::optional<OutputDevice>(OutputDevice{DeviceKind::BuiltIn, "360 x 180 dpi", 360, 180}));
}

void DeviceTest::typedResolutionsAreCheckedInTheDialog_data() {
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("360 x 180") << "360" << "180" << true;
    // Both ends of the range in one row: 32767 is the largest value of the 16-bit resolution
    // fields, and the row with 32768 is one past it.
    QTest::newRow("smallest and largest") << "1" << "32767" << true;
    QTest::newRow("blanks around") << " 300 " << "300" << true;
    QTest::newRow("zero") << "0" << "300" << false;
    QTest::newRow("beyond 16 bits") << "300" << "32768" << false;
    QTest::newRow("negative") << "-300" << "300" << false;
    QTest::newRow("not a number") << "abc" << "300" << false;
    QTest::newRow("fraction") << "300.5" << "300" << false;
    QTest::newRow("empty") << "" << "300" << false;
}

// Runs the accepted and the refused inputs through the same accept() call: a good pair closes the
// dialog and yields a device, a bad one leaves it open with no choice and an error line.
void DeviceTest::typedResolutionsAreCheckedInTheDialog() {
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(bool, accepted);
    DeviceDialog dialog(BuiltInDevices(), DefaultBuiltInDevice());
    dialog.show();
    dialog.SelectDevice(kCustomDeviceName);
    QVERIFY(dialog.CustomX->isEnabled());
    dialog.CustomX->setText(x);
    dialog.CustomY->setText(y);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Measured only once the window is exposed, when its first layout is done, so that a later
    // difference can come only from the error line.
    const int width = dialog.width();
    dialog.accept();
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(dialog.width(), width);  // the error line wraps, the dialog keeps its width
    QCOMPARE(dialog.Chosen().has_value(), accepted);
    if (accepted) {
        QCOMPARE(dialog.Chosen()->kind, DeviceKind::Custom);
        QCOMPARE(int(dialog.Chosen()->resolutionX), x.trimmed().toInt());
        QCOMPARE(int(dialog.Chosen()->resolutionY), y.toInt());
    } else {
        QCOMPARE(dialog.Problem->text(), QString("Each resolution must be a whole number from 1 to 32767."));
    }
}

// The kind travels as an int and is cast back in the test, so DeviceKind need not be registered as
// a Qt meta-type.
void DeviceTest::deviceCommandSetsTheResolutionAndRemembersTheDevice_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("label");
    QTest::newRow("built-in 360 x 180") << int(DeviceKind::BuiltIn) << "360 x 180 dpi" << 360 << 180 << "360x180dpi";
    QTest::newRow("built-in 1200") << int(DeviceKind::BuiltIn) << "1200 dpi" << 1200 << 1200 << "1200x1200dpi";
    QTest::newRow("custom") << int(DeviceKind::Custom) << kCustomDeviceName << 1270 << 635 << "1270x635dpi";
}

void DeviceTest::deviceCommandSetsTheResolutionAndRemembersTheDevice() {
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, label);
    // The casts are needed: braces refuse to narrow an int to 16 bits silently.
    const OutputDevice device{DeviceKind(kind), name.toStdString(), std::int16_t(x), std::int16_t(y)};
    WindowRig rig;
    // An option already in the file shows that storing the device leaves the other section intact.
    rastrum::testing::WriteFile(rig.settings.Path(), "[Options]\nPreview=1\n");
    MainWindow& window = rig.Open();
    rig.devices.answer = device;
    window.deviceAction->trigger();
    QCOMPARE(window.resolutionLabel->text(), label);
    QCOMPARE(int(window.ResolutionX()), x);
    QCOMPARE(int(window.ResolutionY()), y);
    QCOMPARE(LoadRememberedDevice(rig.settings), std::optional<RememberedDevice>(ToRemembered(device)));
    QCOMPARE(rig.settings.ReadInteger("Preview", 0), 1);  // the options stay as they were

    // The next start comes back to it.
    rig.window.reset();
    MainWindow& again = rig.Open();
    QCOMPARE(again.resolutionLabel->text(), label);
    QCOMPARE(again.CurrentDevice(), device);
    // Still one request, the command's own: the restart took the device from the settings without
    // asking.
    QCOMPARE(rig.devices.asked.size(), std::size_t(1));
    QVERIFY(rig.messages.shown.empty());
}

// No answer is set in the rig, so the command ends as cancelled. The remembered 400 dpi differs
// from the built-in default of 600, which proves the window really started from it.
void DeviceTest::cancellingTheDeviceCommandChangesNothing() {
    WindowRig rig;
    StoreRememberedDevice(rig.settings, {"400 dpi", 400, 400});
    MainWindow& window = rig.Open();
    // Read after the window opened, so that only what the command writes would count as a change.
    const std::string before = rastrum::testing::ReadFile(rig.settings.Path());
    window.deviceAction->trigger();
    QCOMPARE(rig.devices.asked.size(), std::size_t(1));
    QCOMPARE(rig.devices.asked[0].name, std::string("400 dpi"));  // the dialog starts at the current device
    QCOMPARE(window.resolutionLabel->text(), QString("400x400dpi"));
    QCOMPARE(rastrum::testing::ReadFile(rig.settings.Path()), before);
}

void DeviceTest::dialogListsThePrintersWithTheResolutionTheyReport() {
    if (!cups_) QSKIP(cupsMissing_.c_str());
    QtPrinterDirectory printers;
    const std::vector<OutputDevice> devices = ListedDevices(printers);
    QVERIFY(!devices.empty());
    // Printers come before the built-in devices. The outer parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    QCOMPARE(devices.front(), (OutputDevice{DeviceKind::Printer, kPrinter, 300, 300}));  // the driver's default
    DeviceDialog dialog(devices, DefaultBuiltInDevice());
    QCOMPARE(Rows(dialog).front(), QString("RastrumPDF  (printer, 300x300dpi)"));
    dialog.show();
    // Selection goes by the device's name, not by the longer text of its row.
    dialog.SelectDevice(kPrinter);
    QCOMPARE(dialog.ResolutionLabel->text(), QString("Resolution: 300x300dpi"));
    dialog.accept();
    QCOMPARE(dialog.Chosen()->name, std::string(kPrinter));

    // Without a remembered device the window starts on the default printer.
    WindowRig rig;
    MainWindow& window = rig.Open();
    QCOMPARE(window.CurrentDevice().name, std::string(kPrinter));
    QCOMPARE(window.resolutionLabel->text(), QString("300x300dpi"));
}

void DeviceTest::aPrinterWithoutAResolutionIsWarnedAboutAtStartUp() {
    if (!cups_) QSKIP(cupsMissing_.c_str());
    // A queue without a driver reports no resolution.
    QVERIFY2(cups_->Admin({"-p", "RastrumRaw", "-E", "-v", "file:/dev/null"}), cups_->Failure().c_str());
    // The printer is found, but with 0 by 0: that is different from nullopt, which would mean no
    // such printer.
    QCOMPARE(QtPrinterDirectory().Printer("RastrumRaw"), std::optional<OutputDevice>(
                                                             OutputDevice{DeviceKind::Printer, "RastrumRaw", 0, 0}));
    WindowRig rig;
    // The remembered 300 x 300 must not stand in for the resolution the printer fails to report.
    StoreRememberedDevice(rig.settings, {"RastrumRaw", 300, 300});
    MainWindow& window = rig.Open();
    QVERIFY(rig.messages.shown.empty());  // no box before the window
    window.show();
    // The box comes from the event loop after the window is shown, so the check polls for it.
    QTRY_COMPARE(rig.messages.shown,
                 (std::vector<Message>{{"No output device drivers are installed.", "Rastrum: Error", MessageIcon::Warning}}));
    QCOMPARE(window.resolutionLabel->text(), QString());
    QCOMPARE(window.ResolutionX(), std::int16_t(0));
    QCOMPARE(window.ResolutionY(), std::int16_t(0));

    rig.devices.answer = *QtPrinterDirectory().Printer(kPrinter);  // a later Device command fills it in
    window.deviceAction->trigger();
    QCOMPARE(window.resolutionLabel->text(), QString("300x300dpi"));
    QCOMPARE(rig.messages.shown.size(), std::size_t(1));
    // Leaves the server with the single queue the next test starts from.
    QVERIFY2(cups_->RemovePrinter("RastrumRaw"), cups_->Failure().c_str());
}

void DeviceTest::aRememberedPrinterThatIsGoneFallsBack() {
    if (!cups_) QSKIP(cupsMissing_.c_str());
    WindowRig rig;
    StoreRememberedDevice(rig.settings, {"GonePrinter", 720, 720});
    QCOMPARE(rig.Open().CurrentDevice().name, std::string(kPrinter));  // to the default printer
    // With the default printer gone too, the same remembered name now falls through to the
    // built-in device.
    QVERIFY2(cups_->RemovePrinter(kPrinter), cups_->Failure().c_str());
    rig.window.reset();
    MainWindow& window = rig.Open();  // no printer left: the built-in 600 dpi device
    QCOMPARE(window.CurrentDevice(), DefaultBuiltInDevice());
    QCOMPARE(window.resolutionLabel->text(), QString("600x600dpi"));
    QVERIFY(rig.messages.shown.empty());
}

QTEST_MAIN(DeviceTest)
#include "device_test.moc"
