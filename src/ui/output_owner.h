#pragma once
// Which face made the GF and PL files a conversion is about to replace. The GF file names its face
// in the "identifier" special among those between its last character and its postamble (read as
// the PK writer reads a GF file), the PL file in its FAMILY (cut as a TFM header keeps it).
#include <optional>
#include <string>

namespace rastrum::ui {

// The face recorded in the GF file at `gfPath`, else in the PL file at `plPath`, when it is not
// `family`; nothing when the files are missing, record no face, or record `family` itself.
std::optional<std::string> OtherFaceOfOutput(const std::string& gfPath, const std::string& plPath,
                                             const std::string& family);

}  // namespace rastrum::ui
