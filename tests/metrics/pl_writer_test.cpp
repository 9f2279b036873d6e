/*
 * Checks the property list files that WritePlFile makes, in two ways: against the exact lines
 * expected, and by a round trip through the TeX tools. For the round trip ExpectTexToolsReadBack
 * has the file compiled to a TFM, then reads both our file and the tools' listing with
 * ParsePropertyList and compares widths and kerns. The fonts are built by hand from SampleFont,
 * with characters and kerns added by each test. Other tests cover the locale, names and values
 * that a TFM header or field cannot hold, and failures, after which an earlier file must still be
 * there unchanged.
 */
#include "metrics/pl_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "metrics/pl_number.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"

namespace rastrum {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Each line has to end in CR LF, the last one too: "a\r\nb\r\n" gives a and b, and an empty text
// gives no lines. A remainder without its line end is reported and left out of the result.
std::vector<std::string> SplitCrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(start);
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    // The split looks for the pair, so a lone CR or LF would stay inside a line; it is caught
    // here.
    for (const auto& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in " << line;
    return lines;
}

// What a property list says about characters and kerns, as written by us (H codes) or listed by
// tftopl (C and O codes). Kerns are read from the LIGTABLE only, not from tftopl's comments.
struct PropertyList {
    // Character code to width, in multiples of the design size.
    std::map<int, double> widths;
    std::vector<std::tuple<int, int, double>> kerns;  // left code, right code, amount
};

// The same code can come in several forms: C A, O 101 and H 41 all give 65. The cast keeps a
// character above 127 from turning into a negative code.
int ParseCode(const std::string& kind, const std::string& text) {
    if (kind == "C") return static_cast<unsigned char>(text[0]);
    if (kind == "O") return std::stoi(text, nullptr, 8);
    if (kind == "H") return std::stoi(text, nullptr, 16);
    return std::stoi(text);
}

// from_chars takes a period whatever the locale, unlike strtod. The number has to use up the whole
// text, so 0.5x is a failure and not 0.5.
double ParseReal(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << "not a real: " << text;
    return value;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// Reads line by line and goes by the indent: a parenthesis at column 0 opens a group, and one at
// column 3 is a property of that group. Deeper lines are ignored, among them the kerns that tftopl
// repeats in comments under a character.
PropertyList ParsePropertyList(const std::string& text) {
    PropertyList list;
    std::istringstream lines(text);
    bool inLigTable = false;
    // The left characters that the next kerns belong to. Labels that follow one another directly
    // share the kerns after them.
    std::vector<int> labels;
    // True from a LABEL until the next KRN or STOP. While it is set, a further LABEL joins the
    // list; otherwise it starts a new one.
    bool labelsOpen = false;
    // The code of the CHARACTER group being read, or -1 outside such a group.
    int character = -1;
    for (std::string line; std::getline(lines, line);) {
        // A blank line gives npos, which matches neither indent and is passed over.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] != '(') {
            if (indent == 3) inLigTable = false;  // the group's closing line
            continue;
        }
        // Our files end their lines in CR LF, and getline leaves the CR. It has to go before the
        // closing parenthesis can be seen: "(LABEL H 41)\r" becomes "LABEL H 41".
        std::string body = line.substr(indent + 1);
        while (!body.empty() && (body.back() == '\r' || body.back() == ' ')) body.pop_back();
        if (!body.empty() && body.back() == ')') body.pop_back();
        const std::vector<std::string> words = Words(body);
        if (words.empty()) continue;
        if (indent == 0) {
            // Both states are set afresh at each new group, so a KRN counts only in the LIGTABLE
            // and a CHARWD only under its own character.
            inLigTable = words[0] == "LIGTABLE";
            character = words[0] == "CHARACTER" && words.size() == 3 ? ParseCode(words[1], words[2]) : -1;
        } else if (indent == 3 && inLigTable) {
            if (words[0] == "LABEL" && words.size() == 3) {
                if (!labelsOpen) labels.clear();
                labels.push_back(ParseCode(words[1], words[2]));
                labelsOpen = true;
            } else if (words[0] == "KRN" && words.size() == 5) {
                // The words are KRN, kind, code, R and amount. A kern under two labels is stored
                // twice, once for each left character.
                for (const int left : labels) list.kerns.emplace_back(left, ParseCode(words[1], words[2]), ParseReal(words[4]));
                labelsOpen = false;
            } else if (words[0] == "STOP") {
                labels.clear();
                labelsOpen = false;
            }
        } else if (indent == 3 && character >= 0 && words[0] == "CHARWD" && words.size() == 3) {
            list.widths[character] = ParseReal(words[2]);
        }
    }
    // Our file keeps the groups in the order given, which need not be the order of the listing.
    // Sorting by left code, right code and amount lets the two lists be compared by index.
    std::sort(list.kerns.begin(), list.kerns.end());
    return list;
}

// pltotf compiles the file without a word, and tftopl lists the characters, widths (to the
// TFM's precision, one unit of the sixth decimal) and kerns that the file holds.
void ExpectTexToolsReadBack(const std::string& plPath) {
    // The TFM is written beside the property list, as sample.pl.tfm for sample.pl, and stays there
    // for a test that wants to look at it again.
    const std::string tftoplListing = testing::ExpectCompilesToTfm(plPath, plPath + ".tfm");
    const PropertyList written = ParsePropertyList(ReadFile(plPath));
    const PropertyList listed = ParsePropertyList(tftoplListing);
    // Equal counts, together with the lookup of each written code below, mean that the listing
    // holds no character of its own.
    ASSERT_EQ(listed.widths.size(), written.widths.size()) << tftoplListing;
    for (const auto& [code, width] : written.widths) {
        ASSERT_TRUE(listed.widths.contains(code)) << "code " << code << " missing:\n" << tftoplListing;
        // A hair more than one unit of the sixth decimal, so that a difference of exactly one unit
        // is not failed by the rounding of the subtraction.
        EXPECT_NEAR(listed.widths.at(code), width, 1.000001e-6) << "code " << code;
    }
    ASSERT_EQ(listed.kerns.size(), written.kerns.size()) << tftoplListing;
    for (std::size_t i = 0; i < written.kerns.size(); ++i) {
        EXPECT_EQ(std::get<0>(listed.kerns[i]), std::get<0>(written.kerns[i]));
        EXPECT_EQ(std::get<1>(listed.kerns[i]), std::get<1>(written.kerns[i]));
        EXPECT_NEAR(std::get<2>(listed.kerns[i]), std::get<2>(written.kerns[i]), 1.000001e-6);
    }
}

// The Sample Face of 2048 units per em with a cell of 2458 units (F = 1.2001953125): its header,
// with a break character advancing 475 pixels, and nothing else yet.
PlFont SampleFont() {
    PlFont font;
    font.header.family = "Sample Face";
    font.header.codingScheme = "ANSI";
    font.header.designSize = 10;
    // 475 / 2048 = 0.231934, a half of it 0.115967 and a third 0.077311, as they appear in
    // kSampleHeader. The x-height, quad and extra space are not set here: the header lines expect
    // their defaults, 0.5, 1 and 0.
    font.header.space = 475.0 / 2048;
    font.header.stretch = font.header.space / 2;
    font.header.shrink = font.header.space / 3;
    return font;
}

// Sizes are multiples of the design size: at 10 points a width of 0.5 means 5 points. Depth and
// italic correction default to zero, for which the file has no line.
void AddCharacter(PlFont& font, std::uint8_t code, float width, float height, float depth = 0.0f,
                  float italicCorrection = 0.0f) {
    font.characters.push_back({code, width, height, depth, italicCorrection});
}

// Sample Face with 'A' and 'W' and one kern, -127 pixels of the 2048-pixel cell.
PlFont SampleFaceWithKern() {
    PlFont font = SampleFont();
    font.kerning = PlKerning::Program;
    // Left character A, right character W. The L makes the whole calculation long double, so
    // nothing is rounded before the amount reaches the font.
    font.ligTable = {{0x41, {{0x57, -127 * (2458.0L / 2048) / 2048}}}};
    AddCharacter(font, 0x41, 0.7998046875f, 0.840234375f);
    AddCharacter(font, 0x57, 0.7998046875f, 0.840234375f);
    return font;
}

std::string Write(const TempDir& folder, const PlFont& font, const std::string& name = "sample.pl") {
    const std::string path = folder.File(name);
    WritePlFile(path, font);
    return path;
}

// The lines between the font parameters and the first character entry.
std::vector<std::string> KerningSection(const std::vector<std::string>& lines) {
    // The lines must contain a FONTDIMEN group with its closing line, as the search starts from
    // there. Without any character the section runs to the end.
    const auto fontDimen = std::find(lines.begin(), lines.end(), "(FONTDIMEN");
    const auto firstAfter = std::find(fontDimen, lines.end(), "   )") + 1;
    const auto characters = std::find_if(firstAfter, lines.end(), [](const std::string& line) { return line.rfind("(CHARACTER", 0) == 0; });
    return {firstAfter, characters};
}

// The 16 lines that a file made from SampleFont begins with; their number also enters the line
// count in the kerning test.
const std::vector<std::string> kSampleHeader = {
    "(FAMILY Sample Face)",
    "(FACE H EA)",
    "(CODINGSCHEME ANSI)",
    "(DESIGNSIZE R 10.0)",
    "(COMMENT DESIGNSIZE IS IN POINTS)",
    "(COMMENT OTHER SIZES ARE MULTIPLES OF DESIGNSIZE)",
    "(CHECKSUM H 00000000)",
    "(FONTDIMEN",
    "   (SLANT R 0.000000)",
    "   (SPACE R 0.231934)",
    "   (STRETCH R 0.115967)",
    "   (SHRINK R 0.077311)",
    "   (XHEIGHT R 0.500000)",
    "   (QUAD R 1.000000)",
    "   (EXTRASPACE R 0.000000)",
    "   )",
};

// The first list is taken by value, so the constant header passed in stays as it is.
std::vector<std::string> Concatenated(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST(WritePlFile, WritesTheSampleFaceLineForLine) {
    TempDir folder;
    const std::string path = Write(folder, SampleFaceWithKern());

    // -127 x (2458 / 2048) / 2048 = -0.0744261741638...; with a cell of exactly 1.2 em it would be -0.074414.
    const std::vector<std::string> expected = Concatenated(kSampleHeader, {
        "(LIGTABLE",
        "   (LABEL H 41)",
        "   (KRN H 57 R -0.074426)",
        "   (STOP)",
        "   )",
        "(CHARACTER H 41",
        "   (CHARWD R 0.799805)",
        "   (CHARHT R 0.840234)",
        "   )",
        "(CHARACTER H 57",
        "   (CHARWD R 0.799805)",
        "   (CHARHT R 0.840234)",
        "   )",
    });
    std::string expectedText;
    // The file is compared byte for byte, so the line ends are part of what is expected, including
    // the one after the last line.
    for (const auto& line : expected) expectedText += line + "\r\n";
    EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), expectedText);
    ExpectTexToolsReadBack(path);
}

