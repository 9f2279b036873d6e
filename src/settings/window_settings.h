#pragma once
// What the window remembers between runs, in section "Window" of the settings file:
//   [Window]
//   OutputFolder=<folder the GF and PL files go to>   empty or missing: the current directory
//   Face=<family>  Style=<style>  Size=<points>       the last face chosen with the Font command
#include <optional>
#include <string>

#include "settings/settings_file.h"

namespace rastrum {

struct RememberedFace {
    std::string family;
    std::string style;
    int pointSize = 0;

    bool operator==(const RememberedFace&) const = default;
};

std::string LoadOutputFolder(const SettingsFile& file);
// Raises RastrumError (see SettingsFile) when the file cannot be written.
void StoreOutputFolder(SettingsFile& file, const std::string& folder);

// Nothing when no face is remembered whole: a family and a size in `smallest`..`largest` points.
std::optional<RememberedFace> LoadRememberedFace(const SettingsFile& file, int smallest, int largest);
void StoreRememberedFace(SettingsFile& file, const RememberedFace& face);

}  // namespace rastrum
