#pragma once
// The six settings of Rastrum and their keys in section "Options" of the settings file:
//   PKpath=<text>  TFMpath=<text>  CTfile=<text>  Preview=<integer>  CallGFtoPK=0|1  CallPLtoTF=0|1
#include <cstdint>
#include <string>

#include "settings/settings_file.h"

namespace rastrum {

struct Settings {
    std::string PKpath;   // base directory of the packed fonts gftopk makes
    std::string TFMpath;  // directory of the TFM files pltotf makes
    bool CallGFtoPK = false;
    bool CallPLtoTF = false;
    std::int16_t Preview = 0;  // 1 = glyph tables in destination order, any other value = source order
    std::string CTfile;        // the code table file
};

// Reads the six keys from one reading of the file; each missing or unreadable value gives its
// default.
Settings LoadSettings(const SettingsFile& file);

// Writes the six keys in the order PKpath, TFMpath, CTfile, Preview, CallGFtoPK, CallPLtoTF; the
// first failure raises RastrumError and the keys after it are not written.
void StoreSettings(SettingsFile& file, const Settings& settings);

}  // namespace rastrum
