/*
 * Finds out whether existing output files belong to another face by reading a small part of each.
 * The GF file is searched from its end and the PL file from its start, and OtherFaceOfOutput
 * compares the names found with the wanted family. A missing file reads as empty text and so names
 * no face.
 */
#include "ui/output_owner.h"

#include <fstream>
#include <iterator>

#include "gf/gf_opcodes.h"
#include "metrics/pl_writer.h"

namespace rastrum::ui {

namespace {

// The specials follow the last character and precede the postamble, whose locators take at most
// 256 x 9 bytes: they lie in the file's last few kilobytes.
constexpr std::streamoff kGfTail = 8192;
constexpr std::streamoff kPlHead = 4096;  // FAMILY is the file's first line
constexpr const char* kIdentifier = "identifier ";

std::string ReadPart(const std::string& path, bool tail, std::streamoff length) {
    // Opened at the end, so that tellg() gives the size. For a tail of 8192 bytes, a file of 20000
    // is read from 11808 and one of 5000 from 0.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    const std::streamoff size = file.tellg();
    const std::streamoff start = tail && size > length ? size - length : 0;
    file.seekg(start);
    std::string text(static_cast<std::size_t>(std::min(size - start, length)), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Keeps only the bytes that were really read.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// xxx1, the length, then "identifier <face>".
std::optional<std::string> GfFace(const std::string& path) {
    const std::string tail = ReadPart(path, true, kGfTail);
    const std::string identifier = kIdentifier;
    // Searches backwards, so the last special wins. Starting at 2 or later leaves room for the
    // opcode and the length byte in front.
    for (std::size_t at = tail.rfind(identifier); at != std::string::npos && at >= 2;
         at = at == 0 ? std::string::npos : tail.rfind(identifier, at - 1)) {
        const auto length = static_cast<unsigned char>(tail[at - 1]);
        // The word alone could be chance bytes. The length counts "identifier " too: for "Arial"
        // it is 16, of which 11 are skipped and 5 returned.
        if (static_cast<unsigned char>(tail[at - 2]) == gf::xxx1 && length >= identifier.size() &&
            at + length <= tail.size())
            return tail.substr(at + identifier.size(), length - identifier.size());
    }
    return std::nullopt;
}

std::optional<std::string> PlFace(const std::string& path) {
    const std::string head = ReadPart(path, false, kPlHead);
    const std::string opening = "(FAMILY ";
    const std::size_t at = head.find(opening);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = head.find(')', at);
    if (end == std::string::npos) return std::nullopt;
    return head.substr(at + opening.size(), end - at - opening.size());
}

}  // namespace

std::optional<std::string> OtherFaceOfOutput(const std::string& gfPath, const std::string& plPath,
                                             const std::string& family) {
    // A GF file that names the wanted family does not settle it; the PL file is still checked.
    if (const std::optional<std::string> face = GfFace(gfPath)) {
        if (*face != family) return face;
    }
    if (const std::optional<std::string> face = PlFace(plPath)) {
        // The PL file is compared with the family in the form PlFamily gives it, not with the full
        // name.
        if (*face != PlFamily(family)) return face;
    }
    return std::nullopt;
}

}  // namespace rastrum::ui
