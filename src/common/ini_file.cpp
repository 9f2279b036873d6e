/*
 * Holds the file as one string and finds keys through line offsets and two hash maps built over
 * it. Values are not stored: a read looks up the key's line and parses it again. An edit changes
 * the string and then rebuilds the whole index, because the offsets fit only the text they were
 * taken from. Loading goes through the same parse step, with an empty text when the file could not
 * be read.
 */
#include "common/ini_file.h"

#include "common/ini_integer.h"
#include "common/output_file.h"
#include "common/small_file.h"
#include "common/text.h"

namespace rastrum {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\0'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// A name as compared: ASCII letters in lower case, NUL as a blank.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '\0') c = ' ';
    }
    return folded;
}

// The line feed cannot occur in a name parsed from a line, so section "ab" with key "c" never
// meets section "a" with key "bc". The section must come already folded; the key is folded here.
std::string SectionKey(std::string_view foldedSection, std::string_view key) {
    std::string joined(foldedSection);
    joined += '\n';
    joined += Folded(key);
    return joined;
}

struct ParsedLine {
    enum class Kind { Other, Section, BrokenSection, Key } kind = Kind::Other;
    std::string_view name;   // section or key
    std::string_view value;  // of a key, without its quotes
};

// The views returned point into the text passed in, so they must be used before that text changes.
ParsedLine ParseLine(std::string_view line) {
    line = Trimmed(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') return {};
    if (line.front() == '[') {
        const auto close = line.find(']');
        if (close == std::string_view::npos) return {ParsedLine::Kind::BrokenSection, {}, {}};
        return {ParsedLine::Kind::Section, Trimmed(line.substr(1, close - 1)), {}};
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string_view key = Trimmed(line.substr(0, equals));
    if (key.empty()) return {};
    std::string_view value = Trimmed(line.substr(equals + 1));
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // Only one pair is removed: ""a"" reads as "a" with its quotes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return {ParsedLine::Kind::Key, key, value};
}

// The value as written on its line: up to its first line break or NUL, in quotes where reading
// would otherwise take blanks or quotes of its own away.
std::string EncodedValue(std::string_view value) {
    // The length 3 is given because the literal contains a NUL, at which the search set would
    // otherwise end. With no match, find_first_of returns npos and substr keeps the whole value.
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    const bool outerBlank = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
    const bool selfQuoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    std::string encoded;
    if (outerBlank || selfQuoted) encoded += '"';
    encoded += value;
    if (outerBlank || selfQuoted) encoded += '"';
    return encoded;
}

std::string TooLargeReason() {
    return "larger than " + std::to_string(kMaxIniFileSize >> 20) + " MiB (" + std::to_string(kMaxIniFileSize) +
           " bytes), the limit of an INI file";
}

// Reads at most kMaxIniFileSize bytes; `failure` tells why nothing was read.
IniFile::LoadResult ReadIniBytes(const std::string& path, std::string& content, std::string& failure) {
    using LoadResult = IniFile::LoadResult;
    SmallFile file = ReadSmallFile(path, kMaxIniFileSize);
    switch (file.result) {
        case SmallFile::Result::Read: content = std::move(file.content); return LoadResult::Loaded;
        case SmallFile::Result::Missing: failure = file.failure; return LoadResult::Missing;
        case SmallFile::Result::Unreadable: failure = file.failure; return LoadResult::Unreadable;
        case SmallFile::Result::TooLarge: failure = TooLargeReason(); return LoadResult::TooLarge;
    }
    return LoadResult::Unreadable;
}

}  // namespace

IniFile::LoadResult IniFile::Load(const std::string& path) {
    std::string content;
    std::string failure;
    const LoadResult result = ReadIniBytes(path, content, failure);
    Parse(result == LoadResult::Loaded ? std::move(content) : std::string());
    // Set after Parse, which clears the failure text.
    loadFailure_ = std::move(failure);
    return result;
}

void IniFile::Parse(std::string text) {
    text_ = std::move(text);
    loadFailure_.clear();
    Index();
}

void IniFile::SplitLines() {
    lines_.clear();
    const std::string_view text(text_);
    std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // The body runs at least once, so even an empty text gets one empty line. "a\r\nb" gives the
    // lines {0, 1, 3} and {3, 4, 4}; a line break at the very end does not start another line.
    do {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t next = end;
        if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
        lines_.push_back({start, end, next});
        start = next;
    } while (start < text.size());
}

void IniFile::Index() {
    SplitLines();
    lastLineOfSection_.clear();
    keyLines_.clear();
    const std::string_view text(text_);
    bool inSection = false;  // false before the first header and after a malformed one
    std::string section;
    for (std::size_t index = 0; index < lines_.size(); ++index) {
        const Line& line = lines_[index];
        const ParsedLine parsed = ParseLine(text.substr(line.start, line.end - line.start));
        switch (parsed.kind) {
            case ParsedLine::Kind::Section:
                inSection = true;
                section = Folded(parsed.name);
                // A repeated header moves this index on, so a new key goes into the last block of
                // that section.
                lastLineOfSection_[section] = index;
                break;
            case ParsedLine::Kind::BrokenSection:
                inSection = false;
                break;
            case ParsedLine::Kind::Key:
                if (!inSection) break;
                // emplace leaves an existing entry alone, which makes the first of two equal keys
                // count. The assignment below does overwrite, so the section's last line still
                // moves past the repeated key.
                keyLines_.emplace(SectionKey(section, parsed.name), index);
                lastLineOfSection_[section] = index;
                break;
            case ParsedLine::Kind::Other:
                break;
        }
    }
}

// The pointer goes into lines_ and is invalid once Index has run again.
const IniFile::Line* IniFile::KeyLine(std::string_view section, std::string_view key) const {
    const auto found = keyLines_.find(SectionKey(Folded(section), key));
    return found == keyLines_.end() ? nullptr : &lines_[found->second];
}

std::string_view IniFile::LineEnd() const {
    const auto lineBreak = text_.find_first_of("\r\n");
    if (lineBreak == std::string::npos || text_[lineBreak] == '\n') return "\n";
    return text_.compare(lineBreak, 2, "\r\n") == 0 ? "\r\n" : "\r";
}

bool IniFile::HasSection(std::string_view section) const { return lastLineOfSection_.contains(Folded(section)); }

std::string IniFile::ReadString(std::string_view section, std::string_view key) const {
    const Line* line = KeyLine(section, key);
    if (line == nullptr) return {};
    std::string value = CutText(ParseLine(std::string_view(text_).substr(line->start, line->end - line->start)).value);
    for (char& c : value)
        if (c == '\0') c = ' ';
    return value;
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const {
    // A missing key reads as an empty string, which is no integer, so it yields the default too.
    return ReadIniInteger(ReadString(section, key), defaultValue);
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string eol(LineEnd());
    const std::string keyLine = std::string(key) + "=" + EncodedValue(value);
    if (const Line* line = KeyLine(section, key)) {
        // Only the part from start to end is replaced, so the line break and a byte-order mark
        // before the first line survive.
        text_.replace(line->start, line->end - line->start, keyLine);
    } else if (const auto found = lastLineOfSection_.find(Folded(section)); found != lastLineOfSection_.end()) {
        // The new line ends as the line before it, so that it cannot join a line break after it.
        const Line& after = lines_[found->second];
        // After "a=1\n" the new line goes in as "b=2\n". When the last line of the file has no
        // break, the break goes in front instead and the file still ends without one.
        if (after.next > after.end) text_.insert(after.next, keyLine + text_.substr(after.end, after.next - after.end));
        else text_.insert(after.end, eol + keyLine);
    } else {
        // True only when the last line holds text but no break; the header would otherwise be
        // glued to it. An empty file, or one with just a byte-order mark, gets no leading break.
        // The list of lines is empty in an object that has parsed nothing yet.
        const bool lastLineUnended =
            !lines_.empty() && lines_.back().next == lines_.back().end && lines_.back().end > lines_.back().start;
        if (lastLineUnended) text_ += eol;
        text_.append("[").append(section).append("]").append(eol).append(keyLine).append(eol);
    }
    // The edit has shifted the offsets, so the index is rebuilt before the next lookup.
    Index();
}

void IniFile::Save(const std::string& path) const {
    OutputFile file(path, OutputFile::Durability::Synced);
    file.Write(text_);
    file.Commit();
}

}  // namespace rastrum
