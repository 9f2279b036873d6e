#pragma once
// An INI document over SimpleIni, read leniently and written whole.
//
// Layout read: "[Section]" lines, each followed by "key=value" lines; blanks around names and
// values are dropped, a value in double quotes keeps its inner blanks; lines opening with ";" or "#"
// are comments; section and key names are compared without regard to ASCII letter case; of a key
// given twice the first value counts. CR LF, LF and CR line ends and a UTF-8 byte-order mark are
// accepted; a NUL byte counts as a blank; lines that are none of the above are dropped.
//
// Layout written: an optional UTF-8 byte-order mark (when the file read had one), then for each
// section in the order read "[Section]" LF and one "key=value" LF per key, blank lines between
// sections; each comment stays before the line it preceded, and comments after the last entry stay
// at the end.
#include <cstdint>
#include <memory>
#include <string>

namespace rastrum {

class IniFile {
public:
    enum class LoadResult { Loaded, Missing, Unreadable };

    IniFile();
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;

    // Replaces the content with the file at `path`. A file that does not exist, cannot be read or
    // is not a regular file leaves the document empty.
    LoadResult Load(const std::string& path);
    // Replaces the content with `text`.
    void Parse(const std::string& text);

    bool HasSection(const std::string& section) const;
    // The value of the key, cut at 255 characters; empty when the key is missing.
    std::string ReadString(const std::string& section, const std::string& key) const;
    // The value of the key by the integer rule of ini_integer.h.
    std::int32_t ReadInteger(const std::string& section, const std::string& key, std::int32_t defaultValue) const;

    // Sets the key to `value`, creating the section and the key when missing; a key given more than
    // once is left once. A line break ends the value, so a value can never add lines of its own.
    void SetString(const std::string& section, const std::string& key, const std::string& value);

    // The document in the written layout.
    std::string Text() const;
    // Writes Text() to `path` so that a failure at any point leaves the old file as it was;
    // raises RastrumError.
    void Save(const std::string& path) const;

private:
    struct Document;
    std::unique_ptr<Document> document_;
};

}  // namespace rastrum
