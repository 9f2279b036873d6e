/*
 * Compares the face names stored in an existing GF file and PL file with the family about to be
 * written. The GF file is read whole and parsed, the PL file only at its head and searched as
 * text. Both readers return nothing when no name can be had, so an absent or unreadable file
 * raises no objection.
 */
#include "ui/output_owner.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/error.h"
#include "gf/gf_writer.h"
#include "metrics/pl_writer.h"
#include "pk/gf_input.h"
#include "pk/gf_postamble.h"

namespace rastrum::ui {

namespace {

constexpr std::streamoff kPlHead = 4096;  // FAMILY is the file's first line

std::string ReadPart(const std::string& path, std::streamoff length) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// The whole file; empty when it is no regular file or cannot be read.
std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::error_code error;
    // The error_code overload reports failure by returning false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return {};
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg the size; its -1 on failure is caught by the next test.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    if (size <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

// The text of the last "identifier" special among those that close the file (before its
// postamble); nothing when the file cannot be read as a GF file.
std::optional<std::string> GfFace(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadWhole(path);
    std::optional<std::string> face;
    try {
        pk::GfInput input(bytes);
        // Each match overwrites the one before, so the last identifier wins.
        for (const std::string& text : pk::ReadGfClosingSpecials(input, pk::ReadGfPostamble(input)))
            if (text.starts_with(kIdentifierPrefix)) face = text.substr(kIdentifierPrefix.size());
    } catch (const RastrumError&) {
        return std::nullopt;
    }
    return face;
}

std::optional<std::string> PlFace(const std::string& path) {
    const std::string head = ReadPart(path, kPlHead);
    const std::string opening = "(FAMILY ";
    const std::size_t at = head.find(opening);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = head.find(')', at);
    if (end == std::string::npos) return std::nullopt;
    // For "(FAMILY CMR)", at is 0, the opening 8 long and end 11, which leaves 3 characters:
    // "CMR".
    return head.substr(at + opening.size(), end - at - opening.size());
}

}  // namespace

std::optional<std::string> OtherFaceOfOutput(const std::string& gfPath, const std::string& plPath,
                                             const std::string& family) {
    if (const std::optional<std::string> face = GfFace(gfPath)) {
        if (*face != family) return face;
    }
    if (const std::optional<std::string> face = PlFace(plPath)) {
        // The PL file holds the name as PlFamily gives it, so comparing with the plain family
        // could report a shortened name as another face.
        if (*face != PlFamily(family)) return face;
    }
    return std::nullopt;
}

}  // namespace rastrum::ui
