/*
 * Maps the window's output folder and last face to keys of section "Window", through the
 * SettingsFile the caller passes in and with no state of its own.
 */
#include "settings/window_settings.h"

namespace rastrum {

namespace {

constexpr const char* kSection = "Window";
constexpr const char* kOutputFolder = "OutputFolder";
constexpr const char* kFace = "Face";
constexpr const char* kStyle = "Style";
constexpr const char* kSize = "Size";

}  // namespace

std::string LoadOutputFolder(const SettingsFile& file) { return file.ReadString(kSection, kOutputFolder); }

void StoreOutputFolder(SettingsFile& file, const std::string& folder) {
    file.WriteString(kSection, kOutputFolder, folder);
}

std::optional<RememberedFace> LoadRememberedFace(const SettingsFile& file, int smallest, int largest) {
    // One read serves all three keys, so they come from the same content of the file.
    const IniFile ini = file.Read();
    RememberedFace face{ini.ReadString(kSection, kFace), ini.ReadString(kSection, kStyle),
                        ini.ReadInteger(kSection, kSize, 0)};
    // A missing size reads as 0 and fails any range that starts at 1 or more. An empty style is
    // accepted.
    if (face.family.empty() || face.pointSize < smallest || face.pointSize > largest) return std::nullopt;
    return face;
}

void StoreRememberedFace(SettingsFile& file, const RememberedFace& face) {
    // Each call loads and saves the file again; an error from one keeps the later ones from
    // running.
    file.WriteString(kSection, kFace, face.family);
    file.WriteString(kSection, kStyle, face.style);
    file.WriteInteger(kSection, kSize, face.pointSize);
}

}  // namespace rastrum
