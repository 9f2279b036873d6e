/*
 * Walks a font file's table directory to tell whether the tables it declares end inside the file,
 * and can reorder a collection so that a chosen face comes first. Both entry points read through
 * one small reader that yields a big-endian number, or nothing past the file's end, and turn that
 * nothing into their own answer. The check goes from the leading tag, through the offset list of a
 * collection, to one directory whose records are tested in turn.
 */
#include "raster/sfnt_directory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

namespace rastrum {
namespace {

constexpr std::uint32_t kCollectionTag = 0x74746366;  // 'ttcf'
constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr std::uint32_t kAppleTrueTypeTag = 0x74727565;  // 'true'
constexpr std::uint32_t kOpenTypeTag = 0x4F54544F;  // 'OTTO'
constexpr std::uint64_t kCollectionHeaderSize = 12;
constexpr std::uint64_t kDirectoryHeaderSize = 12;
constexpr std::uint64_t kTableRecordSize = 16;
constexpr std::uint32_t kHmtxTag = 0x686D7478;  // 'hmtx'
constexpr std::uint32_t kVmtxTag = 0x766D7478;  // 'vmtx'

// Reads through a window of the file: a seek on the stream drops its buffer, and the table
// directory is read a few bytes at a time.
class BigEndianFile {
public:
    explicit BigEndianFile(const std::string& path) : stream_(path, std::ios::binary | std::ios::ate) {
        if (stream_) size_ = static_cast<std::uint64_t>(stream_.tellg());
    }

    std::uint64_t Size() const { return size_; }

    // The `byteCount`-byte number at `offset`; nothing past the end of the file.
    std::optional<std::uint32_t> Read(std::uint64_t offset, int byteCount) {
        if (!stream_ || offset + byteCount > size_) return std::nullopt;
        // The window starts out empty, so the first read always fills it. A number straddling the
        // window's end causes a refill that starts at the number itself.
        if (offset < windowStart_ || offset + byteCount > windowStart_ + window_.size()) {
            if (!Fill(offset)) return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < byteCount; ++i) value = value << 8 | window_[offset - windowStart_ + i];
        return value;
    }

private:
    static constexpr std::uint64_t kWindowSize = 16384;

    bool Fill(std::uint64_t offset) {
        // Read has checked that offset lies below the size, so the difference cannot wrap.
        // Stopping at the file's end matters: a short read would set the stream's fail bit and
        // make every later Read give nothing.
        window_.resize(static_cast<std::size_t>(std::min(kWindowSize, size_ - offset)));
        stream_.seekg(static_cast<std::streamoff>(offset));
        if (!stream_.read(reinterpret_cast<char*>(window_.data()), static_cast<std::streamsize>(window_.size()))) {
            window_.clear();
            return false;
        }
        windowStart_ = offset;
        return true;
    }

    std::ifstream stream_;
    std::uint64_t size_ = 0;
    std::uint64_t windowStart_ = 0;
    std::vector<unsigned char> window_;
};

bool IsDirectoryTag(std::uint32_t tag) {
    return tag == kTrueTypeVersion || tag == kAppleTrueTypeTag || tag == kOpenTypeTag;
}

SfntExtent CheckDirectory(BigEndianFile& file, std::uint64_t directory) {
    const auto version = file.Read(directory, 4);
    // An unreadable version falls through to the table count, which lies further on and fails too,
    // giving Truncated.
    if (version && !IsDirectoryTag(*version)) return SfntExtent::NotSfnt;
    const auto tableCount = file.Read(directory + 4, 2);
    if (!tableCount) return SfntExtent::Truncated;
    for (std::uint32_t table = 0; table < *tableCount; ++table) {
        // With the directory at 0, record 1 starts at 12 + 16 = 28, its offset field at 36 and its
        // length at 40.
        const std::uint64_t record = directory + kDirectoryHeaderSize + kTableRecordSize * table;
        const auto tag = file.Read(record, 4);
        const auto offset = file.Read(record + 8, 4);
        const auto length = file.Read(record + 12, 4);
        if (!tag || !offset || !length) return SfntExtent::Truncated;
        const bool clipped = *tag == kHmtxTag || *tag == kVmtxTag;
        // The sum is taken in 64 bits: offset 0xFFFFFFFF with length 2 would wrap to 1 in 32 bits
        // and pass. A table may end exactly at the file's end.
        const std::uint64_t end = std::uint64_t{*offset} + (clipped ? 0 : *length);
        if (end > file.Size()) return SfntExtent::Truncated;
    }
    return SfntExtent::Complete;
}

}  // namespace

SfntExtent CheckSfntExtent(const std::string& path, int faceIndex) {
    BigEndianFile file(path);
    const auto tag = file.Read(0, 4);
    if (!tag) return SfntExtent::NotSfnt;
    if (IsDirectoryTag(*tag)) return CheckDirectory(file, 0);
    if (*tag != kCollectionTag) return SfntExtent::NotSfnt;
    const auto faceCount = file.Read(8, 4);
    if (!faceCount) return SfntExtent::Truncated;
    // FreeType keeps a named instance in the bits above these, so index 0x10002 means face 2.
    const std::uint64_t face = static_cast<std::uint32_t>(faceIndex) & 0xFFFF;
    if (face >= *faceCount) return SfntExtent::NotSfnt;
    const auto directory = file.Read(kCollectionHeaderSize + 4 * face, 4);
    if (!directory) return SfntExtent::Truncated;
    return CheckDirectory(file, *directory);
}

std::optional<std::string> CollectionWithFaceFirst(const std::string& path, int faceIndex) {
    const std::uint64_t face = static_cast<std::uint32_t>(faceIndex) & 0xFFFF;
    BigEndianFile file(path);
    const auto tag = file.Read(0, 4);
    const auto faceCount = file.Read(8, 4);
    if (!tag || *tag != kCollectionTag || !faceCount || face >= *faceCount) return std::nullopt;
    // The face count is only the header's claim; the swap below needs the face's offset entry to
    // be really there. Face 2 needs 24 bytes.
    if (file.Size() < kCollectionHeaderSize + 4 * (face + 1)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    // For face 2, bytes 12..15 trade places with bytes 20..23; no other byte changes, so the file
    // keeps its length and its tables their places.
    std::swap_ranges(bytes.begin() + kCollectionHeaderSize, bytes.begin() + kCollectionHeaderSize + 4,
                     bytes.begin() + static_cast<std::ptrdiff_t>(kCollectionHeaderSize + 4 * face));
    return bytes;
}

}  // namespace rastrum
