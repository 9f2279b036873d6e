/*
 * Collects written bytes in a buffer, passes them to a hidden temporary file and finally renames
 * that over the target. The descriptor and the temporary name carry the state: both are set while
 * writing, only the name after Finish, neither after Commit or a failure, and from then on Write,
 * Finish and Commit raise an error. The destructor and the signal callback remove whatever file
 * the temporary name still tells of. PreviousVersion works apart from this, holding the old file
 * by a hard link.
 */
#include "common/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/text.h"

namespace rastrum {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

RastrumError FileFailure(const char* what, const std::string& path, int error) {
    return RastrumError::AboutFile(what, path, std::strerror(error));
}

// A replaced file keeps its permissions; a new one gets the usual 0666 less the umask, which the
// kernel applies when it is created with 0666 (no mode to set afterwards).
std::optional<mode_t> ReplacedMode(int folder, const std::string& name) {
    struct stat existing {};
    // The mask drops the file type and keeps the permission, set-ID and sticky bits: 0100644
    // becomes 0644. A link is followed, so its target's mode counts.
    if (::fstatat(folder, name.c_str(), &existing, 0) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    return std::nullopt;
}

// A temporary file's name: ".", the target's name, "." and the unique suffix.
constexpr std::size_t kUniqueSuffixLength = 6;

std::string TemporaryPrefix(std::string_view name) {
    std::string prefix = ".";
    prefix += name;
    prefix += '.';
    return prefix;
}

// Characters that make the temporary name unique, as mkstemp's XXXXXX.
std::string UniqueSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    std::string suffix;
    for (std::size_t i = 0; i < kUniqueSuffixLength; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    return suffix;
}

}  // namespace

// For y.gf the prefix is ".y.gf." and a match has 12 characters, the last six of which are not
// examined.
bool IsTemporaryNameOf(std::string_view entry, std::string_view name) {
    const std::string prefix = TemporaryPrefix(name);
    return entry.size() == prefix.size() + kUniqueSuffixLength && entry.starts_with(prefix);
}

OutputFile::OutputFile(std::string path, Durability durability)
    : path_(std::move(path)), folder_(AT_FDCWD), name_(path_), durability_(durability),
      removedOnSignal_([this] {
          if (!temporaryName_.empty()) ::unlinkat(folder_, temporaryName_.c_str(), 0);
      }) {
    Create();
}

OutputFile::OutputFile(int folder, std::string name, std::string path, Durability durability)
    : path_(std::move(path)), folder_(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), name_(std::move(name)), durability_(durability),
      removedOnSignal_([this] {
          if (!temporaryName_.empty()) ::unlinkat(folder_, temporaryName_.c_str(), 0);
      }) {
    if (folder_ < 0) throw FileFailure("Unable to create", path_, errno);
    // The destructor does not run for a constructor that throws, so the copied descriptor is
    // closed here.
    try {
        Create();
    } catch (...) {
        ::close(folder_);
        throw;
    }
}

void OutputFile::Create() {
    const SignalCleanupHeld held;
    // Under AT_FDCWD the name may be a path: /x/y.gf gives "/x/.y.gf." before the suffix, which
    // keeps the rename within one folder.
    const std::string prefix = (folder_ == AT_FDCWD ? DirectoryPart(name_) : std::string()) + TemporaryPrefix(FileNamePart(name_));
    const std::optional<mode_t> replacedMode = ReplacedMode(folder_, name_);
    for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
        temporaryName_ = prefix + UniqueSuffix();
        // O_EXCL refuses a name that is taken, even by a link, and only that refusal earns another
        // suffix. A file that replaces another starts as 0600, which keeps other users out until
        // fchmod sets the old mode.
        descriptor_ = ::openat(folder_, temporaryName_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               replacedMode ? 0600 : 0666);
        if (descriptor_ < 0 && errno != EEXIST) break;
    }
    if (descriptor_ < 0) {
        const int error = errno;
        // The last name tried may be another's file, which the signal callback must not remove.
        temporaryName_.clear();
        throw FileFailure("Unable to create", path_, error);
    }
    if (replacedMode) ::fchmod(descriptor_, *replacedMode);
    buffer_.reserve(kBufferSize);
}

