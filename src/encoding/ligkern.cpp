/*
 * Turns the text of LIGKERN comments into entries of a LigKernProgram, writes ligatures back as
 * text, and holds two built-in ligature sets. AddLigKernSteps cuts the text into words at blanks,
 * gathers them up to a lone ";" and hands each group to AddStep, which tells the kind of step by
 * its word count and middle word. Steps are stored as they are read, so after a fault the program
 * still holds the steps before it. Faults come back as text, with nothing returned on success.
 */
#include "encoding/ligkern.h"

#include <array>
#include <charconv>
#include <sstream>
#include <utility>

namespace rastrum {

namespace {

// Whole words are compared, so "|=:" and "|=:>" cannot be mistaken for each other, whatever the
// order here. Each operation must stand here once, since LigKernStepText searches the table the
// other way.
constexpr std::array<std::pair<std::string_view, LigatureOp>, 8> kOperators = {{
    {"=:", LigatureOp::Lig},
    {"|=:", LigatureOp::LigKeepLeft},
    {"|=:>", LigatureOp::LigKeepLeftSkip},
    {"=:|", LigatureOp::LigKeepRight},
    {"=:|>", LigatureOp::LigKeepRightSkip},
    {"|=:|", LigatureOp::LigKeepBoth},
    {"|=:|>", LigatureOp::LigKeepBothSkip},
    {"|=:|>>", LigatureOp::LigKeepBothSkipTwo},
}};

// Indexed by the value of LigatureOp, so the order must follow the enum: LigKeepRight is 3 and
// gives "LIG/".
constexpr std::array<std::string_view, 8> kPlNames = {"LIG", "/LIG", "/LIG>", "LIG/", "LIG/>", "/LIG/", "/LIG/>",
                                                      "/LIG/>>"};

std::optional<LigatureOp> OperatorOf(std::string_view word) {
    for (const auto& [text, op] : kOperators)
        if (word == text) return op;
    return std::nullopt;
}

// Only blanks part words: "C ;" gives two, but "C;" stays one and does not end a step.
std::vector<std::string> WordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// The number must fill the whole word and lie in 0..255: "255" reads, while "256", "-1", "12x" and
// an empty word give nothing.
std::optional<int> SlotNumber(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 255) return std::nullopt;
    return value;
}

// Rules out the reserved words only; whether the encoding has such a glyph is not looked up here.
bool IsGlyphName(std::string_view word) { return word != kBoundaryName && word != kAnyGlyph && word != "{}"; }

// One step's words; nothing when they read, else the fault.
std::optional<std::string> AddStep(const std::vector<std::string>& words, LigKernProgram& program) {
    const std::string step = "step \"" + Joined(words) + "\"";
    // "* {} *" is accepted, but the word boundary is not: "|| {} B" ends in the fault below.
    if (words.size() == 3 && words[1] == "{}") {
        const bool named = (IsGlyphName(words[0]) || words[0] == kAnyGlyph) && (IsGlyphName(words[2]) || words[2] == kAnyGlyph);
        if (!named) return step + " removes a kern of no glyph";
        program.removedKerns.push_back({words[0], words[2]});
        return std::nullopt;
    }
    // A later boundary step replaces the slot an earlier one gave.
    if (words.size() == 3 && words[0] == kBoundaryName && words[1] == "=") {
        const std::optional<int> slot = SlotNumber(words[2]);
        if (!slot) return step + " gives no boundary character 0..255";
        program.boundaryChar = slot;
        return std::nullopt;
    }
    // In "f i =: fi" the operation is the third word and the result the fourth. The entry keeps no
    // characters, so it matches by name alone.
    if (words.size() == 4) {
        const std::optional<LigatureOp> op = OperatorOf(words[2]);
        if (!op) return step + " has no ligature operation (=:, |=:, |=:>, =:|, =:|>, |=:|, |=:|> or |=:|>>)";
        const bool leftOk = IsGlyphName(words[0]) || words[0] == kBoundaryName;
        const bool rightOk = IsGlyphName(words[1]) || words[1] == kBoundaryName;
        // The boundary may stand on one side of a ligature, not on both, and cannot be its result.
        const bool bothBoundary = words[0] == kBoundaryName && words[1] == kBoundaryName;
        if (!leftOk || !rightOk || bothBoundary || !IsGlyphName(words[3]))
            return step + " is a ligature of no glyphs";
        program.ligatures.push_back({words[0], words[1], words[3], *op});
        return std::nullopt;
    }
    return step + " is neither a ligature (A B =: C), a kern removal (A {} B) nor a boundary character (|| = N)";
}

struct UsualLigature {
    const char* left;
    const char* right;
    const char* result;
    std::u32string_view characters;  // of left, right and result
};

// Copies the literals into strings the entries own. Every entry gets the plain operation, which
// replaces both characters.
std::vector<NamedLigature> Ligatures(std::initializer_list<UsualLigature> usual) {
    std::vector<NamedLigature> ligatures;
    for (const UsualLigature& u : usual)
        ligatures.push_back({u.left, u.right, u.result, LigatureOp::Lig, std::u32string(u.characters)});
    return ligatures;
}

}  // namespace

