#pragma once
// Reading a file whole, and copying one whole or not at all.
#include <filesystem>
#include <string>

namespace rastrum {

// The bytes of the file `path`; raises RastrumError when it cannot be read.
std::string FileContent(const std::filesystem::path& path);

// Copies `from` to `to` whole or not at all: under a temporary name beside `to`, then renamed.
void PublishFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace rastrum
