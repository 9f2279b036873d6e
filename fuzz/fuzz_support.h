#pragma once
// What the fuzz targets share: a scratch folder of the process, whole-file writes, and the check
// that stops the run (libFuzzer keeps the input) when a property fails.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rastrum::fuzzing {

// Prints `what` and traps when `condition` is false.
void Require(bool condition, std::string_view what);

// A folder of its own under $TMPDIR (or /tmp), made on first use and removed when the process
// exits normally. Each name is a separate subfolder.
std::string ScratchFolder(const std::string& name);

// Removes everything inside `folder`, keeping the folder.
void EmptyFolder(const std::string& folder);

void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace rastrum::fuzzing
