/*
 * Asks Linux for the running executable through /proc/self/exe and keeps the folder part.
 */
#include "common/program_directory.h"

#include <unistd.h>

#include "common/text.h"

namespace rastrum {

namespace {

std::string ExecutablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        // readlink cuts a long path without an error, so a result that fills the buffer may be
        // incomplete and is read again into twice the room.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string ProgramDirectory() { return DirectoryPart(ExecutablePath()); }

}  // namespace rastrum
