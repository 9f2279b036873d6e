#include "common/ini_file.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include "common/ini_integer.h"
#include "common/output_file.h"
#include "common/text.h"

namespace rastrum {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// SimpleIni keeps a comment only by attaching it to the entry that follows it, so the comments after
// the last entry, and those of a file without entries, are kept here.
struct Split {
    std::string_view head;  // a file without entries, whole
    std::string_view body;  // what SimpleIni reads: everything up to the end of the last entry line
    std::string_view tail;  // what follows the last entry line
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Where the line ending at `lineEnd` (at its CR, LF or CR LF, or at the end) is followed.
std::size_t NextLineStart(std::string_view text, std::size_t lineEnd) {
    if (lineEnd >= text.size()) return text.size();
    const bool crLf = text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n';
    return lineEnd + (crLf ? 2 : 1);
}

std::string_view WithoutLeadingBlanks(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    return line;
}

// A "[" line without "]". SimpleIni skips it but keeps its text as the section of the keys that
// follow, so it is dropped before SimpleIni sees it.
bool IsBrokenSectionLine(std::string_view line) {
    line = WithoutLeadingBlanks(line);
    return !line.empty() && line.front() == '[' && line.find(']') == std::string_view::npos;
}

// Whether SimpleIni keeps the line: a section header or a line with a key and "=".
bool IsEntryLine(std::string_view line) {
    line = WithoutLeadingBlanks(line);
    if (line.empty() || line.front() == ';' || line.front() == '#') return false;
    if (line.front() == '[') return !IsBrokenSectionLine(line);
    const auto equals = line.find('=');
    return equals != std::string_view::npos && equals > 0;
}

// Calls visit(line, lineWithBreak) for each line of `text`.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::size_t next = NextLineStart(text, lineEnd);
        visit(text.substr(lineStart, lineEnd - lineStart), text.substr(lineStart, next - lineStart));
        lineStart = next;
    }
}

Split SplitAtLastEntry(std::string_view text) {
    std::size_t bodyEnd = 0;
    bool anyEntry = false;
    ForEachLine(text, [&](std::string_view line, std::string_view withBreak) {
        if (!IsEntryLine(line)) return;
        anyEntry = true;
        bodyEnd = static_cast<std::size_t>(withBreak.data() + withBreak.size() - text.data());
    });
    if (!anyEntry) return Split{text, {}, {}};
    return Split{{}, text.substr(0, bodyEnd), text.substr(bodyEnd)};
}

std::string WithoutBrokenSectionLines(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    ForEachLine(text, [&](std::string_view line, std::string_view withBreak) {
        if (!IsBrokenSectionLine(line)) kept += withBreak;
    });
    return kept;
}

bool IsAllBlankLines(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool IsBlankOrComment(std::string_view line) {
    line = WithoutLeadingBlanks(line);
    return line.empty() || line.front() == ';' || line.front() == '#';
}

// The blank and comment lines of `text`, each ended by LF, or nothing when there is no comment.
// Other lines are dropped, as SimpleIni drops them elsewhere in the file.
std::string CommentLines(std::string_view text) {
    std::string lines;
    ForEachLine(text, [&](std::string_view line, std::string_view) {
        if (IsBlankOrComment(line)) (lines += line) += '\n';
    });
    return IsAllBlankLines(lines) ? std::string() : lines;
}

std::string UpToLineBreak(const std::string& value) { return value.substr(0, value.find_first_of("\r\n")); }

// SimpleIni writes a value in quotes only when it starts or ends with a blank, and reading takes a
// value's outer quotes away: a value that itself starts and ends with '"' gets one more pair, so
// that it reads back as it was. SimpleIni writes an entry as key, "=", value (or "\"", value, "\"").
class QuotingWriter final : public CSimpleIniA::OutputWriter {
public:
    explicit QuotingWriter(std::string& text) : text_(text) {}
    void Write(const char* piece) override {
        const std::string_view written(piece);
        const bool selfQuoted = written.size() >= 2 && written.front() == '"' && written.back() == '"';
        if (afterEquals_ && selfQuoted) {
            text_ += '"';
            text_ += written;
            text_ += '"';
        } else {
            text_ += written;
        }
        afterEquals_ = written == "=";
    }

private:
    std::string& text_;
    bool afterEquals_ = false;
};

IniFile::LoadResult ReadWholeFile(const std::string& path, std::string& content) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? IniFile::LoadResult::Missing : IniFile::LoadResult::Unreadable;
    struct stat status {};
    IniFile::LoadResult result = IniFile::LoadResult::Loaded;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        result = IniFile::LoadResult::Unreadable;
    } else {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                result = IniFile::LoadResult::Unreadable;
                break;
            }
            content.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(descriptor);
    if (result != IniFile::LoadResult::Loaded) content.clear();
    return result;
}

}  // namespace

