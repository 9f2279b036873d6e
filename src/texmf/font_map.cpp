/*
 * Reads, changes and writes the font map, a text file with one TeX font per line. Parse keeps each
 * line's own text beside the entry read from it, so Text gives untouched lines back as they were,
 * comments included. A line with a bad value does not stop the reading: its fault is stored and
 * raised when Find is asked for that font. Words and Quoted are two halves of one format and must
 * change together, and FontMapLine also feeds FontChecksum, so a change in its output changes the
 * checksums of fonts.
 */
#include "texmf/font_map.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "common/error.h"
#include "common/output_file.h"
#include "common/small_file.h"
#include "raster/glyph_shape.h"

namespace rastrum::texmf {

namespace {

// Both written by FontMapLine and compared in EntryOfLine; with another text here, existing lines
// would no longer count as Rastrum's.
constexpr const char* kMadeByRastrum = "rastrum";

const char* const kHeader =
    "# Rastrum's font map: the TeX fonts Rastrum installed in this tree, one per line, so that\n"
    "# mktexpk and mktextfm can make any resolution of them on demand. Fields: family (or file\n"
    "# and index), style, size, codetable, ligatures, made-by. Values with blanks are in double\n"
    "# quotes, with \\\" and \\\\ for a quote and a backslash. A line without made-by=rastrum is\n"
    "# never replaced by Rastrum.\n";

// The blank-separated words of a line; a double quote opens and closes a stretch in which blanks
// belong to the word and a backslash takes the next character as it is.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A backslash at the very end of the line has nothing to take and stays as a
            // character.
            if (c == '\\' && i + 1 < line.size()) word += line[++i];
            else if (c == '"') quoted = false;
            else word += c;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            // Set before the quote is looked at, so that "" gives an empty word rather than none.
            inWord = true;
            if (c == '"') quoted = true;
            else word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

bool IsComment(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    // A blank line counts as a comment too, which spares EntryOfLine a line without words.
    return first == std::string::npos || line[first] == '#' || line[first] == '%';
}

// A whole number 0..INT_MAX written in decimal digits alone.
std::optional<int> Count(const std::string& text) {
    int value = 0;
    // Digits are checked first because from_chars would take "-1"; 2147483648 passes here and
    // fails below as out of range.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> Real(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "0.2x" is refused and not read as 0.2.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// to_chars gives the shortest text that reads back as the same double, such as 0.167, so a value
// survives being written and read again.
std::string RealText(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, error == std::errc() ? end : text);
}

// The keys of the glyph shape, read and written in this one place; a value out of range or no
// number is a fault, as a shape the command line refuses.
bool ReadShapeKey(const std::string& key, const std::string& value, GlyphShape& shape, std::string& fault) {
    if (key == "smallcaps") {
        shape.smallCaps = value == "yes";
        return true;
    }
    if (key != "slant" && key != "extend") return false;
    GlyphShape read = shape;
    const std::optional<double> number = Real(value);
    (key == "slant" ? read.slant : read.extend) = number.value_or(0.0);
    if (!number || GlyphShapeProblem(read)) {
        if (fault.empty()) fault = key + "=" + value + " is not a " + (key == "slant" ? "slant" : "extension") + " Rastrum makes";
        return true;
    }
    shape = read;
    return true;
}

// Leaves out what has its plain value, so an unchanged shape adds nothing to the line. Each field
// brings its own leading blank, which ShapeOfEntry relies on.
std::string ShapeFields(const GlyphShape& shape) {
    std::string fields;
    if (shape.slant != 0.0) fields += " slant=" + RealText(shape.slant);
    if (shape.extend != 1.0) fields += " extend=" + RealText(shape.extend);
    if (shape.smallCaps) fields += " smallcaps=yes";
    return fields;
}

// Sets `value` from `text`, or says why it cannot.
void ReadCount(const std::string& key, const std::string& text, int& value, std::string& fault) {
    // On a fault `value` keeps what it had, and an earlier fault of the line is not overwritten.
    if (const std::optional<int> count = Count(text)) value = *count;
    else if (fault.empty()) fault = key + "=" + text + " is not a whole number from 0 to 2147483647";
}

FontMapEntry EntryOfLine(const std::string& line, std::string& fault) {
    const std::vector<std::string> words = Words(line);
    FontMapEntry entry;
    // Needs at least one word, which Parse ensures by passing over comments and blank lines.
    entry.texName = words.front();
    for (std::size_t i = 1; i < words.size(); ++i) {
        // The first equals sign divides, so a value may hold more of them: file=a=b.ttf gives
        // a=b.ttf. A word without one is passed over, and of a repeated key the last counts.
        const std::size_t equals = words[i].find('=');
        if (equals == std::string::npos) continue;
        const std::string key = words[i].substr(0, equals);
        const std::string value = words[i].substr(equals + 1);
        if (key == "family") entry.family = value;
        else if (key == "file") entry.file = value;
        else if (key == "index") ReadCount(key, value, entry.faceIndex, fault);
        else if (key == "style") entry.style = value;
        else if (key == "size") ReadCount(key, value, entry.pointSize, fault);
        else if (key == "codetable") entry.codeTable = value;
        else if (key == "ligatures") entry.ligatures = value == "yes";
        else if (key == "encoding") entry.encoding = value;
        else if (key == "made-by") entry.madeByRastrum = value == kMadeByRastrum;
        else ReadShapeKey(key, value, entry.shape, fault);
    }
    return entry;
}

std::string Quoted(const std::string& value) {
    std::string quoted = "\"";
    for (char c : value) {
        // A line break inside a value would split the entry in two when read back. The cast keeps
        // bytes from 0x80 up, as in UTF-8 names, from counting as negative and so below 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw RastrumError("A control character in \"" + value + "\" cannot be written in the font map");
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string FontMapLine(const FontMapEntry& entry) {
    // The name goes out without quotes, so it must hold no blank and not begin with a comment
    // sign.
    std::string line = entry.texName;
    // The file decides when both are set, and the family is then not written; the index has a
    // meaning only beside a file.
    if (entry.file.empty()) line += " family=" + Quoted(entry.family);
    else line += " file=" + Quoted(entry.file) + " index=" + std::to_string(entry.faceIndex);
    line += " style=" + Quoted(entry.style);
    line += " size=" + std::to_string(entry.pointSize);
    line += " codetable=" + Quoted(entry.codeTable);
    line += std::string(" ligatures=") + (entry.ligatures ? "yes" : "no");
    line += ShapeFields(entry.shape);
    if (!entry.encoding.empty()) line += " encoding=" + Quoted(entry.encoding);
    if (entry.madeByRastrum) line += std::string(" made-by=") + kMadeByRastrum;
    return line;
}

FontMap FontMap::Parse(const std::string& text, const std::string& source) {
    FontMap map;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        Line kept{line, std::nullopt, {}};
        if (!IsComment(line)) {
            std::string fault;
            kept.entry = EntryOfLine(line, fault);
            // Numbers count comments and blank lines too, so the message points to the line an
            // editor shows.
            if (!fault.empty()) kept.fault = source + ", line " + std::to_string(number) + ": " + fault;
        }
        map.lines_.push_back(std::move(kept));
    }
    return map;
}

FontMap FontMap::Read(const std::filesystem::path& path) {
    const std::string name = "the font map " + path.string();
    SmallFile file = ReadSmallFile(path.string(), kMaxFontMapBytes);
    switch (file.result) {
        case SmallFile::Result::Read: return Parse(file.content, name);
        // The header becomes the content, so the first Write after a Put leaves a file that
        // explains itself.
        case SmallFile::Result::Missing: return Parse(kHeader);  // no map there yet
        case SmallFile::Result::Unreadable: throw RastrumError("Cannot read " + name + ": " + file.failure);
        case SmallFile::Result::TooLarge: break;
    }
    // Reached by TooLarge alone; the shift by 20 turns bytes into MiB.
    throw RastrumError("Cannot read " + name + ": it is larger than " + std::to_string(kMaxFontMapBytes >> 20) + " MiB");
}

// The first line of that name decides: when it is faulty this raises, even if a later line of the
// same name is good.
std::optional<FontMapEntry> FontMap::Find(const std::string& texName) const {
    for (const Line& line : lines_) {
        if (!line.entry || line.entry->texName != texName) continue;
        if (!line.fault.empty()) throw RastrumError("The line of the TeX font " + texName + " is not usable: " + line.fault);
        return line.entry;
    }
    return std::nullopt;
}

// In the order of first appearance, each name once, those of faulty lines among them.
std::vector<std::string> FontMap::TexNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_)
        if (line.entry && std::find(names.begin(), names.end(), line.entry->texName) == names.end())
            names.push_back(line.entry->texName);
    return names;
}

void FontMap::Put(const FontMapEntry& entry) {
    // Rendered before lines_ is touched, so a value that Quoted refuses leaves the map whole.
    Line replacement{FontMapLine(entry), entry, {}};
    bool placed = false;
    std::vector<Line> kept;
    for (Line& line : lines_) {
        // The new line takes the place of the first one of its name and further ones are dropped;
        // a new name goes to the end. Whether the old line was Rastrum's is not asked here,
        // MadeByRastrum tells that.
        if (!line.entry || line.entry->texName != entry.texName) kept.push_back(std::move(line));
        else if (!placed) kept.push_back(replacement), placed = true;
    }
    if (!placed) kept.push_back(replacement);
    lines_ = std::move(kept);
}

std::string ShapeOfEntry(const GlyphShape& shape) {
    const std::string fields = ShapeFields(shape);
    // Drops the leading blank: " slant=0.2 smallcaps=yes" gives "slant=0.2 smallcaps=yes". An
    // empty text is kept from substr(1), which would throw.
    return fields.empty() ? fields : fields.substr(1);
}

std::string FaceOfEntry(const FontMapEntry& entry) {
    if (!entry.family.empty()) return entry.style.empty() ? entry.family : entry.family + " " + entry.style;
    // Index 0 goes unsaid; index 2 gives the file name followed by "(face 2)".
    return entry.faceIndex == 0 ? entry.file : entry.file + " (face " + std::to_string(entry.faceIndex) + ")";
}

// Judges by the same first line as Find, and a faulty line counts as not Rastrum's whatever it
// says.
bool FontMap::MadeByRastrum(const std::string& texName) const {
    const auto first =
        std::find_if(lines_.begin(), lines_.end(), [&](const Line& line) { return line.entry && line.entry->texName == texName; });
    return first != lines_.end() && first->fault.empty() && first->entry->madeByRastrum;
}

// Find can be dereferenced here because MadeByRastrum has already seen that the first line of the
// name exists and has no fault.
std::vector<FontMapEntry> FontMap::RastrumEntries() const {
    std::vector<FontMapEntry> entries;
    for (const std::string& name : TexNames())
        if (MadeByRastrum(name)) entries.push_back(*Find(name));
    return entries;
}

void FontMap::Remove(const std::string& texName) {
    // Takes every line of the name, repeated and faulty ones too; comments have no entry and stay.
    std::erase_if(lines_, [&](const Line& line) { return line.entry && line.entry->texName == texName; });
}

std::string FontMap::Text() const {
    std::string text;
    // Each line gets a line break, also a last one that was read without.
    for (const Line& line : lines_) text += line.text + "\n";
    return text;
}

void FontMap::Write(const std::filesystem::path& path) const {
    // Nothing counts as written until Commit, so an error in Write leaves the file uncommitted.
    OutputFile file(path.string(), OutputFile::Durability::Synced);
    file.Write(Text());
    file.Commit();
}

}  // namespace rastrum::texmf
