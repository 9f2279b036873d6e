#pragma once
// A file written whole or not at all: the bytes go to a temporary file beside the target, which
// replaces the target only when Commit succeeds. Until then a file of the target's name keeps its
// old content; a failure or a destruction before Commit removes the temporary file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rastrum {

class OutputFile {
public:
    enum class Durability { Normal, Synced };  // Synced: data on disk before the rename

    // Creates the temporary file; raises RastrumError when that is not possible.
    explicit OutputFile(std::string path, Durability durability = Durability::Normal);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view text);
    void WriteByte(std::uint8_t byte);

    // Flushes, closes and renames the temporary file over the target.
    void Commit();

    const std::string& Path() const { return path_; }

private:
    void Flush();
    [[noreturn]] void Fail(const char* what, int error);
    void Discard() noexcept;

    std::string path_;
    std::string temporaryPath_;
    Durability durability_;
    int descriptor_ = -1;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace rastrum
