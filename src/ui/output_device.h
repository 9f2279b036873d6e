#pragma once
// The output devices: the printers the printing system knows, each with the resolution it
// reports, the built-in devices TeX fonts are commonly made for, and a device of typed
// resolutions. Only the resolution of a device matters to a conversion.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/device_settings.h"

namespace rastrum::ui {

enum class DeviceKind { Printer, BuiltIn, Custom };

struct OutputDevice {
    DeviceKind kind = DeviceKind::BuiltIn;
    std::string name;  // a printer's queue name; the built-in names hold blanks, queue names never do
    std::int16_t resolutionX = 0;  // dots per inch; 0 when the printer reports none
    std::int16_t resolutionY = 0;

    bool HasResolution() const { return resolutionX > 0 && resolutionY > 0; }
    bool operator==(const OutputDevice&) const = default;
};

inline constexpr const char* kCustomDeviceName = "Custom resolution";

// 300, 360, 400, 600, 720, 1200 and 2400 dpi, then 360 x 180 dpi.
const std::vector<OutputDevice>& BuiltInDevices();
OutputDevice DefaultBuiltInDevice();  // 600 dpi
OutputDevice CustomDevice(std::int16_t x, std::int16_t y);

// "360x180dpi".
std::string ResolutionText(std::int16_t x, std::int16_t y);

// The printers of the printing system.
class PrinterDirectory {
public:
    virtual ~PrinterDirectory() = default;
    virtual std::vector<OutputDevice> Printers() = 0;
    virtual std::optional<OutputDevice> DefaultPrinter() = 0;
    virtual std::optional<OutputDevice> Printer(const std::string& name) = 0;
};

// The current device at start-up: the remembered one (a printer only while it exists), else the
// default printer, else the built-in 600 dpi device.
OutputDevice StartupDevice(const std::optional<RememberedDevice>& remembered, PrinterDirectory& printers);

RememberedDevice ToRemembered(const OutputDevice& device);

}  // namespace rastrum::ui
