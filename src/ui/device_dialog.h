#pragma once
// The Device command's dialog: the printers with the resolution each reports, the built-in
// devices, and a device of typed resolutions. Confirming returns the selection; typed
// resolutions outside 1..32767 are refused in the dialog, which then stays open.
#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

#include "ui/outside_services.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QDialogButtonBox;

namespace rastrum::ui {

class DeviceDialog final : public QDialog {
    Q_OBJECT
public:
    // `devices`: the printers, then the built-in devices; the custom device comes last.
    DeviceDialog(const std::vector<OutputDevice>& devices, const OutputDevice& current, QWidget* parent = nullptr);

    // The confirmed device.
    const std::optional<OutputDevice>& Chosen() const { return chosen_; }

    QListWidget* DeviceList;
    QLineEdit* CustomX;
    QLineEdit* CustomY;
    QLabel* ResolutionLabel;
    QLabel* Problem;
    QDialogButtonBox* Buttons;

    void SelectDevice(const std::string& name);

public:
    void accept() override;

private:
    void ShowSelection();
    void ShowFields(bool custom);
    std::optional<OutputDevice> Selection();

    std::vector<OutputDevice> devices_;
    std::pair<QString, QString> typed_;  // the custom device's fields as last typed
    std::optional<OutputDevice> chosen_;
};

class QtDeviceChooser final : public DeviceChooser {
public:
    QtDeviceChooser(PrinterDirectory& printers, QWidget* parent = nullptr) : printers_(printers), parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<OutputDevice> Choose(const OutputDevice& current) override;

private:
    PrinterDirectory& printers_;
    QWidget* parent_;
};

// The printers, then the built-in devices.
std::vector<OutputDevice> ListedDevices(PrinterDirectory& printers);

}  // namespace rastrum::ui
