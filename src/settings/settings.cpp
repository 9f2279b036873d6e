#include "settings/settings.h"

namespace rastrum {

namespace {

// Preview keeps the low 16 bits of the number read, without a range check.
std::int16_t LowWord(std::int32_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }

}  // namespace

Settings LoadSettings(const SettingsFile& file) {
    Settings settings;
    settings.PKpath = file.ReadString("PKpath");
    settings.TFMpath = file.ReadString("TFMpath");
    settings.CTfile = file.ReadString("CTfile");
    settings.Preview = LowWord(file.ReadInteger("Preview", 0));
    settings.CallGFtoPK = file.ReadBool("CallGFtoPK", false);
    settings.CallPLtoTF = file.ReadBool("CallPLtoTF", false);
    return settings;
}

void StoreSettings(SettingsFile& file, const Settings& settings) {
    file.WriteString("PKpath", settings.PKpath);
    file.WriteString("TFMpath", settings.TFMpath);
    file.WriteString("CTfile", settings.CTfile);
    file.WriteInteger("Preview", settings.Preview);
    file.WriteBool("CallGFtoPK", settings.CallGFtoPK);
    file.WriteBool("CallPLtoTF", settings.CallPLtoTF);
}

}  // namespace rastrum
