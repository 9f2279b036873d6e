/*
 * Walks from the start of a TrueType or OpenType file to one face's table directory, then measures
 * or copies what that directory declares. Each public function opens the path anew and reads the
 * header at offset 0, which tells a single face's file from a collection. In a collection the
 * face's entry in the offset list leads on to its directory. Reads that run past the file's end
 * come back short, and the empty optionals that follow from them become the cut-off results.
 */
#include "raster/sfnt_directory.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

#include "common/byte_reader.h"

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

// The parts of a file the directory is read from: a few small ones, read when asked; the tables
// themselves are only measured against the file's size.
class FileParts {
public:
    // Opening at the end makes tellg give the file's size. A file that cannot be opened keeps size
    // 0, so Read returns nothing for it at any offset.
    explicit FileParts(const std::string& path) : stream_(path, std::ios::binary | std::ios::ate) {
        if (stream_) size_ = static_cast<std::uint64_t>(stream_.tellg());
    }

    std::uint64_t Size() const { return size_; }

    // The `count` bytes at `offset`, as many of them as the file holds.
    std::vector<std::uint8_t> Read(std::uint64_t offset, std::uint64_t count) {
        // The offset is tested before size_ - offset is formed, since that unsigned difference
        // would wrap for an offset past the end. Asking for 12 bytes at offset 95 of a 100-byte
        // file gives 5.
        if (!stream_ || offset >= size_) return {};
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(count, size_ - offset)));
        stream_.seekg(static_cast<std::streamoff>(offset));
        // A failed read leaves the stream in its failed state, so later calls return empty at the
        // test above.
        if (!stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return {};
        return bytes;
    }

private:
    std::ifstream stream_;
    std::uint64_t size_ = 0;
};

// The collection tag is not among these, so a collection whose offset leads to another collection
// header is not followed further.
bool IsDirectoryTag(std::uint32_t tag) {
    return tag == kTrueTypeVersion || tag == kAppleTrueTypeTag || tag == kOpenTypeTag;
}

SfntExtent CheckDirectory(FileParts& file, std::uint64_t directory) {
    const std::vector<std::uint8_t> headerBytes = file.Read(directory, kDirectoryHeaderSize);
    const ByteReader header(headerBytes);
    const auto sfntVersion = header.At<std::uint32_t>(0);
    // With fewer than 4 bytes here the version is empty and this test is passed over; numTables,
    // which lies further on, is then empty too and the result is Truncated.
    if (sfntVersion && !IsDirectoryTag(*sfntVersion)) return SfntExtent::NotSfnt;
    const auto numTables = header.At<std::uint16_t>(4);
    if (!numTables) return SfntExtent::Truncated;
    // numTables has 16 bits, so the records take at most 65535 * 16 bytes, about 1 MB. If the file
    // holds fewer, the complete ones are still checked before the first missing one ends the loop.
    const std::vector<std::uint8_t> recordBytes =
        file.Read(directory + kDirectoryHeaderSize, kTableRecordSize * *numTables);
    ByteReader records(recordBytes);
    for (std::uint32_t table = 0; table < *numTables; ++table) {
        const auto record = records.Record<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>();
        if (!record) return SfntExtent::Truncated;
        const auto [tag, checksum, offset, length] = *record;
        const bool clipped = tag == kHmtxTag || tag == kVmtxTag;
        // The sum is made in 64 bits because 32 would wrap: offset 0xFFFFFFF0 with length 0x20
        // would seem to end at 0x10. In a file of 1000 bytes, a table at 990 of length 40 ends at
        // 1030 and counts as truncated, but an 'hmtx' there counts only its offset and passes.
        const std::uint64_t end = std::uint64_t{offset} + (clipped ? 0 : length);
        if (end > file.Size()) return SfntExtent::Truncated;
    }
    return SfntExtent::Complete;
}

// The collection header's tag and numFonts; numFonts nothing when cut off, both when the file
// is shorter than a tag.
struct CollectionHeader {
    std::optional<std::uint32_t> tag;
    std::optional<std::uint32_t> numFonts;
};

CollectionHeader ReadCollectionHeader(FileParts& file) {
    const std::vector<std::uint8_t> bytes = file.Read(0, kCollectionHeaderSize);
    const ByteReader header(bytes);
    return {header.At<std::uint32_t>(0), header.At<std::uint32_t>(8)};
}

