/*
 * Checks an input by opening it and then examining the open descriptor, so the type tested belongs
 * to the very file that was opened.
 */
#include "cli/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/error.h"

namespace rastrum::cli {

void RequireReadable(const std::string& what, const std::string& path, bool mayBeMissing) {
    // Non-blocking, so that a pipe is refused instead of waited on.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Only a missing file is excused; one that exists but refuses access still raises.
    if (descriptor < 0 && errno == ENOENT && mayBeMissing) return;
    if (descriptor < 0) throw RastrumError("Cannot read " + what + " " + path + ": " + std::strerror(errno));
    struct stat status {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    ::close(descriptor);
    if (!regular) {
        // A directory can be opened read-only, so it gets this far. If fstat fails, the zeroed
        // status gives the general reason.
        const char* reason = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        throw RastrumError("Cannot read " + what + " " + path + ": " + reason);
    }
}

}  // namespace rastrum::cli
