#pragma once
// The GF and PL files of one conversion, written by the front end that asked for it: both are
// made whole first, in temporary files beside their targets, and then replace the old ones one
// right after the other, so that a failure never leaves a new GF file beside an old PL file nor
// a partial file under a real name.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rastrum {

struct FontFilePaths {
    std::string gf;  // <directory>/<BaseName>.gf
    std::string pl;  // <directory>/<BaseName>.pl
};

// The two files' paths in `directory`; empty: the current directory, the names alone.
FontFilePaths FontFilesIn(const std::string& directory, const std::string& baseName);

// Writes `gf` and `pl` at `paths` as the pair above; raises RastrumError when a file cannot be
// made, written or put in place, and then leaves both old files (or none) as they were.
void WriteFontFiles(const FontFilePaths& paths, std::span<const std::uint8_t> gf, std::string_view pl);

}  // namespace rastrum