TEST(WritePlFile, WritesEachKindOfKerningSection) {
    const struct {
        const char* name;
        PlKerning kerning;
        // An amount of 0.0000005, half a unit of the sixth decimal, is expected to round up to
        // 0.000001 and not to vanish. The groups keep the order given, here 57 before 41.
        std::vector<PlKernGroup> ligTable;
        std::vector<std::string> expected;
    } cases[] = {
        {"a face without pairs", PlKerning::NoPairs, {}, {"(COMMENT NO KERNING INFORMATION SUPPLIED)"}},
        {"pairs that could not be read", PlKerning::Omitted, {}, {}},
        {"no pair qualifies", PlKerning::Program, {}, {"(LIGTABLE", "   )"}},
        {"groups in the order given",
         PlKerning::Program,
         {{0x57, {{0x41, -0.012L}, {0x54, 0.096L}}}, {0x41, {{0x57, -0.1524L}}}, {0xFF, {{0x20, 0.0000005L}}}},
         {"(LIGTABLE", "   (LABEL H 57)", "   (KRN H 41 R -0.012000)", "   (KRN H 54 R 0.096000)", "   (STOP)",
          "   (LABEL H 41)", "   (KRN H 57 R -0.152400)", "   (STOP)", "   (LABEL H FF)", "   (KRN H 20 R 0.000001)",
          "   (STOP)", "   )"}},
        {"a group without steps is left out", PlKerning::Program, {{0x57, {}}, {0x41, {{0x57, -0.1524L}}}},
         {"(LIGTABLE", "   (LABEL H 41)", "   (KRN H 57 R -0.152400)", "   (STOP)", "   )"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        PlFont font = SampleFont();
        font.kerning = c.kerning;
        font.ligTable = c.ligTable;
        // Covers all the codes named in the cases, because pltotf complains about a kern with a
        // character that has no entry.
        for (const std::uint8_t code : {0x20, 0x41, 0x54, 0x57, 0xFF}) AddCharacter(font, code, 0.5f, 0.7f);
        const std::string path = Write(folder, font);
        const std::vector<std::string> lines = SplitCrLfLines(ReadFile(path));
        EXPECT_EQ(KerningSection(lines), c.expected);
        // Each of the five characters takes four lines: its opening, CHARWD, CHARHT and the
        // closing line. With the 12 lines of the longest section that makes 16 + 12 + 20 = 48.
        EXPECT_EQ(lines.size(), kSampleHeader.size() + c.expected.size() + 5 * 4);
        ExpectTexToolsReadBack(path);
    }
}

// A left character's ligatures come under its one label, before its kerns; tftopl lists them
// back and TeX's ligature characters (- - gives the en dash, the en dash and - the em dash).
TEST(WritePlFile, WritesLigaturesBeforeTheKernsOfTheirLabel) {
    TempDir folder;
    PlFont font = SampleFont();
    font.kerning = PlKerning::Program;
    // The third member of a group holds its ligatures, as right character and result. The second
    // group has no kerns but one ligature, and so is still written, unlike a group with no steps
    // at all.
    font.ligTable = {{0x2D, {{0x2D, -0.012L}, {0x41, 0.05L}}, {{0x2D, 0x96}}}, {0x96, {}, {{0x2D, 0x97}}}};
    for (const std::uint8_t code : {0x2D, 0x41, 0x96, 0x97}) AddCharacter(font, code, 0.5f, 0.7f);
    const std::string path = Write(folder, font);
    EXPECT_EQ(KerningSection(SplitCrLfLines(ReadFile(path))),
              (std::vector<std::string>{"(LIGTABLE", "   (LABEL H 2D)", "   (LIG H 2D H 96)", "   (KRN H 2D R -0.012000)",
                                        "   (KRN H 41 R 0.050000)", "   (STOP)", "   (LABEL H 96)", "   (LIG H 2D H 97)",
                                        "   (STOP)", "   )"}));
    ExpectTexToolsReadBack(path);
    // Compiled a second time, to another TFM, because ExpectTexToolsReadBack does not hand back
    // its listing.
    const std::string listing = testing::ExpectCompilesToTfm(path, folder.File("again.tfm"));
    const std::string program = listing.substr(listing.find("(LIGTABLE"));
    // tftopl writes letters as C codes and other characters in octal: 55 is 2D, 226 is 96 and 227
    // is 97. It also drops trailing zeros.
    EXPECT_EQ(program.substr(0, program.find("   )")),
              "(LIGTABLE\n   (LABEL O 55)\n   (LIG O 55 O 226)\n   (KRN O 55 R -0.012)\n   (KRN C A R 0.05)\n"
              "   (STOP)\n   (LABEL O 226)\n   (LIG O 55 O 227)\n   (STOP)\n");
}

TEST(WritePlFile, WritesDepthAndItalicCorrectionOnlyWhenNotZero) {
    TempDir folder;
    PlFont font = SampleFont();
    AddCharacter(font, 65, 0.5f, 0.75f);
    // Depth alone here, italic correction alone in the next one, then both, so each line is seen
    // to depend on its own value.
    AddCharacter(font, 66, 0.5f, 0.75f, 0.25f);
    AddCharacter(font, 67, 0.5f, 0.75f, 0.0f, 0.0625f);
    AddCharacter(font, 68, 0.6f, 0.7f, 0.2f, 0.1f);
    // Negative zero equals zero, so no CHARDP or CHARIC is expected, and the height must come out
    // as 0.000000 without a minus sign. The width shows that a true negative keeps its sign.
    AddCharacter(font, 69, -0.125f, -0.0f, -0.0f, -0.0f);  // a zero computed from a negative factor
    const std::string path = Write(folder, font);
    const std::vector<std::string> lines = SplitCrLfLines(ReadFile(path));
    const auto first = std::find(lines.begin(), lines.end(), "(CHARACTER H 41");
    EXPECT_EQ(std::vector<std::string>(first, lines.end()), (std::vector<std::string>{
                                                                "(CHARACTER H 41",
                                                                "   (CHARWD R 0.500000)",
                                                                "   (CHARHT R 0.750000)",
                                                                "   )",
                                                                "(CHARACTER H 42",
                                                                "   (CHARWD R 0.500000)",
                                                                "   (CHARHT R 0.750000)",
                                                                "   (CHARDP R 0.250000)",
                                                                "   )",
                                                                "(CHARACTER H 43",
                                                                "   (CHARWD R 0.500000)",
                                                                "   (CHARHT R 0.750000)",
                                                                "   (CHARIC R 0.062500)",
                                                                "   )",
                                                                "(CHARACTER H 44",
                                                                "   (CHARWD R 0.600000)",
                                                                "   (CHARHT R 0.700000)",
                                                                "   (CHARDP R 0.200000)",
                                                                "   (CHARIC R 0.100000)",
                                                                "   )",
                                                                "(CHARACTER H 45",
                                                                "   (CHARWD R -0.125000)",
                                                                "   (CHARHT R 0.000000)",
                                                                "   )",
                                                            }));
    ExpectTexToolsReadBack(path);
}

TEST(WritePlFile, WritesTheHeaderValuesCuttingTheNamesToTheTfmHeader) {
    TempDir folder;
    PlFont font;
    // A TFM header keeps the family in 20 bytes and the coding scheme in 40, the first of each
    // being the length. That leaves 19 and 39 characters, so the name ends at Charact.
    font.header = {.family = "Twenty Five Characters Ab",  // 25 characters
                   .codingScheme = std::string(45, 'X'),
                   .designSize = 12,
                   .slant = -0.1,
                   .space = 0.6,
                   .stretch = 0.3,
                   .shrink = 0.2,
                   .xHeight = 0.458984375,
                   .quad = 1.0,
                   .extraSpace = 0.0};
    AddCharacter(font, 65, 0.5f, 0.5f);
    // The space in the file name has to pass through the TeX tools as well.
    const std::string path = Write(folder, font, "Times Ne.pl");
    const std::vector<std::string> lines = SplitCrLfLines(ReadFile(path));
    // Has to be fatal, as the next check reaches 16 lines into the list.
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 16), (std::vector<std::string>{
                                                                                "(FAMILY Twenty Five Charact)",
                                                                                "(FACE H EA)",
                                                                                "(CODINGSCHEME " + std::string(39, 'X') + ")",
                                                                                "(DESIGNSIZE R 12.0)",
                                                                                "(COMMENT DESIGNSIZE IS IN POINTS)",
                                                                                "(COMMENT OTHER SIZES ARE MULTIPLES OF DESIGNSIZE)",
                                                                                "(CHECKSUM H 00000000)",
                                                                                "(FONTDIMEN",
                                                                                "   (SLANT R -0.100000)",
                                                                                "   (SPACE R 0.600000)",
                                                                                "   (STRETCH R 0.300000)",
                                                                                "   (SHRINK R 0.200000)",
                                                                                "   (XHEIGHT R 0.458984)",
                                                                                "   (QUAD R 1.000000)",
                                                                                "   (EXTRASPACE R 0.000000)",
                                                                                "   )",
                                                                            }));
    ExpectTexToolsReadBack(path);
    // Reads the TFM that ExpectTexToolsReadBack has just left there. pltotf stores the family in
    // capitals, so the listing has it that way.
    const std::string listing = testing::TfToPl(path + ".tfm").output;
    EXPECT_NE(listing.find("(FAMILY TWENTY FIVE CHARACT)"), std::string::npos) << listing;
}
// Makes the C++ global locale and, where one is installed, the C locale use a decimal comma.
class CommaLocale {
public:
    // The name of the C locale is copied into a string because a later setlocale may overwrite the
    // text the pointer leads to.
    CommaLocale() : savedGlobal_(std::locale()), savedC_(std::setlocale(LC_ALL, nullptr)) {
        struct CommaPunct : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
            char do_thousands_sep() const override { return '.'; }
            std::string do_grouping() const override { return "\3"; }
        };
        // The locale takes over the facet and deletes it with its last user. A locale combined
        // like this has no name, so making it global leaves the C locale alone; that one is
        // changed separately below.
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "es_ES.UTF-8",
                                 "it_IT.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_AT.UTF-8"}) {
            // setlocale gives null for a locale that is not installed. The decimal point is
            // checked too, so a name counts only if it really brings a comma.
            if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
                cLocale_ = name;
                break;
            }
            // Undoes the attempt, so that when none of the names fits the C locale is as it was
            // before.
            std::setlocale(LC_ALL, savedC_.c_str());
        }
    }
    ~CommaLocale() {
        // The order matters: restoring a named C++ locale also sets the C locale to that name, so
        // the C locale has to be restored after it.
        std::locale::global(savedGlobal_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }
    const std::string& CLocale() const { return cLocale_; }  // empty: none with a comma installed

private:
    std::locale savedGlobal_;
    std::string savedC_;
    std::string cLocale_;
};

