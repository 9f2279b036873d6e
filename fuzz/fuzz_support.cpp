/*
 * Gives fuzz targets files to work on and a way to stop. Scratch paths lie under one folder per
 * process, created by the first ScratchFolder call and deleted by an exit handler. Reading and
 * writing report failure through Require, so an I/O error ends the run like a failed check.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rastrum::fuzzing {

namespace {

namespace fs = std::filesystem;

fs::path MakeProcessFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp overwrites the X's in place, hence a mutable string. An empty TMPDIR counts as
    // unset.
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/rastrum-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

// Never destroyed, so that the exit handler that removes it still finds it.
const fs::path& ProcessFolder() {
    static const fs::path* const folder = [] {
        const auto* made = new fs::path(MakeProcessFolder());
        // Registered inside the static's initializer, so only once. A trap in Require skips exit
        // handlers and leaves the folder behind.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(ProcessFolder(), ignored);
        });
        return made;
    }();
    return *folder;
}

}  // namespace

void Require(bool condition, std::string_view what) {
    if (condition) return;
    std::fprintf(stderr, "\nfuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    __builtin_trap();
}

std::string ScratchFolder(const std::string& name) {
    const fs::path folder = ProcessFolder() / name;
    fs::create_directories(folder);
    return folder.string();
}

void EmptyFolder(const std::string& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so a late write error still shows in good().
    out.close();
    if (!out.good()) Require(false, "writing " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.good()) Require(false, "reading " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace rastrum::fuzzing
