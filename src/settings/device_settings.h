#pragma once
// The current output device, remembered in section "Device" of the settings file:
//   [Device]
//   Name=<the device's name>  ResolutionX=<dpi>  ResolutionY=<dpi>
// A device is remembered only whole: a name and both resolutions in 1..32767.
#include <cstdint>
#include <optional>
#include <string>

#include "common/limits.h"
#include "settings/settings_file.h"

namespace rastrum {

inline constexpr std::int16_t kMaxDeviceResolution = kMaxResolution;

struct RememberedDevice {
    std::string name;
    std::int16_t resolutionX = 0;
    std::int16_t resolutionY = 0;

    bool operator==(const RememberedDevice&) const = default;
};

// The remembered device; nothing when the section is missing, has no name, or holds a
// resolution outside 1..32767.
std::optional<RememberedDevice> LoadRememberedDevice(const SettingsFile& file);

// Writes the three keys; a failure raises RastrumError (see SettingsFile).
void StoreRememberedDevice(SettingsFile& file, const RememberedDevice& device);

struct RememberedResolution {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// The resolution of the remembered device, for a front end that has no device of its own.
std::optional<RememberedResolution> RememberedDeviceResolution(const SettingsFile& file);

}  // namespace rastrum