TEST(WritePlFile, WritesPeriodsWhateverTheLocale) {
    TempDir folder;
    PlFont font = SampleFaceWithKern();
    AddCharacter(font, 66, 12.5f, 0.25f, 0.125f, 0.0625f);
    // The reference is written before the locale changes.
    const std::string expected = ReadFile(Write(folder, font, "plain.pl"));

    std::string written;
    {
        // Lives to the end of the block, so both locales are back before the files are compared,
        // also when the ASSERT below leaves the test early.
        CommaLocale comma;
        if (comma.CLocale().empty()) std::cout << "[ INFO ] no C locale with a decimal comma installed; C++ locale only\n";
        // A stream takes the global locale when it is built, so this one has to come after the
        // change.
        std::ostringstream probe;
        probe << 0.5;
        ASSERT_EQ(probe.str(), "0,5");  // the comma is in force
        // Under this locale a stream would give 1.234,500000, with both the grouping and the comma
        // wrong for a property list.
        EXPECT_EQ(FormatPlReal(1234.5L, 6), "1234.500000");
        EXPECT_EQ(FormatPlReal(12.0L, 1), "12.0");
        written = ReadFile(Write(folder, font, "comma.pl"));
    }
    EXPECT_PRED_FORMAT2(testing::SameBytes, written, expected);
    EXPECT_EQ(written.find(','), std::string::npos);
    EXPECT_NE(written.find("(CHARWD R 12.500000)"), std::string::npos);
}

