#pragma once
// Which face made the GF and PL files of each base name the window wrote, in a file of its own
// beside the settings file (outputs.ini), since the files themselves record the family but not the
// style. One line per GF file, in section "Made":
//   [Made]
//   /home/me/fonts/DejaVu S.gf=10|0|Bold|/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
//                              size, face index, style, face file
#include <optional>
#include <string>

#include "settings/settings_file.h"

namespace rastrum {

struct OutputMaker {
    std::string faceFile;
    int faceIndex = 0;
    std::string family;  // not recorded: the files name it themselves
    std::string style;
    int pointSize = 0;

    // The same face at the same size; the family is told by the face file.
    bool SameFaceAndSize(const OutputMaker& other) const {
        return faceFile == other.faceFile && faceIndex == other.faceIndex && style == other.style &&
               pointSize == other.pointSize;
    }
};

// The record file beside `settingsPath`.
std::string OutputRecordPath(const std::string& settingsPath);

// Nothing when the GF file at `gfPath` (absolute) has no record, or a record that cannot be read.
std::optional<OutputMaker> LoadOutputMaker(const SettingsFile& record, const std::string& gfPath);
// Raises RastrumError (see SettingsFile) when the record cannot be written.
void StoreOutputMaker(SettingsFile& record, const std::string& gfPath, const OutputMaker& maker);

}  // namespace rastrum
