// rastrum_floor FONT EM THREADS OUT: the floor program of the whole-process figures. Reads the
// face, renders its glyphs at an em of EM pixels on THREADS threads, and writes as many bytes to
// OUT as the bitmaps hold.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "floor_render.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: rastrum_floor FONT EM THREADS OUT\n");
        return 2;
    }
    rastrum::bench::FloorRender floor(argv[1], std::atoi(argv[2]));
    const std::size_t bytes = floor.Run(std::atoi(argv[3]));
    std::FILE* out = std::fopen(argv[4], "wb");
    if (out == nullptr) return 1;
    const std::vector<char> zeros(bytes);
    std::fwrite(zeros.data(), 1, zeros.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