TEST(WritePlFile, RaisesAnErrorWhenTheFolderIsMissing) {
    TempDir folder;
    const std::filesystem::path missing = folder.Path() / "missing";
    EXPECT_THROW(WritePlFile((missing / "sample.pl").string(), SampleFaceWithKern()), RastrumError);
    // The writer must neither create the folder nor leave anything in the one above it.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(WritePlFile, LeavesAnExistingFileIntactWhenAValueCannotBeWritten) {
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        TempDir folder;
        PlFont font = SampleFaceWithKern();
        // The bad value is in the last character, after good ones, so a writer that wrote straight
        // over the old file would show here.
        font.characters.back().width = bad;
        const std::string path = folder.File("sample.pl");
        testing::WriteFile(path, "(FAMILY EARLIER)\r\n");
        EXPECT_THROW(WritePlFile(path, font), RastrumError);
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), "(FAMILY EARLIER)\r\n");
        // One name in the folder means that no partial or temporary file is left beside the old
        // one.
        EXPECT_EQ(testing::FileNamesIn(folder.Path()), std::vector<std::string>{"sample.pl"});
    }
}

TEST(WritePlFile, KeepsOfTheNamesWhatATfmHeaderHolds) {
    TempDir folder;
    PlFont font = SampleFaceWithKern();
    // Parentheses mark the groups of a property list, so they are dropped from a name, as are the
    // tab and both bytes of the accented letter. Plain spaces stay: the result is Foo BarCaf X.
    font.header.family = "Foo (Bar)\tCaf\xC3\xA9 X";
    font.header.codingScheme = "ANSI (1252)";
    const std::string path = Write(folder, font);
    const std::vector<std::string> lines = SplitCrLfLines(ReadFile(path));
    EXPECT_EQ(lines[0], "(FAMILY Foo BarCaf X)");
    EXPECT_EQ(lines[2], "(CODINGSCHEME ANSI 1252)");
    ExpectTexToolsReadBack(path);
}

