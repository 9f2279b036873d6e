/*
 * Loads and stores the window's remembered state, a Load and a Store sharing the same keys of one
 * section. Nothing is cached here: a Load reads the settings file and a Store writes to it. Sizes
 * read back are checked against the caller's limits, so a hand-edited value outside them never
 * reaches the window.
 */
#include "settings/window_settings.h"

namespace rastrum {

namespace {

constexpr const char* kSection = "Window";
constexpr const char* kOutputFolder = "OutputFolder";
constexpr const char* kFace = "Face";
constexpr const char* kStyle = "Style";
constexpr const char* kSize = "Size";
constexpr const char* kWarnWithoutCodeTable = "WarnWithoutCodeTable";
constexpr const char* kTableSize = "TableSize";

}  // namespace

std::string LoadOutputFolder(const SettingsFile& file) { return file.ReadString(kSection, kOutputFolder); }

void StoreOutputFolder(SettingsFile& file, const std::string& folder) {
    file.WriteString(kSection, kOutputFolder, folder);
}

std::optional<RememberedFace> LoadRememberedFace(const SettingsFile& file, int smallest, int largest) {
    // One read serves all three keys, so they come from the same state of the file.
    const IniFile ini = file.Read();
    RememberedFace face{ini.ReadString(kSection, kFace), ini.ReadString(kSection, kStyle),
                        ini.ReadInteger(kSection, kSize, 0)};
    // A missing Size reads as 0, which fails the range check whenever `smallest` is at least 1. An
    // empty style is let through.
    if (face.family.empty() || face.pointSize < smallest || face.pointSize > largest) return std::nullopt;
    return face;
}

void StoreRememberedFace(SettingsFile& file, const RememberedFace& face) {
    file.WriteString(kSection, kFace, face.family);
    file.WriteString(kSection, kStyle, face.style);
    file.WriteInteger(kSection, kSize, face.pointSize);
}

bool LoadWarnWithoutCodeTable(const SettingsFile& file) {
    return file.ReadInteger(kSection, kWarnWithoutCodeTable, 1) != 0;
}

void StoreWarnWithoutCodeTable(SettingsFile& file, bool warn) {
    file.WriteInteger(kSection, kWarnWithoutCodeTable, warn ? 1 : 0);
}

int LoadTableSize(const SettingsFile& file, int largest) {
    const int size = file.ReadInteger(kSection, kTableSize, 1);
    // An out-of-range size falls back to 1, not to the nearest limit: with `largest` 3, a stored 3
    // is kept, but 4 gives 1.
    return size >= 1 && size <= largest ? size : 1;
}

void StoreTableSize(SettingsFile& file, int size) { file.WriteInteger(kSection, kTableSize, size); }

}  // namespace rastrum
