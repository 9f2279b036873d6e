/*
 * Copies the program's options between the settings file and a plain struct, one key at a time.
 * Loading works on one reading of the file, while storing makes a separate write for each key.
 */
#include "settings/settings.h"

namespace rastrum {

namespace {

// Preview keeps the low 16 bits of the number read, without a range check.
std::int16_t LowWord(std::int32_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }

}  // namespace

Settings LoadSettings(const SettingsFile& file) {
    const IniFile ini = file.Read();
    Settings settings;
    settings.PKpath = ini.ReadString(kOptionsSection, "PKpath");
    settings.TFMpath = ini.ReadString(kOptionsSection, "TFMpath");
    settings.CTfile = ini.ReadString(kOptionsSection, "CTfile");
    // Numbers beyond 16 bits wrap: 65537 loads as 1 and 40000 as -25536.
    settings.Preview = LowWord(ini.ReadInteger(kOptionsSection, "Preview", 0));
    // Any nonzero number counts as true, so a 2 in the file turns the option on.
    settings.CallGFtoPK = ini.ReadInteger(kOptionsSection, "CallGFtoPK", 0) != 0;
    settings.CallPLtoTF = ini.ReadInteger(kOptionsSection, "CallPLtoTF", 0) != 0;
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
