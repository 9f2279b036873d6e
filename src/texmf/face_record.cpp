/*
 * Builds the text that ties a font map line to one face file, and later decides whether that
 * record still holds. FaceRecordText only returns the text; storing it at FaceRecordPath is left
 * to the caller. RecordedFace parses the stored lines, compares the map line, then computes the
 * file's identity anew. Both sides go through FileIdentity and compare its result as a plain
 * string, so a change to its format makes the records already written stop matching.
 */
#include "texmf/face_record.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

#include "common/small_file.h"
#include "common/text.h"
#include "raster/sfnt_directory.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

// Far beyond any record's few lines.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;
constexpr std::uint32_t kHeadTag = 0x68656164;  // 'head'

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // A plain char may be negative, and shifting it would index before the digits. As
        // unsigned, byte 0xE9 gives 14 and 9, hence "e9".
        const auto value = static_cast<unsigned char>(byte);
        text += kDigits[value >> 4];
        text += kDigits[value & 0xF];
    }
    return text;
}

// What tells this version of the file from any other: size, modification time and 'head' table.
std::optional<std::string> FileIdentity(const std::string& file, int faceIndex) {
    struct stat status {};
    // stat follows symbolic links, so the size and time are those of the target. A directory or
    // device gets no identity.
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const std::optional<std::string> head = SfntTable(file, faceIndex, kHeadTag);
    if (!head || head->empty()) return std::nullopt;
    char mtime[48];
    // The nanoseconds are padded to nine digits, so 5 ns past second 12 reads 12.000000005 and not
    // 12.5.
    std::snprintf(mtime, sizeof mtime, "%lld.%09ld", static_cast<long long>(status.st_mtim.tv_sec), status.st_mtim.tv_nsec);
    return "size=" + std::to_string(status.st_size) + " mtime=" + mtime + " head=" + Hex(*head);
}

std::map<std::string, std::string> ParseLines(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Only the first blank splits the line, so "family DejaVu Serif" keeps the blank in its
        // value, and "style " gives an empty value.
        const std::size_t blank = line.find(' ');
        if (line.starts_with('#') || blank == std::string::npos || HasAsciiControl(line)) continue;
        // emplace leaves an existing key alone: of repeated lines the first counts.
        fields.emplace(line.substr(0, blank), line.substr(blank + 1));
    }
    return fields;
}

std::optional<int> IndexOf(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number from 0 up: "0" passes, while "", "1x", "-1" and a number
    // too large for int give nothing.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

fs::path FaceRecordPath(const fs::path& tree, const std::string& name) {
    return TfmPath(tree, name).parent_path() / (name + ".face");
}

std::optional<std::string> FaceRecordText(const FontMapEntry& entry, const SelectedFont& font) {
    // Each of these texts becomes one line of the record. A line break within one would end its
    // line early and let the rest be parsed as another field.
    const std::string line = FontMapLine(entry);
    for (const std::string* text : {&line, &font.faceName, &font.style, &font.file})
        if (HasAsciiControl(*text)) return std::nullopt;
    const std::optional<std::string> identity = FileIdentity(font.file, font.faceIndex);
    if (!identity) return std::nullopt;
    return "# The face the TeX font " + entry.texName + " was made from.\n" + "line " + line + "\n" + "family " +
           font.faceName + "\n" + "style " + font.style + "\n" + "file " + font.file + "\n" + "index " +
           std::to_string(font.faceIndex) + "\n" + "identity " + *identity + "\n";
}

std::optional<FaceEntry> RecordedFace(const fs::path& tree, const FontMapEntry& entry) {
    const SmallFile file = ReadSmallFile(FaceRecordPath(tree, entry.texName).string(), kMaxRecordBytes);
    if (file.result != SmallFile::Result::Read) return std::nullopt;
    std::map<std::string, std::string> fields = ParseLines(file.content);
    const std::optional<int> index = IndexOf(fields["index"]);
    // operator[] gives an empty text for a missing key and inserts it. The style may rightly be
    // empty, so its line is looked up with find, which works only as long as nothing above has
    // used fields["style"].
    if (fields["line"] != FontMapLine(entry) || !index || fields["file"].empty() || fields["identity"].empty() ||
        fields.find("style") == fields.end())
        return std::nullopt;
    // Left to the end because it goes to the face file itself. When that file has no identity the
    // result is empty, which is unequal to every text, so the record is refused.
    if (FileIdentity(fields["file"], *index) != fields["identity"]) return std::nullopt;
    return FaceEntry{fields["family"], fields["style"], fields["file"], *index};
}

}  // namespace rastrum::texmf
