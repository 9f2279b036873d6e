/*
 * Turns an encoding's name into a file, and the file's text into an Encoding. ReadEncoding settles
 * the path, reads the text under a size bound, loads the glyph lists and hands all to
 * ParseEncodingVector. That function first splits the whole text into words, collecting ligature
 * steps from the comments on the way, then checks the words' order and count before it fills any
 * slot. Every failure is raised as RastrumError, so a caller never gets a half-filled encoding.
 */
#include "encoding/encoding_reader.h"

#include <array>
#include <sstream>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/small_file.h"

namespace rastrum {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kShortNames = {{
    {"T1", "ec.enc"},
    {"OT1", "7t.enc"},
    {"LY1", "q-texnansi-uni.enc"},
    {"TS1", "q-ts1-uni.enc"},
    {"T2A", "q-t2a-uni.enc"},
}};

// The glyph lists in the order they are asked: TeX's own readings win.
// Far beyond any encoding file or glyph list (glyphlist.txt is some 80 KB); a larger file is
// no such file.
constexpr std::size_t kLargestTextFile = std::size_t{4} << 20;

constexpr std::size_t kSlotCount = 256;
constexpr std::string_view kNotdef = ".notdef";

[[noreturn]] void Fail(const std::string& fileName, const std::string& reason) {
    throw RastrumError("Cannot read the encoding file " + fileName + ": " + reason);
}

// `what` is the kind of file as the message words it, such as "the glyph list". Only Unreadable
// reaches the last throw, as the one result that carries a reason of its own.
std::string ReadTextFile(const std::string& path, const std::string& what) {
    const SmallFile file = ReadSmallFile(path, kLargestTextFile);
    switch (file.result) {
        case SmallFile::Result::Read: return file.content;
        case SmallFile::Result::Missing: throw RastrumError("Cannot read " + what + " " + path + ": no such file");
        case SmallFile::Result::TooLarge: throw RastrumError("Cannot read " + what + " " + path + ": the file is too large");
        case SmallFile::Result::Unreadable: break;
    }
    throw RastrumError("Cannot read " + what + " " + path + ": " + file.failure);
}

// A word with its line number, counted from 1, which the error messages give.
struct Token {
    std::string text;
    int line = 0;
};

// The vector's words, the comments left out; `[` and `]` are words of their own and every "/"
// starts a word. The LIGKERN comments go to `program` as they come.
std::vector<Token> Tokens(std::string_view text, const std::string& fileName, LigKernProgram& program) {
    std::vector<Token> tokens;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The first "%" ends the line's vector text wherever it stands, even inside a word.
        const std::size_t percent = line.find('%');
        if (percent != std::string::npos) {
            std::istringstream comment(line.substr(percent + 1));
            std::string first;
            // LIGKERN must be the whole first word: "% LIGKERN ..." counts, "%LIGKERNS ..." is a
            // plain comment. What follows it on the line goes on as the steps.
            if (comment >> first && first == "LIGKERN") {
                std::string steps;
                std::getline(comment, steps);
                if (const std::optional<std::string> fault = AddLigKernSteps(steps, program))
                    Fail(fileName, "line " + std::to_string(number) + ": LIGKERN " + *fault);
            }
            line.erase(percent);
        }
        std::string word;
        // Ends the word being gathered, if there is one; the empty check keeps runs of blanks from
        // making empty words.
        const auto flush = [&] {
            if (!word.empty()) tokens.push_back({word, number});
            word.clear();
        };
        // "/A[/B/C]" gives the words /A, [, /B, /C and ], though no blank parts them.
        for (const char c : line) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\f') flush();
            else if (c == '[' || c == ']') flush(), tokens.push_back({std::string(1, c), number});
            else if (c == '/') flush(), word += c;
            else word += c;
        }
        // The end of a line ends a word too, since getline has taken the newline away.
        flush();
    }
    return tokens;
}