OutputFile::~OutputFile() {
    Discard();
    if (folder_ != AT_FDCWD) ::close(folder_);
}

void OutputFile::Write(std::span<const std::uint8_t> bytes) {
    if (descriptor_ < 0) throw FileFailure("Unable to write to", path_, EBADF);
    // Strictly less, so the buffer is never left full between calls. With 65000 bytes held, a
    // write of 600 goes to the loop: 536 fill the buffer, Flush empties it, and 64 stay.
    if (bytes.size() < kBufferSize - buffer_.size()) [[likely]] {
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
        return;
    }
    while (!bytes.empty()) {
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t take = std::min(room, bytes.size());
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes = bytes.subspan(take);
        if (buffer_.size() == kBufferSize) Flush();
    }
}

void OutputFile::Write(std::string_view text) {
    Write(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void OutputFile::WriteByte(std::uint8_t byte) { Write(std::span(&byte, 1)); }

void OutputFile::Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        // One call may take only part of the bytes, so the loop goes on from `done`.
        const ssize_t written = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("Unable to write to", errno);
        }
        done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void OutputFile::Finish() {
    if (descriptor_ < 0) throw FileFailure("Unable to write to", path_, EBADF);
    Flush();
    if (durability_ == Durability::Synced && ::fsync(descriptor_) != 0) Fail("Unable to write to", errno);
    const int descriptor = descriptor_;
    // Given up before the close, so that Discard, which Fail calls, does not close the same number
    // again.
    descriptor_ = -1;
    if (::close(descriptor) != 0) Fail("Unable to write to", errno);
}

void OutputFile::Commit() {
    if (descriptor_ >= 0) Finish();
    // Held across the rename and the clearing, since after the rename the temporary name no longer
    // stands for this object's file.
    const SignalCleanupHeld held;
    if (temporaryName_.empty()) throw FileFailure("Unable to write to", path_, EBADF);
    if (::renameat(folder_, temporaryName_.c_str(), folder_, name_.c_str()) != 0) Fail("Unable to write to", errno);
    temporaryName_.clear();
}

// Takes the error by value because the system calls in Discard may change errno.
void OutputFile::Fail(const char* what, int error) {
    Discard();
    throw FileFailure(what, path_, error);
}

void OutputFile::Discard() noexcept {
    const SignalCleanupHeld held;
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporaryName_.empty()) ::unlinkat(folder_, temporaryName_.c_str(), 0);
    temporaryName_.clear();
    buffer_.clear();
}

PreviousVersion::PreviousVersion(std::string path) : path_(std::move(path)) {
    struct stat existing {};
    // lstat looks at a link itself: a link or folder counts as existing but is not kept, so
    // Restore leaves it alone.
    existed_ = ::lstat(path_.c_str(), &existing) == 0;
    if (!existed_ || !S_ISREG(existing.st_mode)) return;
    // A unique name, which the link itself takes: it fails on a name that is already there.
    const std::string prefix = DirectoryPart(path_) + "." + FileNamePart(path_) + ".previous.";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string kept = prefix + UniqueSuffix();
        // A hard link copies no data and keeps the old content reachable after another file is
        // renamed over the path.
        if (::link(path_.c_str(), kept.c_str()) == 0) {
            keptPath_ = std::move(kept);
            return;
        }
        if (errno != EEXIST) return;
    }
}

PreviousVersion::~PreviousVersion() {
    if (!keptPath_.empty()) ::unlink(keptPath_.c_str());
}

void PreviousVersion::Restore() noexcept {
    if (!keptPath_.empty()) {
        if (::rename(keptPath_.c_str(), path_.c_str()) == 0) keptPath_.clear();
    } else if (!existed_) {
        ::unlink(path_.c_str());
    }
}

}  // namespace rastrum
