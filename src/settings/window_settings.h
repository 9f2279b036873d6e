#pragma once
// What the window remembers between runs, in section "Window" of the settings file:
//   [Window]
//   OutputFolder=<folder the GF and PL files go to>   empty or missing: the current directory
//   Face=<family>  Style=<style>  Size=<points>       the last face chosen with the Font command
//   WarnWithoutCodeTable=0                            Convert's warning of no code table is not shown
//   TableSize=<1..3>                                  the glyph table's size in the View menu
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

// True unless the user asked not to be told again that no code table is given.
bool LoadWarnWithoutCodeTable(const SettingsFile& file);
void StoreWarnWithoutCodeTable(SettingsFile& file, bool warn);

// The glyph table's size, 1 (the first, the default) to `largest`.
int LoadTableSize(const SettingsFile& file, int largest);
void StoreTableSize(SettingsFile& file, int size);

}  // namespace rastrum