// A "/" with nothing after it is no name, so the substr(1) taken of an accepted word is never
// empty.
bool IsLiteralName(const std::string& token) { return token.size() > 1 && token.front() == '/'; }

}  // namespace

// The match is exact and heeds case: "t1" is not a short name.
std::optional<std::string_view> EncodingFileOfShortName(std::string_view name) {
    for (const auto& [shortName, file] : kShortNames)
        if (name == shortName) return file;
    return std::nullopt;
}

GlyphNameList ReadTexGlyphLists(TexFileFinder& finder) {
    GlyphNameList list;
    // The order of the array is the order in which the lists are added, so it must stay as it is
    // for TeX's own list to come first.
    for (const std::string_view file : kTexGlyphListFiles) {
        const std::optional<std::string> path = finder.Find(std::string(file));
        if (!path) throw RastrumError("Cannot find the glyph list " + std::string(file) + " of the TeX installation");
        list.AddList(ReadTextFile(*path, "the glyph list"));
    }
    return list;
}

Encoding ParseEncodingVector(std::string_view text, const std::string& fileName, const GlyphNameList& glyphs) {
    Encoding encoding;
    // All the text is split before the vector is checked, so LIGKERN comments count wherever they
    // stand, also after the "]", and a fault in one is reported before a fault in the vector.
    const std::vector<Token> tokens = Tokens(text, fileName, encoding.ligKern);
    if (tokens.size() < 2 || !IsLiteralName(tokens[0].text) || tokens[1].text != "[")
        Fail(fileName, "not an encoding vector (it does not begin with /Name [)");
    encoding.name = tokens[0].text.substr(1);
    std::size_t at = 2;
    std::vector<std::string> names;
    // Stops at the first "]"; words after it, such as "def", are not looked at.
    for (; at < tokens.size() && tokens[at].text != "]"; ++at) {
        if (!IsLiteralName(tokens[at].text))
            Fail(fileName, "line " + std::to_string(tokens[at].line) + ": \"" + tokens[at].text +
                               "\" is not a glyph name (/name)");
        names.push_back(tokens[at].text.substr(1));
    }
    // Running out of words means no "]" was met. This comes before the count, so a vector broken
    // off early is reported as unended and not as too short.
    if (at == tokens.size()) Fail(fileName, "not an encoding vector (no \"]\" ends it)");
    if (names.size() != kSlotCount)
        Fail(fileName, "the vector holds " + std::to_string(names.size()) + " entries, not 256");
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        // The slot keeps its empty name, which is how the rest of the code knows a slot without a
        // glyph.
        if (names[slot] == kNotdef) continue;
        encoding.table[slot].glyphName = names[slot];
        encoding.table[slot].readings = glyphs.Readings(names[slot]);
    }
    return encoding;
}

Encoding ReadEncoding(const std::string& name, TexFileFinder& finder) {
    if (name == kAnsiEncodingName) return AnsiEncoding();
    std::string path;
    // The short names are tried before paths and the finder, so a file called T1 in the current
    // folder has to be given as ./T1.
    if (const std::optional<std::string_view> file = EncodingFileOfShortName(name)) {
        const std::optional<std::string> found = finder.Find(std::string(*file));
        if (!found) throw RastrumError("Cannot find the encoding file " + std::string(*file) + " of " + name);
        path = *found;
    } else if (name.find('/') != std::string::npos) {
        // A name with a "/" is used as it stands and not looked up; a missing file then shows when
        // it is read.
        path = name;
    } else if (const std::optional<std::string> found = finder.Find(name)) {
        path = *found;
    } else {
        throw RastrumError("Encoding not found: " + name +
                           " (neither ansi, T1, OT1, LY1, TS1, T2A, a path nor a file kpsewhich finds)");
    }
    const std::string text = ReadTextFile(path, "the encoding file");
    // The path, not the name asked for, goes along as fileName, so errors in the vector point at
    // the file that was read.
    return ParseEncodingVector(text, path, ReadTexGlyphLists(finder));
}

}  // namespace rastrum