std::string_view PlLigatureName(LigatureOp op) { return kPlNames[static_cast<std::size_t>(op)]; }

// Leaves out the closing " ;", which must be added before AddLigKernSteps can read the text again.
std::string LigKernStepText(const NamedLigature& ligature) {
    std::string_view op;
    for (const auto& [text, each] : kOperators)
        if (each == ligature.op) op = text;
    return ligature.left + " " + ligature.right + " " + std::string(op) + " " + ligature.result;
}

std::optional<std::string> AddLigKernSteps(std::string_view steps, LigKernProgram& program) {
    // Set before any step is read, so that a comment with no steps, or with a faulty one, still
    // counts as given.
    program.given = true;
    std::vector<std::string> words;
    for (std::string& word : WordsOf(steps)) {
        if (word != ";") {
            words.push_back(std::move(word));
            continue;
        }
        // Reached by a ";" at the start or by two in a row.
        if (words.empty()) return std::string("an empty step before \";\"");
        if (std::optional<std::string> fault = AddStep(words, program)) return fault;
        words.clear();
    }
    // Words left over here had no ";" after them; the last step needs one as well.
    if (!words.empty()) return "step \"" + Joined(words) + "\" does not end with \" ;\"";
    return std::nullopt;
}

const std::vector<NamedLigature>& UsualTexLigatures() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    // The entries chain: two hyphens make endash, and endash with a third hyphen makes emdash.
    static const std::vector<NamedLigature> ligatures = Ligatures({
        {"question", "quoteleft", "questiondown", U"?\u2018\u00BF"},
        {"exclam", "quoteleft", "exclamdown", U"!\u2018\u00A1"},
        {"hyphen", "hyphen", "endash", U"--\u2013"},
        {"endash", "hyphen", "emdash", U"\u2013-\u2014"},
        {"quoteleft", "quoteleft", "quotedblleft", U"\u2018\u2018\u201C"},
        {"quoteright", "quoteright", "quotedblright", U"\u2019\u2019\u201D"},
        {"comma", "comma", "quotedblbase", U",,\u201E"},
        {"less", "less", "guillemotleft", U"<<\u00AB"},
        {"greater", "greater", "guillemotright", U">>\u00BB"},
    });
    return ligatures;
}

const std::vector<NamedLigature>& FLigatures() {
    // The three-letter forms start from the result of the first entry: f f gives ff, then ff i
    // gives ffi.
    static const std::vector<NamedLigature> ligatures = Ligatures({
        {"f", "f", "ff", U"ff\uFB00"},
        {"f", "i", "fi", U"fi\uFB01"},
        {"f", "l", "fl", U"fl\uFB02"},
        {"ff", "i", "ffi", U"\uFB00i\uFB03"},
        {"ff", "l", "ffl", U"\uFB00l\uFB04"},
    });
    return ligatures;
}

}  // namespace rastrum
