#pragma once
// A fresh folder under the system's temporary directory (or under `base`), removed with everything
// in it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/error.h"

namespace rastrum::testing {

class TempDir {
public:
    TempDir();
    explicit TempDir(const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The names in a folder, sorted.
std::vector<std::string> FileNamesIn(const std::filesystem::path& folder);

// Every entry under `directory` with its content (folders as "name/"), sorted: what a test compares
// before and after a command that must leave a folder as it was.
std::vector<std::string> TreeOf(const std::filesystem::path& directory);

// The text of the RastrumError that `call` raises, or nothing when it raises none.
template <typename Call>
std::optional<std::string> ErrorOf(Call call) {
    try {
        call();
    } catch (const RastrumError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

}  // namespace rastrum::testing
