/*
 * Reads files through an open descriptor, so that the file whose type and size are checked is the
 * one whose bytes are read, even if the path is renamed meanwhile. The whole-file reader sorts
 * each outcome into a SmallFile result, with the system's reason where there is one. The head
 * reader gives only bytes, and its empty string stands for a failure as well as for an empty file.
 */
#include "common/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace rastrum {

namespace {

std::string SystemReason(int error) { return std::system_category().message(error); }

// Owns one descriptor and closes it on every way out of a reader. A negative value, from an open
// that failed, is held but not closed.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

bool IsRegularFile(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

SmallFile Failed(SmallFile::Result result, std::string failure, bool notRegularFile = false) {
    return {result, {}, std::move(failure), notRegularFile};
}

}  // namespace

SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes) { return ReadSmallFileAt(AT_FDCWD, path, maxBytes); }

SmallFile ReadSmallFileAt(int folder, const std::string& name, std::size_t maxBytes, bool followLink) {
    using Result = SmallFile::Result;
    const int noFollow = followLink ? 0 : O_NOFOLLOW;
    // O_NONBLOCK makes the open of a FIFO without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const Descriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow));
    if (file.Get() < 0) {
        const int error = errno;
        if (error == ELOOP && !followLink) return Failed(Result::Unreadable, "a symbolic link", true);
        return Failed((error == ENOENT || error == ENOTDIR) ? Result::Missing : Result::Unreadable, SystemReason(error));
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) return Failed(Result::Unreadable, SystemReason(errno));
    // A folder opens for reading without an error, so it has to be told apart here.
    if (!S_ISREG(status.st_mode))
        return Failed(Result::Unreadable, S_ISDIR(status.st_mode) ? SystemReason(EISDIR) : "not a regular file", true);
    // A file of exactly maxBytes is still read.
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) return Failed(Result::TooLarge, {});
    SmallFile read{Result::Read, {}, {}, false};
    read.content.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[64 * 1024];
    // Reads until read() gives 0, not until st_size bytes have come, so a file that shrinks or
    // grows is followed to its actual end.
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got == 0) return read;
        if (got < 0) {
            if (errno == EINTR) continue;
            return Failed(Result::Unreadable, SystemReason(errno));
        }
        read.content.append(buffer, static_cast<std::size_t>(got));
        if (read.content.size() > maxBytes) return Failed(Result::TooLarge, {});  // grown since it was measured
    }
}

std::string ReadFileHead(const std::string& path, std::size_t maxBytes) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0 || !IsRegularFile(file.Get())) return {};
    std::string head(maxBytes, '\0');
    std::size_t filled = 0;
    // read() may give fewer bytes than asked, so the loop goes on until the head is full or the
    // file ends. An error other than EINTR also ends it, and the bytes read before it are kept.
    while (filled < maxBytes) {
        const ssize_t got = ::read(file.Get(), head.data() + filled, maxBytes - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // Drops the zero bytes that were only room: 10 bytes read with maxBytes 64 leave a head of 10.
    head.resize(filled);
    return head;
}

}  // namespace rastrum
