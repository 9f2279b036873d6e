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
};

// Missing when neither the file nor its folder is there.
SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes);

}  // namespace rastrum
