/*
 * Loads and stores the remembered output device as three keys of one section. Loading takes all
 * three from a single reading of the file and yields a device only when each passes its check; the
 * resolution lookup is built on that same load.
 */
#include "settings/device_settings.h"

namespace rastrum {

namespace {

constexpr const char* kSection = "Device";
constexpr const char* kName = "Name";
constexpr const char* kResolutionX = "ResolutionX";
constexpr const char* kResolutionY = "ResolutionY";

std::optional<std::int16_t> ResolutionValue(const IniFile& ini, const char* key) {
    // A missing key reads as 0, which lies outside the accepted range and so counts as no
    // resolution.
    const std::int32_t value = ini.ReadInteger(kSection, key, 0);
    if (!IsResolution(value)) return std::nullopt;
    // The range check comes first, so narrowing to 16 bits loses nothing.
    return static_cast<std::int16_t>(value);
}

}  // namespace

std::optional<RememberedDevice> LoadRememberedDevice(const SettingsFile& file) {
    const IniFile ini = file.Read();
    RememberedDevice device{ini.ReadString(kSection, kName)};
    const std::optional<std::int16_t> x = ResolutionValue(ini, kResolutionX);
    const std::optional<std::int16_t> y = ResolutionValue(ini, kResolutionY);
    if (device.name.empty() || !x || !y) return std::nullopt;
    device.resolutionX = *x;
    device.resolutionY = *y;
    return device;
}

void StoreRememberedDevice(SettingsFile& file, const RememberedDevice& device) {
    file.WriteString(kSection, kName, device.name);
    file.WriteInteger(kSection, kResolutionX, device.resolutionX);
    file.WriteInteger(kSection, kResolutionY, device.resolutionY);
}

std::optional<RememberedResolution> RememberedDeviceResolution(const SettingsFile& file) {
    const std::optional<RememberedDevice> device = LoadRememberedDevice(file);
    // A section with two good resolutions but no name gives nothing here either.
    if (!device) return std::nullopt;
    return RememberedResolution{device->resolutionX, device->resolutionY};
}

}  // namespace rastrum
