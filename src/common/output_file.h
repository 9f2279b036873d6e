#pragma once
// A file written whole or not at all: the bytes go to a temporary file beside the target, which
// replaces the target only when Commit succeeds. Until then a file of the target's name keeps its
// old content; a failure, a destruction before Commit or a signal that ends the process
// (signal_cleanup.h) removes the temporary file. Files that
// belong together are each finished first and then committed one right after the other.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/signal_cleanup.h"

namespace rastrum {

class OutputFile {
public:
    enum class Durability { Normal, Synced };  // Synced: data on disk before the rename

    // Creates the temporary file; raises RastrumError when that is not possible.
    explicit OutputFile(std::string path, Durability durability = Durability::Normal);
    // The file `name` of the open folder `folder`, which the object keeps open (a copy of the
    // descriptor): the temporary file is made, renamed and removed there, never through a path;
    // `path` names the file in messages.
    OutputFile(int folder, std::string name, std::string path, Durability durability = Durability::Normal);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::span<const std::uint8_t> bytes);
    void Write(std::string_view text);
    void WriteByte(std::uint8_t byte);

    // Flushes and closes the temporary file: it is complete, and only the rename is left to do.
    // Lets a file that must replace its target together with another be finished first.
    void Finish();
    // Finishes the file (when Finish has not) and renames the temporary file over the target.
    void Commit();

    const std::string& Path() const { return path_; }

private:
    void Flush();
    [[noreturn]] void Fail(const char* what, int error);
    void Discard() noexcept;

    void Create();

    std::string path_;
    int folder_;  // AT_FDCWD, or the folder's descriptor, which the object owns
    std::string name_;  // in `folder_`
    std::string temporaryName_;  // in `folder_`; empty when there is none
    Durability durability_;
    int descriptor_ = -1;
    std::vector<std::uint8_t> buffer_;
    OnSignal removedOnSignal_;
};

// Whether `entry`, a name in a folder, is the temporary file that an OutputFile for the file
// `name` of that folder makes there (.NAME.XXXXXX), and leaves behind when the process is killed.
bool IsTemporaryNameOf(std::string_view entry, std::string_view name);

// The file that stands at `path` now, kept under a hidden name beside it while a new file
// replaces it, so that it can be put back when a file that belongs with the new one cannot be
// put in place. Dropped when it goes out of scope without Restore.
class PreviousVersion {
public:
    explicit PreviousVersion(std::string path);
    ~PreviousVersion();
    PreviousVersion(const PreviousVersion&) = delete;
    PreviousVersion& operator=(const PreviousVersion&) = delete;

    // Puts the kept file back over whatever stands at the path now; removes the new file when
    // there was none before. Does nothing more when the file could not be kept.
    void Restore() noexcept;

private:
    std::string path_;
    std::string keptPath_;  // empty: there was no file, or it could not be kept
    bool existed_ = false;
};

}  // namespace rastrum
