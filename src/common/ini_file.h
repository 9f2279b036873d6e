#pragma once
// An INI file, read and edited line by line: a write changes the one line of its key, or adds
// one, and keeps every other byte of the file as it was.
//
// Reading rules (each line on its own; CR LF, LF and CR all end a line):
// - A UTF-8 byte-order mark at the start of the file is not part of the first line.
// - Blanks are spaces and tabs; a NUL byte reads as a blank.
// - A line that is empty or whose first character after blanks is ";" or "#" is a comment.
// - "[name]" (blanks allowed around the brackets and the name, anything after "]") starts section
//   `name`. A line that begins with "[" but has no "]" is a malformed section header: the keys
//   after it, up to the next section header, belong to no section; so do the keys before the
//   first section header.
// - "key=value": the key is the text before the first "=", the value the text after it, both
//   without their outer blanks; a value that starts and ends with '"' loses that pair of quotes.
//   A line whose key is empty, and any other line, is kept but means nothing.
// - Section and key names are compared without regard to ASCII letter case. Of a key given twice
//   in a section (also in two headers of the same section) the first counts.
// - A value is read up to 255 characters.
//
// Writing a key replaces the line it is read from by "key=value" (the key as the caller spells it),
// keeping that line's own line end. A key that is not there goes on a new line after the last key
// (or the header) of its section, ended as that line is; a section that is not there goes at the
// end of the file as a header line and the key's line, ended as the file's first line is (LF in a
// new file).
// The value is cut at its first line break or NUL and put in quotes when it starts or ends with
// a blank or is itself in quotes, so that it reads back as written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rastrum {

// The most an INI file may hold; a real settings file or code table has a few kilobytes.
inline constexpr std::size_t kMaxIniFileSize = std::size_t{1} << 20;

class IniFile {
public:
    enum class LoadResult { Loaded, Missing, Unreadable, TooLarge };

    // Replaces the content with the file at `path`. A file that does not exist, cannot be read, is
    // not a regular file or holds more than kMaxIniFileSize bytes leaves the document empty; its
    // size is checked before anything is read.
    LoadResult Load(const std::string& path);
    // Why the last Load did not load ("Permission denied", ...); empty after a successful one.
    const std::string& LoadFailure() const { return loadFailure_; }
    // Replaces the content with `text`.
    void Parse(std::string text);

    bool HasSection(std::string_view section) const;
    // The value of the key, cut at 255 characters; empty when the key is missing.
    std::string ReadString(std::string_view section, std::string_view key) const;
    // The value of the key by the integer rule of ini_integer.h.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

    // Sets the key to `value` as described above. `section` and `key` are names of the program's
    // own: no line breaks, no "=" in a key, no "]" in a section.
    void SetString(std::string_view section, std::string_view key, std::string_view value);

    // The file's bytes.
    const std::string& Text() const { return text_; }
    // Writes Text() to `path` so that a failure at any point leaves the old file as it was;
    // raises RastrumError.
    void Save(const std::string& path) const;

private:
    struct Line {
        std::size_t start;  // after the byte-order mark on the first line
        std::size_t end;    // at the line break
        std::size_t next;   // after the line break
    };

    void SplitLines();
    void Index();
    const Line* KeyLine(std::string_view section, std::string_view key) const;
    std::string_view LineEnd() const;

    std::string text_;
    std::string loadFailure_;
    std::vector<Line> lines_;
    // By lower-case section name: the index of the section's last header or key line.
    std::unordered_map<std::string, std::size_t> lastLineOfSection_;
    // By lower-case section name, LF, lower-case key: the index of the key's first line.
    std::unordered_map<std::string, std::size_t> keyLines_;
};

}  // namespace rastrum
