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
#include "support/fake_render_context.h"
#include "support/recording_sinks.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

using testing::FakeGlyph;
using testing::FakeRenderContext;
using testing::ReadFile;
using testing::RecordingMessages;
using testing::TempDir;
using CallKind = FakeRenderContext::CallKind;

// The metrics pass's height: a cell of otmEMSquare pixels.
constexpr int kSampleEm = 2048;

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
    for (const auto& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray line end in " << line;
    return lines;
}

// What a property list says about characters and kerns, as written by us (H codes) or listed by
// tftopl (C and O codes). Kerns are read from the LIGTABLE only, not from tftopl's comments.
struct PropertyList {
    std::map<int, double> widths;
    std::vector<std::tuple<int, int, double>> kerns;  // left code, right code, amount
};

int ParseCode(const std::string& kind, const std::string& text) {
    if (kind == "C") return static_cast<unsigned char>(text[0]);
    if (kind == "O") return std::stoi(text, nullptr, 8);
    if (kind == "H") return std::stoi(text, nullptr, 16);
    return std::stoi(text);
}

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

PropertyList ParsePropertyList(const std::string& text) {
    PropertyList list;
    std::istringstream lines(text);
    bool inLigTable = false;
    std::vector<int> labels;
    bool labelsOpen = false;
    int character = -1;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] != '(') {
            if (indent == 3) inLigTable = false;  // the group's closing line
            continue;
        }
        std::string body = line.substr(indent + 1);
        while (!body.empty() && (body.back() == '\r' || body.back() == ' ')) body.pop_back();
        if (!body.empty() && body.back() == ')') body.pop_back();
        const std::vector<std::string> words = Words(body);
        if (words.empty()) continue;
        if (indent == 0) {
            inLigTable = words[0] == "LIGTABLE";
            character = words[0] == "CHARACTER" && words.size() == 3 ? ParseCode(words[1], words[2]) : -1;
        } else if (indent == 3 && inLigTable) {
            if (words[0] == "LABEL" && words.size() == 3) {
                if (!labelsOpen) labels.clear();
                labels.push_back(ParseCode(words[1], words[2]));
                labelsOpen = true;
            } else if (words[0] == "KRN" && words.size() == 5) {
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
    std::sort(list.kerns.begin(), list.kerns.end());
    return list;
}

// pltotf compiles the file without a word, and tftopl lists the characters, widths (to the
// TFM's precision, one unit of the sixth decimal) and kerns that the file holds.
void ExpectTexToolsReadBack(const std::string& plPath) {
    const std::string tftoplListing = testing::ExpectCompilesToTfm(plPath, plPath + ".tfm");
    const PropertyList written = ParsePropertyList(ReadFile(plPath));
    const PropertyList listed = ParsePropertyList(tftoplListing);
    ASSERT_EQ(listed.widths.size(), written.widths.size()) << tftoplListing;
    for (const auto& [code, width] : written.widths) {
        ASSERT_TRUE(listed.widths.contains(code)) << "code " << code << " missing:\n" << tftoplListing;
        EXPECT_NEAR(listed.widths.at(code), width, 1.000001e-6) << "code " << code;
    }
    ASSERT_EQ(listed.kerns.size(), written.kerns.size()) << tftoplListing;
    for (std::size_t i = 0; i < written.kerns.size(); ++i) {
        EXPECT_EQ(std::get<0>(listed.kerns[i]), std::get<0>(written.kerns[i]));
        EXPECT_EQ(std::get<1>(listed.kerns[i]), std::get<1>(written.kerns[i]));
        EXPECT_NEAR(std::get<2>(listed.kerns[i]), std::get<2>(written.kerns[i]), 1.000001e-6);
    }
}

// One PL job over the fake rasterizer, left at the metrics pass's height. By default: the
// Sample Face of 2048 units per em with a cell of 2458 units (F = 1.2001953125, the integer cell
// nearest to 1.2 em), break character 32 advancing 475 pixels, no kerning pairs, nothing converted.
class PlJob {
public:
    PlJob() {
        job.BaseName = "sample";
        job.CodingScheme = "ANSI";
        job.Slant = 0.0f;
        job.outlineMetrics.tmBreakChar = 32;
        job.outlineMetrics.otmEMSquare = kSampleEm;
        job.outlineMetrics.cellUnits = 2458;
        font.faceName = "Sample Face";
        font.pointSize = 10;
        SetBreakAdvance(32, 475);
        context.SetHeight(kSampleEm);
    }

    void SetEm(std::uint16_t em, std::uint32_t cellUnits) {
        job.outlineMetrics.otmEMSquare = em;
        job.outlineMetrics.cellUnits = cellUnits;
        context.SetHeight(em);
    }
    void SetBreakAdvance(std::uint8_t code, int advance) {
        job.outlineMetrics.tmBreakChar = code;
        FakeGlyph space;  // empty, as a space is, but with its advance
        space.metrics.gmCellIncX = static_cast<std::int16_t>(advance);
        context.SetGlyph(job.outlineMetrics.otmEMSquare, code, space);
    }
    void Convert(std::uint8_t code, float width, float height, float depth = 0.0f, float italicCorrection = 0.0f) {
        metrics.Converted[code] = true;
        metrics.Width[code] = width;
        metrics.Height[code] = height;
        metrics.Depth[code] = depth;
        metrics.ItalicCorrection[code] = italicCorrection;
    }

    std::string Write(const std::string& name = "sample.pl") {
        const std::string path = folder.File(name);
        WritePlFile(path, job, font, context, metrics, codes, messages);
        return path;
    }
    std::vector<std::string> WriteLines() { return SplitCrLfLines(ReadFile(Write())); }

    TempDir folder;
    JobParameters job;
    SelectedFont font;
    FakeRenderContext context;
    CharMetrics metrics;
    CodeMap codes;
    RecordingMessages messages;
};

// The lines between the font parameters and the first character entry.
std::vector<std::string> KerningSection(const std::vector<std::string>& lines) {
    const auto fontDimen = std::find(lines.begin(), lines.end(), "(FONTDIMEN");
    const auto firstAfter = std::find(fontDimen, lines.end(), "   )") + 1;
    const auto characters = std::find_if(firstAfter, lines.end(), [](const std::string& line) { return line.rfind("(CHARACTER", 0) == 0; });
    return {firstAfter, characters};
}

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

std::vector<std::string> Concatenated(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void SetUpSampleFace(PlJob& pl) {
    pl.context.SetKerningPairs({{65, 87, -127}});
    pl.Convert(65, 0.7998046875f, 0.840234375f);
    pl.Convert(87, 0.7998046875f, 0.840234375f);
}

TEST(WritePlFile, WritesTheSampleFaceLineForLine) {
    PlJob pl;
    SetUpSampleFace(pl);
    const std::string path = pl.Write();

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
    for (const auto& line : expected) expectedText += line + "\r\n";
    EXPECT_EQ(ReadFile(path), expectedText);
    EXPECT_TRUE(pl.messages.shown.empty());
    ExpectTexToolsReadBack(path);
}

TEST(WritePlFile, AsksTheRasterizerAtTheCurrentHeightInOrder) {
    PlJob pl;
    SetUpSampleFace(pl);
    pl.Write();
    const auto& calls = pl.context.Calls();
    ASSERT_EQ(calls.size(), 4u);  // the fixture's SetHeight, then the writer's three calls
    EXPECT_EQ(calls[1].kind, CallKind::QueryGlyph);
    EXPECT_EQ(calls[1].code, 32);
    EXPECT_EQ(calls[1].height, kSampleEm);
    EXPECT_EQ(calls[2].kind, CallKind::CountKerningPairs);
    EXPECT_EQ(calls[3].kind, CallKind::GetKerningPairs);
    EXPECT_EQ(calls[3].size, 1u);
}

TEST(WritePlFile, ScalesKernsByTheFacesCellToEmRatio) {
    struct Case {
        std::uint16_t em;
        std::uint32_t cellUnits;
        std::int16_t amount;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {1000, 1200, -127, "-0.152400"},  // F = 1.2, the ratio the description assumes
        {1000, 1200, 80, "0.096000"},
        {1000, 1200, -1, "-0.001200"},
        {2048, 2048, -1, "-0.000488"},  // F = 1
        {2048, 2384, 80, "0.045471"},  // DejaVu's cell: 80 x 1.1640625 / 2048 = 0.04547119140625
        {2048, 2458, 1, "0.000586"},
    };
    for (const auto& c : cases) {
        PlJob pl;
        pl.SetEm(c.em, c.cellUnits);
        pl.SetBreakAdvance(32, 300);
        pl.context.SetKerningPairs({{65, 87, c.amount}});
        pl.Convert(65, 0.5f, 0.5f);
        pl.Convert(87, 0.5f, 0.5f);
        const std::vector<std::string> section = KerningSection(pl.WriteLines());
        ASSERT_EQ(section.size(), 5u);
        EXPECT_EQ(section[2], "   (KRN H 57 R " + c.expected + ")") << "em " << c.em << ", cell " << c.cellUnits << ", amount " << c.amount;
    }
}

struct KerningCase {
    const char* name;
    std::vector<KerningPair> pairs;
    std::vector<std::uint8_t> converted;
    std::vector<std::string> expected;
};

TEST(WritePlFile, KeepsOnlyQualifyingPairsGroupedByLeftCode) {
    const std::vector<KerningCase> cases = {
        {"no pairs", {}, {65, 87}, {"(COMMENT NO KERNING INFORMATION SUPPLIED)"}},
        {"none qualifies",
         {{65, 9, -50},  // control code on the right
          {65, 31, -50},
          {65, 66, -50},  // right character not converted (skipped or left out)
          {66, 65, -50},  // left character not converted
          {65, 87, 0},  // no amount
          {65, 0x141, -50},  // right code beyond the character set
          {0x141, 65, -50}},
         {65, 87, 9, 31},
         {"(LIGTABLE", "   )"}},
        {"qualifying pairs in the order delivered",
         {{65, 9, -50}, {65, 87, -127}, {65, 66, -50}, {65, 84, 80}, {65, 32, -1}, {65, 86, 0}},
         {32, 65, 84, 87, 9},
         {"(LIGTABLE", "   (LABEL H 41)", "   (KRN H 57 R -0.152400)", "   (KRN H 54 R 0.096000)", "   (KRN H 20 R -0.001200)",
          "   (STOP)", "   )"}},
        {"left codes ascending whatever the delivery",
         {{87, 65, -10}, {65, 87, -127}, {255, 65, 5}, {87, 84, 80}, {84, 65, -20}},
         {65, 84, 87, 255},
         {"(LIGTABLE", "   (LABEL H 41)", "   (KRN H 57 R -0.152400)", "   (STOP)", "   (LABEL H 54)",
          "   (KRN H 41 R -0.024000)", "   (STOP)", "   (LABEL H 57)", "   (KRN H 41 R -0.012000)",
          "   (KRN H 54 R 0.096000)", "   (STOP)", "   (LABEL H FF)", "   (KRN H 41 R 0.006000)", "   (STOP)", "   )"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlJob pl;
        pl.SetEm(1000, 1200);
        pl.SetBreakAdvance(32, 300);
        pl.context.SetKerningPairs(c.pairs);
        for (const std::uint8_t code : c.converted) pl.Convert(code, 0.5f, 0.7f);
        const std::string path = pl.Write();
        EXPECT_EQ(KerningSection(SplitCrLfLines(ReadFile(path))), c.expected);
        ExpectTexToolsReadBack(path);
    }
}

TEST(WritePlFile, LabelsCharactersAndKernsWithTheirDestinationCodes) {
    PlJob pl;
    SetUpSampleFace(pl);
    pl.codes.Set(65, 97);
    pl.codes.Set(87, 0x77);
    pl.context.SetKerningPairs({{65, 87, -127}, {87, 65, 50}});
    const std::string path = pl.Write();
    const std::vector<std::string> lines = SplitCrLfLines(ReadFile(path));
    EXPECT_EQ(KerningSection(lines), (std::vector<std::string>{"(LIGTABLE", "   (LABEL H 61)", "   (KRN H 77 R -0.074426)", "   (STOP)",
                                                              "   (LABEL H 77)", "   (KRN H 61 R 0.029302)", "   (STOP)", "   )"}));
    std::vector<std::string> characterLines;
    for (const auto& line : lines)
        if (line.rfind("(CHARACTER", 0) == 0) characterLines.push_back(line);
    EXPECT_EQ(characterLines, (std::vector<std::string>{"(CHARACTER H 61", "(CHARACTER H 77"}));
    ExpectTexToolsReadBack(path);
}

TEST(WritePlFile, WritesDepthAndItalicCorrectionOnlyWhenNotZero) {
    PlJob pl;
    pl.Convert(65, 0.5f, 0.75f);
    pl.Convert(66, 0.5f, 0.75f, 0.25f);
    pl.Convert(67, 0.5f, 0.75f, 0.0f, 0.0625f);
    pl.Convert(68, 0.6f, 0.7f, 0.2f, 0.1f);
    pl.Convert(69, -0.125f, -0.0f, -0.0f, -0.0f);  // a zero computed from a negative factor
    const std::string path = pl.Write();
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

TEST(WritePlFile, FillsTheHeaderFromTheFontAndTheJob) {
    PlJob pl;
    pl.font.faceName = "Twenty Five Characters Ab";  // 25 characters
    pl.font.pointSize = 12;
    pl.job.Slant = -0.1f;
    pl.job.CodingScheme = std::string(45, 'X');
    pl.SetEm(1000, 1150);
    pl.SetBreakAdvance(160, 600);
    pl.Convert(65, 0.5f, 0.5f);
    const std::string path = pl.Write("Times Ne.pl");
    const std::vector<std::string> lines = SplitCrLfLines(ReadFile(path));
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
                                                                                "   (XHEIGHT R 0.500000)",
                                                                                "   (QUAD R 1.000000)",
                                                                                "   (EXTRASPACE R 0.000000)",
                                                                                "   )",
                                                                            }));
    EXPECT_EQ(pl.context.CodesOf(CallKind::QueryGlyph), std::vector<int>{160});
    ExpectTexToolsReadBack(path);
    const std::string listing = testing::TfToPl(path + ".tfm").output;
    EXPECT_NE(listing.find("(FAMILY TWENTY FIVE CHARACT)"), std::string::npos) << listing;
}

TEST(WritePlFile, DropsTheKerningSectionWhenThePairsDoNotFitInMemory) {
    std::vector<std::size_t> counts = {std::numeric_limits<std::size_t>::max()};  // beyond any vector
#if !defined(__SANITIZE_ADDRESS__)
    counts.push_back(std::size_t{1} << 58);  // a vector the allocator refuses
#endif
    for (const std::size_t count : counts) {
        SCOPED_TRACE(count);
        PlJob pl;
        SetUpSampleFace(pl);
        pl.context.ReportKerningPairCount(count);
        const std::string path = pl.Write();
        EXPECT_EQ(pl.messages.shown, (std::vector<Message>{{"Rastrum: Not enough memory", "Warning", MessageIcon::Warning}}));
        const std::vector<std::string> lines = SplitCrLfLines(ReadFile(path));
        EXPECT_EQ(KerningSection(lines), std::vector<std::string>{});
        EXPECT_EQ(lines.size(), kSampleHeader.size() + 8);
        EXPECT_TRUE(pl.context.CodesOf(CallKind::GetKerningPairs).empty());
        ExpectTexToolsReadBack(path);
    }
}

// Makes the C++ global locale and, where one is installed, the C locale use a decimal comma.
class CommaLocale {
public:
    CommaLocale() : savedGlobal_(std::locale()), savedC_(std::setlocale(LC_ALL, nullptr)) {
        struct CommaPunct : std::numpunct<char> {
            char do_decimal_point() const override { return ','; }
            char do_thousands_sep() const override { return '.'; }
            std::string do_grouping() const override { return "\3"; }
        };
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "es_ES.UTF-8",
                                 "it_IT.UTF-8", "ru_RU.UTF-8", "pt_BR.UTF-8", "de_AT.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
                cLocale_ = name;
                break;
            }
            std::setlocale(LC_ALL, savedC_.c_str());
        }
    }
    ~CommaLocale() {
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
    PlJob plain;
    SetUpSampleFace(plain);
    plain.Convert(66, 1234.5f, 0.25f, 0.125f, 0.0625f);
    const std::string expected = ReadFile(plain.Write());

    std::string written;
    {
        CommaLocale comma;
        if (comma.CLocale().empty()) std::cout << "[ INFO ] no C locale with a decimal comma installed; C++ locale only\n";
        std::ostringstream probe;
        probe << 0.5;
        ASSERT_EQ(probe.str(), "0,5");  // the comma is in force
        EXPECT_EQ(FormatPlReal(1234.5L, 6), "1234.500000");
        EXPECT_EQ(FormatPlReal(12.0L, 1), "12.0");
        PlJob pl;
        SetUpSampleFace(pl);
        pl.Convert(66, 1234.5f, 0.25f, 0.125f, 0.0625f);
        written = ReadFile(pl.Write());
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.find(','), std::string::npos);
    EXPECT_NE(written.find("(CHARWD R 1234.500000)"), std::string::npos);
}

TEST(WritePlFile, RaisesAnErrorWhenTheFolderIsMissing) {
    PlJob pl;
    SetUpSampleFace(pl);
    const std::filesystem::path missing = pl.folder.Path() / "missing";
    EXPECT_THROW(WritePlFile((missing / "sample.pl").string(), pl.job, pl.font, pl.context, pl.metrics, pl.codes, pl.messages),
                 RastrumError);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(std::filesystem::is_empty(pl.folder.Path()));
}

TEST(WritePlFile, LeavesAnExistingFileIntactWhenItFails) {
    struct Case {
        const char* name;
        void (*breakJob)(PlJob&);
    };
    const std::vector<Case> cases = {
        {"the break character cannot be measured", [](PlJob& pl) { pl.context.FailQuery(32); }},
        {"a width is not a number", [](PlJob& pl) { pl.metrics.Width[87] = std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlJob pl;
        SetUpSampleFace(pl);
        c.breakJob(pl);
        const std::string path = pl.folder.File("sample.pl");
        testing::WriteFile(path, "(FAMILY EARLIER)\r\n");
        EXPECT_THROW(pl.Write(), RastrumError);
        EXPECT_EQ(ReadFile(path), "(FAMILY EARLIER)\r\n");
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(pl.folder.Path())) names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"sample.pl"});
    }
}

}  // namespace
}  // namespace rastrum
