// rastrum_floor FONT EM THREADS OUT [SECOND BYTES]: the floor program of the whole-process
// figures. Reads the face, renders its glyphs at an em of EM pixels on THREADS threads, and writes
// as many bytes to OUT as the bitmaps hold, and BYTES bytes to SECOND when given. It replaces them
// as any program must that never leaves a reader half a file or half a pair of files: each is
// written under a temporary name beside it and renamed over the old one, the old OUT kept under a
// second name until SECOND is in place too.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "floor_render.h"

namespace {

// Writes `bytes` zero bytes under a temporary name beside `path`; returns that name, or an empty
// one when it cannot.
std::string WriteBeside(const std::string& path, std::size_t bytes) {
    const std::string temporary = path + ".floor-new";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return {};
    const std::vector<char> zeros(bytes);
    const bool written = ::write(descriptor, zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size());
    return ::close(descriptor) == 0 && written ? temporary : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) {
        std::fprintf(stderr, "usage: rastrum_floor FONT EM THREADS OUT [SECOND BYTES]\n");
        return 2;
    }
    rastrum::bench::FloorRender floor(argv[1], std::atoi(argv[2]));
    const std::size_t bytes = floor.Run(std::atoi(argv[3]));
    const std::string first = WriteBeside(argv[4], bytes);
    const std::string second = argc == 7 ? WriteBeside(argv[5], std::strtoul(argv[6], nullptr, 10)) : std::string();
    if (first.empty() || (argc == 7 && second.empty())) return 1;
    const std::string kept = std::string(argv[4]) + ".floor-old";
    const bool keep = argc == 7 && ::link(argv[4], kept.c_str()) == 0;
    if (::rename(first.c_str(), argv[4]) != 0) return 1;
    if (argc == 7 && ::rename(second.c_str(), argv[5]) != 0) return 1;
    if (keep) ::unlink(kept.c_str());
    return 0;
}
