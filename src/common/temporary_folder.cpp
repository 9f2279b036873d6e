/*
 * Makes a folder whose name carries the process number, and removes it in the destructor or in the
 * signal clean-up. Both work from path_, which is empty while there is nothing to remove.
 * RemoveLeftoverFolders reads the process number back from such names to find folders whose
 * process has ended.
 */
#include "common/temporary_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/error.h"

namespace rastrum {

namespace fs = std::filesystem;

namespace {

void RemoveAll(const fs::path& folder) {
    std::error_code ignored;
    // A file made in it while it goes (a thread still writing) leaves it; a second pass takes that too.
    for (int pass = 0; pass < 2 && fs::exists(fs::symlink_status(folder, ignored)); ++pass) fs::remove_all(folder, ignored);
}

// The process number in NAME = PREFIX-PID-XXXXXX; 0 when the name is not of that form.
pid_t ProcessOf(const std::string& name, const std::string& prefix) {
    // With the prefix "job", "job-412-aB3xYz" leaves "412-aB3xYz": the dash is at 3, 10 - 3 - 1 =
    // 6 characters follow it, and the digits give 412.
    if (!name.starts_with(prefix + "-")) return 0;
    const std::string rest = name.substr(prefix.size() + 1);
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6) return 0;
    pid_t pid = 0;
    for (std::size_t i = 0; i < dash; ++i) {
        // Testing the number before it grows keeps it within pid_t: at most 10000000 * 10 + 9.
        if (rest[i] < '0' || rest[i] > '9' || pid > 10'000'000) return 0;
        pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

// Signal 0 only asks whether the process exists. Another failure, such as EPERM for a process of
// another user, means that it does.
bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

fs::path TemporaryFilesFolder() {
    const char* value = std::getenv("TMPDIR");
    if (value == nullptr || *value == '\0') return "/tmp";
    const fs::path folder(value);
    std::error_code error;
    if (!folder.is_absolute())
        throw RastrumError("TMPDIR is " + folder.string() + ", not an absolute path; set it to a folder for temporary files");
    if (!fs::is_directory(folder, error))
        throw RastrumError("TMPDIR is " + folder.string() + ", which is not a folder; set it to a folder for temporary files",
                           error ? error.message() : std::string());
    return folder;
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) : removedOnSignal_([this] { RemoveAll(path_); }) {
    const fs::path root = TemporaryFilesFolder();
    std::string pattern = (root / (prefix + "-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    const SignalCleanupHeld held;  // a signal removes the folder once it is known
    if (::mkdtemp(pattern.data()) == nullptr)
        throw RastrumError("Cannot create a temporary folder in " + root.string() + " (TMPDIR): " + std::strerror(errno));
    path_ = pattern;
}

// The clean-up stays registered until the members go, after this body. Clearing the path under the
// hold leaves a signal in that gap nothing to remove.
TemporaryFolder::~TemporaryFolder() {
    const SignalCleanupHeld held;
    RemoveAll(path_);
    path_.clear();
}

void RemoveLeftoverFolders(const std::string& prefix) {
    std::error_code error;
    const fs::path root = TemporaryFilesFolder();
    const auto oldest = fs::file_time_type::clock::now() - kLeftoverAge;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        const pid_t pid = ProcessOf(entry.path().filename().string(), prefix);
        struct stat status {};
        // lstat does not follow links, so a symbolic link with a fitting name is passed over,
        // whatever it points to.
        if (pid <= 0 || ::lstat(entry.path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        // An entry whose time cannot be read is skipped, as its age is unknown.
        if (fs::last_write_time(entry.path(), error) > oldest || error || !ProcessGone(pid)) continue;
        RemoveAll(entry.path());
    }
}

}  // namespace rastrum