struct IniFile::Document {
    Document() {
        ini.SetMultiKey(true);  // keeps a key given twice, so that its first value can count
        ini.SetMultiLine(false);
        ini.SetQuotes(true);
        ini.SetSpaces(false);
    }

    CSimpleIniA ini;
    bool byteOrderMark = false;
    std::string head;
    std::string tail;
};

IniFile::IniFile() : document_(std::make_unique<Document>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

IniFile::LoadResult IniFile::Load(const std::string& path) {
    std::string content;
    const LoadResult result = ReadWholeFile(path, content);
    Parse(content);
    return result;
}

void IniFile::Parse(const std::string& text) {
    document_ = std::make_unique<Document>();
    std::string clean = text;
    if (clean.starts_with(kByteOrderMark)) {
        document_->byteOrderMark = true;
        clean.erase(0, kByteOrderMark.size());
    }
    for (char& c : clean)
        if (c == '\0') c = ' ';

    const Split split = SplitAtLastEntry(clean);
    document_->head = CommentLines(split.head);
    document_->tail = CommentLines(split.tail);
    std::string body = WithoutBrokenSectionLines(split.body);
    // Only the file's first bytes are its byte-order mark; SimpleIni would take the same bytes at
    // the start of what it reads (a key's first bytes) for one too.
    if (body.starts_with(kByteOrderMark)) body.insert(0, 1, '\n');
    if (document_->ini.LoadData(body.data(), body.size()) == SI_NOMEM) throw std::bad_alloc();
}

bool IniFile::HasSection(const std::string& section) const {
    return document_->ini.GetSectionSize(section.c_str()) >= 0;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key) const {
    const char* value = document_->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return value == nullptr ? std::string() : CutText(value);
}

std::int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, std::int32_t defaultValue) const {
    return ReadIniInteger(ReadString(section, key), defaultValue);
}

void IniFile::SetString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string line = UpToLineBreak(value);
    if (document_->ini.SetValue(section.c_str(), key.c_str(), line.c_str(), nullptr, true) == SI_NOMEM)
        throw std::bad_alloc();
}

std::string IniFile::Text() const {
    std::string body;
    QuotingWriter writer(body);
    document_->ini.Save(writer, false);
    std::string text = document_->byteOrderMark ? std::string(kByteOrderMark) : std::string();
    text += document_->head;
    if (!document_->head.empty() && !body.empty()) text += '\n';
    // A byte-order mark at the start is taken away on reading (by SimpleIni too): a first key that
    // itself starts with those bytes goes on the second line, so that it is read back whole.
    if (document_->head.empty() && body.starts_with(kByteOrderMark)) text += '\n';
    text += body;
    text += document_->tail;
    return text;
}

void IniFile::Save(const std::string& path) const {
    const std::string text = Text();
    OutputFile file(path, OutputFile::Durability::Synced);
    file.Write(text);
    file.Commit();
}

}  // namespace rastrum
