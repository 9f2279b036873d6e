/*
 * Lets the user pick an output device from a list, or type the resolution of a custom one. Row i
 * of the list stands for devices_[i], and one more row after them is the custom device; with 5
 * devices that is row 5. Every change of row or text runs ShowSelection, which sets the fields
 * first and then describes what Selection makes of them. OK stores that selection, if valid, for
 * QtDeviceChooser to return.
 */
#include "ui/device_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rastrum::ui {

namespace {

QString Entry(const OutputDevice& device) {
    QString text = QString::fromStdString(device.name);
    // Only printers get a note after the name; other devices are listed by name alone.
    if (device.kind == DeviceKind::Printer)
        text += device.HasResolution()
                    ? "  (printer, " + QString::fromStdString(ResolutionText(device.resolutionX, device.resolutionY)) + ")"
                    : "  (printer, no resolution reported)";
    return text;
}

// A typed resolution: a whole number 1..32767.
std::optional<std::int16_t> TypedResolution(const QLineEdit* edit) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    // Blanks around the number are allowed: " 300 " gives 300, while "300.5", an empty field and 0
    // give nothing. The range is checked before the cast, so the value fits 16 bits.
    if (!ok || !IsResolution(value)) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

}  // namespace

std::vector<OutputDevice> ListedDevices(PrinterDirectory& printers) {
    std::vector<OutputDevice> devices = printers.Printers();
    devices.insert(devices.end(), BuiltInDevices().begin(), BuiltInDevices().end());
    return devices;
}

DeviceDialog::DeviceDialog(const std::vector<OutputDevice>& devices, const OutputDevice& current, QWidget* parent)
    : QDialog(parent), devices_(devices) {
    setObjectName("DeviceDialog");
    setWindowTitle("Output device");
    DeviceList = new QListWidget(this);
    DeviceList->setObjectName("DeviceList");
    for (const OutputDevice& device : devices_) DeviceList->addItem(Entry(device));
    DeviceList->addItem(kCustomDeviceName);

    CustomX = new QLineEdit(this);
    CustomX->setObjectName("CustomX");
    CustomY = new QLineEdit(this);
    CustomY->setObjectName("CustomY");
    // The fields need a starting value even when the current device is not custom; the default
    // built-in device supplies it.
    const OutputDevice& typed = current.kind == DeviceKind::Custom ? current : DefaultBuiltInDevice();
    typed_ = {QString::number(typed.resolutionX), QString::number(typed.resolutionY)};
    CustomX->setText(typed_.first);
    CustomY->setText(typed_.second);
    ResolutionLabel = new QLabel(this);
    ResolutionLabel->setObjectName("ResolutionLabel");
    Problem = new QLabel(this);
    Problem->setObjectName("Problem");
    Problem->setStyleSheet("color: #800000");
    // The error line wraps within the dialog's width instead of widening it.
    Problem->setWordWrap(true);
    Problem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName("Buttons");

    auto* custom = new QFormLayout;
    custom->addRow("&Horizontal dpi:", CustomX);
    custom->addRow("&Vertical dpi:", CustomY);
    auto* column = new QVBoxLayout(this);
    auto* devicesLabel = new QLabel("&Devices:", this);
    devicesLabel->setBuddy(DeviceList);
    column->addWidget(devicesLabel);
    column->addWidget(DeviceList);
    column->addLayout(custom);
    column->addWidget(ResolutionLabel);
    column->addWidget(Problem);
    column->addWidget(Buttons);

    // Connected after all widgets exist and are filled, since ShowSelection uses the labels as
    // well as the list and fields.
    connect(Buttons, &QDialogButtonBox::accepted, this, &DeviceDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &DeviceDialog::reject);
    connect(DeviceList, &QListWidget::currentRowChanged, this, [this] { ShowSelection(); });
    connect(CustomX, &QLineEdit::textChanged, this, [this] { ShowSelection(); });
    connect(CustomY, &QLineEdit::textChanged, this, [this] { ShowSelection(); });
    SelectDevice(current.name);
}

void DeviceDialog::SelectDevice(const std::string& name) {
    // A name not in the list leaves the custom row selected. If two devices share a name, the
    // later one wins.
    int row = DeviceList->count() - 1;  // the custom device
    for (std::size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].name == name) row = static_cast<int>(i);
    DeviceList->setCurrentRow(row);
    // Called directly because setCurrentRow sends no signal when the row is already current.
    ShowSelection();
}

std::optional<OutputDevice> DeviceDialog::Selection() {
    const int row = DeviceList->currentRow();
    // Any row outside devices_, including -1 for no row, is read as the custom device from the
    // typed fields.
    if (row >= 0 && row < static_cast<int>(devices_.size())) return devices_[row];
    const std::optional<std::int16_t> x = TypedResolution(CustomX);
    const std::optional<std::int16_t> y = TypedResolution(CustomY);
    if (!x || !y) return std::nullopt;
    return CustomDevice(*x, *y);
}

// The greyed fields show the selected device's resolution; the typed one comes back with the
// custom device.
void DeviceDialog::ShowFields(bool custom) {
    // The enabled state remembers which mode was shown last. New fields are enabled, so the first
    // call saves the constructor's values. With 300 typed, choosing a 600 dpi printer saves 300
    // and shows 600 greyed; going back to custom restores 300.
    const bool wasCustom = CustomX->isEnabled();
    if (wasCustom) typed_ = {CustomX->text(), CustomY->text()};
    CustomX->setEnabled(custom);
    CustomY->setEnabled(custom);
    // While the user types, the text must stay as it is.
    if (custom && wasCustom) return;
    // Without the blockers each setText would run ShowSelection again while the fields are half
    // changed.
    const QSignalBlocker blockX(CustomX), blockY(CustomY);
    if (custom) {
        CustomX->setText(typed_.first);
        CustomY->setText(typed_.second);
        return;
    }
    const int row = DeviceList->currentRow();
    // The row is checked before it indexes devices_. A printer with no reported resolution leaves
    // both fields empty.
    const bool known = row >= 0 && row < static_cast<int>(devices_.size()) && devices_[row].HasResolution();
    CustomX->setText(known ? QString::number(devices_[row].resolutionX) : QString());
    CustomY->setText(known ? QString::number(devices_[row].resolutionY) : QString());
}

void DeviceDialog::ShowSelection() {
    // Must come before Selection, which for the custom row would otherwise read the previous
    // device's greyed values.
    ShowFields(DeviceList->currentRow() == DeviceList->count() - 1);
    // An error left by an earlier OK goes away at the next change.
    Problem->clear();
    const std::optional<OutputDevice> device = Selection();
    if (!device)
        ResolutionLabel->setText("Resolution: not a valid resolution");
    else if (!device->HasResolution())
        ResolutionLabel->setText("Resolution: not reported");
    else
        ResolutionLabel->setText("Resolution: " +
                                 QString::fromStdString(ResolutionText(device->resolutionX, device->resolutionY)));
}

void DeviceDialog::accept() {
    std::optional<OutputDevice> device = Selection();
    if (!device) {
        Problem->setText(QString("Each resolution must be a whole number from %1 to %2.").arg(kMinResolution).arg(kMaxResolution));
        // Returning without QDialog::accept keeps the dialog open for a correction.
        return;
    }
    chosen_ = std::move(device);
    QDialog::accept();
}

// The printers are asked for again at each call. Cancel gives nothing, which differs from a choice
// equal to `current`.
std::optional<OutputDevice> QtDeviceChooser::Choose(const OutputDevice& current) {
    DeviceDialog dialog(ListedDevices(printers_), current, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Chosen();
}

}  // namespace rastrum::ui
