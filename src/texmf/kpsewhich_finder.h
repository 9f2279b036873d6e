#pragma once
// Finding the TeX installation's files by name through kpsewhich: encoding vectors and the glyph
// lists that an encoding's names are read through.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "encoding/encoding_reader.h"
#include "postprocess/process_starter.h"

namespace rastrum::texmf {

class KpsewhichFinder final : public TexFileFinder {
public:
    // The path kpsewhich prints for `fileName`; nothing when it finds none, cannot be run, or the
    // name begins with "-" (kpsewhich would read it as an option).
    std::optional<std::string> Find(const std::string& fileName) override;
};

// The paths kpsewhich prints, in one run with `options`, for those of `fileNames` it finds (none
// may begin with "-"), without making any file; nothing when kpsewhich cannot be run.
std::vector<std::filesystem::path> FindWithKpsewhich(const std::vector<std::string>& options,
                                                     const std::vector<std::string>& fileNames, ProcessStarter& starter);

// The encoding `name` names (encoding_reader.h), its files found through kpsewhich; raises
// RastrumError, naming the steps, when its ligatures loop (LigatureLoopOf).
Encoding ReadEncodingOfTexInstallation(const std::string& name);

}  // namespace rastrum::texmf