// Where face `faceIndex`'s table directory starts: 0 in a single face's file.
std::optional<std::uint64_t> DirectoryOffset(FileParts& file, int faceIndex) {
    const CollectionHeader header = ReadCollectionHeader(file);
    if (!header.tag) return std::nullopt;
    // FreeType keeps the named instance of a variable font in the high 16 bits of a face index, so
    // 0x10000 still means face 0 of a single face's file.
    if (IsDirectoryTag(*header.tag)) return (faceIndex & 0xFFFF) == 0 ? std::optional<std::uint64_t>(0) : std::nullopt;
    if (*header.tag != kCollectionTag || !header.numFonts) return std::nullopt;
    const std::uint64_t face = static_cast<std::uint32_t>(faceIndex) & 0xFFFF;
    if (face >= *header.numFonts) return std::nullopt;
    // The offsets follow the 12-byte header, 4 bytes each: face 2's is at 12 + 4 * 2 = 20.
    const std::vector<std::uint8_t> offsetBytes = file.Read(kCollectionHeaderSize + 4 * face, 4);
    const auto directory = ByteReader(offsetBytes).Next<std::uint32_t>();
    if (!directory) return std::nullopt;
    return *directory;
}

}  // namespace

// The first record with the wanted tag decides, even if a later one repeats the tag. Records are
// read only up to that one, so a directory cut off behind it still yields the table.
std::optional<std::string> SfntTable(const std::string& path, int faceIndex, std::uint32_t wanted) {
    FileParts file(path);
    const std::optional<std::uint64_t> directory = DirectoryOffset(file, faceIndex);
    if (!directory) return std::nullopt;
    const std::vector<std::uint8_t> headerBytes = file.Read(*directory, kDirectoryHeaderSize);
    const auto sfntVersion = ByteReader(headerBytes).At<std::uint32_t>(0);
    const auto numTables = ByteReader(headerBytes).At<std::uint16_t>(4);
    if (!sfntVersion || !IsDirectoryTag(*sfntVersion) || !numTables) return std::nullopt;
    const std::vector<std::uint8_t> recordBytes = file.Read(*directory + kDirectoryHeaderSize, kTableRecordSize * *numTables);
    ByteReader records(recordBytes);
    for (std::uint32_t table = 0; table < *numTables; ++table) {
        const auto record = records.Record<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>();
        if (!record) return std::nullopt;
        const auto [tag, checksum, offset, length] = *record;
        if (tag != wanted) continue;
        const std::vector<std::uint8_t> bytes = file.Read(offset, length);
        // Read stops at the file's end, so a smaller size means that the table is cut off. 'hmtx'
        // and 'vmtx' get no exemption here, unlike in CheckDirectory.
        if (bytes.size() != length) return std::nullopt;
        return std::string(bytes.begin(), bytes.end());
    }
    return std::nullopt;
}

// Takes the same path as DirectoryOffset but step by step, since that function's single empty
// result could not tell NotSfnt from Truncated. A single face's file is checked whatever faceIndex
// says.
SfntExtent CheckSfntExtent(const std::string& path, int faceIndex) {
    FileParts file(path);
    const CollectionHeader header = ReadCollectionHeader(file);
    if (!header.tag) return SfntExtent::NotSfnt;
    if (IsDirectoryTag(*header.tag)) return CheckDirectory(file, 0);
    if (*header.tag != kCollectionTag) return SfntExtent::NotSfnt;
    if (!header.numFonts) return SfntExtent::Truncated;
    const std::uint64_t face = static_cast<std::uint32_t>(faceIndex) & 0xFFFF;
    if (face >= *header.numFonts) return SfntExtent::NotSfnt;
    const std::vector<std::uint8_t> offsetBytes = file.Read(kCollectionHeaderSize + 4 * face, 4);
    const auto directory = ByteReader(offsetBytes).Next<std::uint32_t>();
    if (!directory) return SfntExtent::Truncated;
    return CheckDirectory(file, *directory);
}

std::optional<std::string> CollectionWithFaceFirst(const std::string& path, int faceIndex) {
    const std::uint64_t face = static_cast<std::uint32_t>(faceIndex) & 0xFFFF;
    FileParts file(path);
    const CollectionHeader header = ReadCollectionHeader(file);
    if (!header.tag || *header.tag != kCollectionTag || !header.numFonts || face >= *header.numFonts)
        return std::nullopt;
    // The swap below writes into the offset list, so the face's entry must lie wholly inside the
    // file: face 2 needs 12 + 4 * 3 = 24 bytes.
    if (file.Size() < kCollectionHeaderSize + 4 * (face + 1)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    // Swapping, rather than copying over the first entry, keeps every face reachable: with faces
    // A, B, C and index 2 the order becomes C, B, A.
    std::swap_ranges(bytes.begin() + kCollectionHeaderSize, bytes.begin() + kCollectionHeaderSize + 4,
                     bytes.begin() + static_cast<std::ptrdiff_t>(kCollectionHeaderSize + 4 * face));
    return bytes;
}

}  // namespace rastrum
