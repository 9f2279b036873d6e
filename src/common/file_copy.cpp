/*
 * Reads a file into one string and writes copies from that string, so a copy needs memory for the
 * whole source.
 */
#include "common/file_copy.h"

#include <fstream>
#include <iterator>

#include "common/error.h"
#include "common/output_file.h"

namespace rastrum {

namespace fs = std::filesystem;

std::string FileContent(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RastrumError("Cannot read " + path.string());
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw RastrumError("Cannot read " + path.string());
    return bytes;
}

void PublishFile(const fs::path& from, const fs::path& to) {
    OutputFile out(to.string(), OutputFile::Durability::Synced);
    // The temporary file already exists here: when the source cannot be read, the exception
    // destroys `out`, which removes it.
    out.Write(FileContent(from));
    out.Commit();
}

}  // namespace rastrum
