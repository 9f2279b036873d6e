#pragma once
// Private folders for the files of one conversion while it is made: TMPDIR/PREFIX-PID-XXXXXX,
// removed with everything in them when the object goes, or when a signal ends the process
// (signal_cleanup.h). A process that was killed outright (SIGKILL, a crash) leaves its folders;
// RemoveLeftoverFolders removes those of processes that are gone.
#include <chrono>
#include <filesystem>
#include <string>

#include "common/signal_cleanup.h"

namespace rastrum {

// TMPDIR, or /tmp when TMPDIR is unset or empty. Raises RastrumError naming TMPDIR and its value
// when that is not an absolute path of a folder.
std::filesystem::path TemporaryFilesFolder();

class TemporaryFolder {
public:
    // Raises RastrumError when the folder cannot be made.
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    OnSignal removedOnSignal_;
};

// How long the folder of a process that seems gone is left alone: TMPDIR may be shared with
// processes of another PID namespace, whose numbers mean other processes here.
inline constexpr std::chrono::minutes kLeftoverAge{5};

// Removes the folders PREFIX-PID-* in the temporary files folder that belong to this user, whose
// process PID is gone and which were last changed over kLeftoverAge ago. Asks nothing and says
// nothing: a folder that cannot be removed stays.
void RemoveLeftoverFolders(const std::string& prefix);

}  // namespace rastrum
