#pragma once
// A TEXMFLOCAL whose ls-R lists 150,000 files, as large as a full TeX Live's databases, which
// every kpsewhich run that searches loads first.
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace rastrum::bench {

// Writes the tree's ls-R (the files it lists are not there) and points TEXMFLOCAL at the tree.
inline void AddLargeFileDatabase(const std::filesystem::path& tree) {
    std::filesystem::create_directories(tree);
    std::ofstream database(tree / "ls-R");
    database << "% ls-R -- filename database for kpathsea; do not change this line.\n";
    for (int folder = 0; folder < 3000; ++folder) {
        database << "\n./fonts/type1/public/package" << folder << ":\n";
        for (int file = 0; file < 50; ++file) database << "font" << folder << "x" << file << ".pfb\n";
    }
    ::setenv("TEXMFLOCAL", tree.c_str(), 1);
}

}  // namespace rastrum::bench
