#include "texmf/font_checksum.h"

#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "common/error.h"

namespace rastrum::texmf {

namespace {

// Of a file that may be large (a face): its bytes fed to the checksum without one copy whole.
std::uint32_t Crc32OfFile(std::uint32_t crc, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RastrumError("Cannot read " + path);
    std::vector<char> block(1 << 16);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
        crc = static_cast<std::uint32_t>(::crc32(crc, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(in.gcount())));
    return crc;
}

}  // namespace

std::uint32_t FontChecksum(const FontMapEntry& entry, const SelectedFont& font) {
    FontMapEntry defining = entry;
    defining.texName = "font";  // the same font under another name is the same font
    const std::string line = FontMapLine(defining);
    std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(line.data()), static_cast<uInt>(line.size())));
    crc = Crc32OfFile(crc, font.file);
    if (!entry.codeTable.empty()) crc = Crc32OfFile(crc, entry.codeTable);
    return crc == 0 ? 1 : crc;  // 0 would say "no checksum"
}

}  // namespace rastrum::texmf
