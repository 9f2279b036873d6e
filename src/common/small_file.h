#pragma once
// Reading a small file of outside origin whole (an INI file, a font map): only a regular file,
// opened without waiting (a FIFO has no writer to wait for), and no more of it than a bound, also
// when it grows while it is read.
#include <cstddef>
#include <string>

namespace rastrum {

struct SmallFile {
    enum class Result { Read, Missing, Unreadable, TooLarge };
    Result result = Result::Missing;
    std::string content;  // empty unless Read
    std::string failure;  // why it was not read: the system's reason, "not a regular file"; empty for TooLarge
    bool notRegularFile = false;  // Unreadable because it is a folder, a FIFO, a device or a link not followed
};

// Missing when neither the file nor its folder is there.
SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes);
// The file `name` of the open folder `folder` (AT_FDCWD: the current one); unless `followLink`,
// a symbolic link there is Unreadable ("a symbolic link") and what it points at is not read.
SmallFile ReadSmallFileAt(int folder, const std::string& name, std::size_t maxBytes, bool followLink = true);

// The first `maxBytes` bytes of the regular file at `path` (all of it when shorter), opened as
// above; empty when it is not a regular file or cannot be opened.
std::string ReadFileHead(const std::string& path, std::size_t maxBytes);

}  // namespace rastrum
