#pragma once
// Texts of the system: byte strings of at most 255 characters, file base names of at most 8.
#include <cstddef>
#include <string>
#include <string_view>

namespace rastrum {

inline constexpr std::size_t kMaxTextLength = 255;

// The first `limit` bytes of `text`; a UTF-8 sequence the cut would split is dropped whole, so a
// cut name stays a valid file name for the desktop.
std::string CutText(std::string_view text, std::size_t limit = kMaxTextLength);

// The text up to and including its last "/" (empty when there is none).
std::string DirectoryPart(std::string_view path);

// What follows the last "/" (the whole text when there is none).
std::string FileNamePart(std::string_view path);

// A byte below the blank, or DEL: what a line of a record, a file name or a TeX name must not hold.
bool IsAsciiControl(char c);
bool HasAsciiControl(std::string_view text);

// `text` with A to Z made a to z; other bytes, UTF-8 included, stay as they are.
std::string AsciiLowercase(std::string text);

}  // namespace rastrum