// A TFM file holds lengths below 16 design sizes, a slant below 2048 and a design size of 1 to
// 2047 points: a value beyond is an overflow of its field, named in the detail, and the old file
// stays.
TEST(WritePlFile, AValueBeyondItsTfmFieldIsAnError) {
    const struct {
        const char* name;
        // Each change puts a single bad value into a fresh font, so the detail can name just one
        // field. The depth of -15.9999999 has no float of its own: the nearest is -16, which is
        // what the detail shows.
        void (*change)(PlFont&);
        const char* detail;
    } cases[] = {
        {"a width", [](PlFont& f) { f.characters[0].width = 16.0f; },
         "the CHARWD of character 41, 16.000000, does not fit a TFM file, which holds less than 16 in magnitude"},
        {"a depth rounding to 16", [](PlFont& f) { f.characters[1].depth = -15.9999999f; },
         "the CHARDP of character 57, -16.000000, does not fit a TFM file, which holds less than 16 in magnitude"},
        {"a kern", [](PlFont& f) { f.ligTable[0].kerns[0].amount = 20; },
         "the KRN of 41 57, 20.000000, does not fit a TFM file, which holds less than 16 in magnitude"},
        {"the space", [](PlFont& f) { f.header.space = 16.5; },
         "the SPACE, 16.500000, does not fit a TFM file, which holds less than 16 in magnitude"},
        {"the slant", [](PlFont& f) { f.header.slant = -2048; },
         "the SLANT, -2048.000000, does not fit a TFM file, which holds less than 2048 in magnitude"},
        {"a design size below a point", [](PlFont& f) { f.header.designSize = 0; },
         "the design size, 0.0, does not fit a TFM file, which holds 1 to 2047 points"},
        {"a design size of 2048 points", [](PlFont& f) { f.header.designSize = 2048; },
         "the design size, 2048.0, does not fit a TFM file, which holds 1 to 2047 points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        PlFont font = SampleFaceWithKern();
        c.change(font);
        const std::string path = folder.File("sample.pl");
        testing::WriteFile(path, "(FAMILY EARLIER)\r\n");
        try {
            WritePlFile(path, font);
            // Reached only when nothing was thrown. The try block stands in for EXPECT_THROW
            // because the detail of the error is checked too.
            ADD_FAILURE() << "no error";
        } catch (const RastrumError& error) {
            EXPECT_STREQ(error.what(), "Integer overflow");
            EXPECT_EQ(error.Detail(), c.detail);
        }
        EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(path), "(FAMILY EARLIER)\r\n");
        EXPECT_EQ(testing::FileNamesIn(folder.Path()), std::vector<std::string>{"sample.pl"});
    }
    // Just below the limits the file is written, and pltotf takes it.
    TempDir folder;
    PlFont font = SampleFaceWithKern();
    // The nearest float is about 15.99999905, which is still 15.999999 after rounding to six
    // decimals and so stays below 16. The slant and design size are likewise the largest that
    // pass.
    font.characters[0].width = 15.999999f;
    font.header.slant = 2047.999999;
    font.header.designSize = 2047;
    const std::string path = Write(folder, font);
    ExpectTexToolsReadBack(path);
}

}  // namespace
}  // namespace rastrum
