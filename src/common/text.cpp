/*
 * Cuts, splits and classifies byte strings without any locale, so the results are the same on
 * every system setting. Only the cut looks at UTF-8 sequences; the rest works byte by byte.
 */
#include "common/text.h"

namespace rastrum {

namespace {
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string CutText(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // text[end] is the first byte left out; while it continues a sequence the cut moves back to
    // that sequence's start. The bytes 61 C3 A9 with limit 2 go from end 2 to 1 and give 61.
    std::size_t end = limit;
    while (end > 0 && IsUtf8Continuation(text[end])) --end;
    return std::string(text.substr(0, end));
}

std::string DirectoryPart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsAsciiControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool HasAsciiControl(std::string_view text) {
    for (char c : text)
        if (IsAsciiControl(c)) return true;
    return false;
}

std::string AsciiLowercase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace rastrum
