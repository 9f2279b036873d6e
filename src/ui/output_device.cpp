/*
 * Supplies the fixed devices, formats resolutions and picks the device the program starts with. A
 * device is remembered by its name and two resolutions, and StartupDevice finds it again by that
 * name.
 */
#include "ui/output_device.h"

namespace rastrum::ui {

namespace {

// Equal resolutions give "600 dpi", unequal ones "360 x 180 dpi". Remembered devices are matched
// against this text, so with another format a stored name would no longer be found here.
OutputDevice BuiltIn(std::int16_t x, std::int16_t y) {
    const std::string name = x == y ? std::to_string(x) + " dpi" : std::to_string(x) + " x " + std::to_string(y) + " dpi";
    return {DeviceKind::BuiltIn, name, x, y};
}

std::optional<OutputDevice> BuiltInNamed(const std::string& name) {
    for (const OutputDevice& device : BuiltInDevices())
        if (device.name == name) return device;
    return std::nullopt;
}

}  // namespace

const std::vector<OutputDevice>& BuiltInDevices() {
    static const std::vector<OutputDevice> devices{BuiltIn(300, 300),   BuiltIn(360, 360), BuiltIn(400, 400),
                                                   BuiltIn(600, 600),   BuiltIn(720, 720), BuiltIn(1200, 1200),
                                                   BuiltIn(2400, 2400), BuiltIn(360, 180)};
    return devices;
}

OutputDevice DefaultBuiltInDevice() { return BuiltIn(600, 600); }

OutputDevice CustomDevice(std::int16_t x, std::int16_t y) { return {DeviceKind::Custom, kCustomDeviceName, x, y}; }

std::string ResolutionText(std::int16_t x, std::int16_t y) { return std::to_string(x) + "x" + std::to_string(y) + "dpi"; }

OutputDevice StartupDevice(const std::optional<RememberedDevice>& remembered, PrinterDirectory& printers) {
    if (remembered) {
        // The built-in and custom names are tried before the printing system is asked. Only a
        // custom device uses the remembered numbers; a built-in device takes those of the table, a
        // printer those the directory reports now.
        if (std::optional<OutputDevice> builtIn = BuiltInNamed(remembered->name)) return *builtIn;
        if (remembered->name == kCustomDeviceName) return CustomDevice(remembered->resolutionX, remembered->resolutionY);
        if (std::optional<OutputDevice> printer = printers.Printer(remembered->name)) return *printer;
    }
    if (std::optional<OutputDevice> printer = printers.DefaultPrinter()) return *printer;
    return DefaultBuiltInDevice();
}

RememberedDevice ToRemembered(const OutputDevice& device) {
    return {device.name, device.resolutionX, device.resolutionY};
}

}  // namespace rastrum::ui
