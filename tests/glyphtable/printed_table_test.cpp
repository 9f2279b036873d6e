/*
 * Checks the printed 16 by 16 glyph table by recording canvas calls instead of drawing them. A
 * request and a resolution go through the geometry calculation and the drawing function, and the
 * tests compare the recorded calls by position, content and order. The source-order page serves as
 * the reference for the cases where a code table must have no effect. With preview 1 a code table
 * file fills the caller's code map, which moves or drops glyphs, and problems are reported through
 * the message sink.
 */
#include "glyphtable/printed_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/recording_sinks.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ErrorOf;
using testing::RecordingMessages;
using testing::TempDir;
using testing::WriteFile;

struct Point {
    int x;
    int y;
    bool operator==(const Point&) const = default;
};

// One canvas call, with the values that matter for its kind.
struct Call {
    // The kind tells which of the other fields were set by the call; the rest keep their defaults.
    enum class Kind { Fill, Font, Pen, Text, Code, Line } kind;
    Point at{};
    Point to{};  // a line's last point
    std::string text = {};
    // -1 marks a call without a code, since 0 is a real one.
    int code = -1;
    CanvasFont font = {};
    Rgb color = {};
    // Compares every field, so calls of one kind match only if the unused fields were left at
    // their defaults on both sides.
    bool operator==(const Call&) const = default;
};

// Appends each call to one list, so the order between different kinds of call can be checked too.
// Fill keeps only its corner and colour and drops the last two integers.
class RecordingCanvas final : public Canvas {
public:
    void Fill(int left, int top, int, int, Rgb color) override {
        calls.push_back({.kind = Call::Kind::Fill, .at = {left, top}, .color = color});
    }
    void SetFont(const CanvasFont& font) override { calls.push_back({.kind = Call::Kind::Font, .font = font}); }
    void SetPen(Rgb color) override { calls.push_back({.kind = Call::Kind::Pen, .color = color}); }
    void DrawText(int x, int y, const std::string& text) override {
        calls.push_back({.kind = Call::Kind::Text, .at = {x, y}, .text = text});
    }
    void DrawCode(int x, int y, std::uint8_t code) override {
        calls.push_back({.kind = Call::Kind::Code, .at = {x, y}, .code = code});
    }
    void DrawLine(int x1, int y1, int x2, int y2) override {
        calls.push_back({.kind = Call::Kind::Line, .at = {x1, y1}, .to = {x2, y2}});
    }

    // The copies stay in drawing order, and the other lookups that build on this keep that order
    // as well.
    std::vector<Call> Of(Call::Kind kind) const {
        std::vector<Call> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [kind](const Call& call) { return call.kind == kind; });
        return found;
    }
    // Returns every place where the code was drawn, so a match against a single point also proves
    // that it was drawn only once.
    std::vector<Point> WhereCode(int code) const {
        std::vector<Point> found;
        for (const Call& call : Of(Call::Kind::Code))
            if (call.code == code) found.push_back(call.at);
        return found;
    }
    std::vector<Point> WhereText(const std::string& text) const {
        std::vector<Point> found;
        for (const Call& call : Of(Call::Kind::Text))
            if (call.text == text) found.push_back(call.at);
        return found;
    }
    // Lists the codes drawn at exactly this point, in drawing order; where glyphs overlap, the
    // last one ends up on top.
    std::vector<int> CodesAt(Point at) const {
        std::vector<int> found;
        for (const Call& call : Of(Call::Kind::Code))
            if (call.at == at) found.push_back(call.code);
        return found;
    }

    std::vector<Call> calls;
};

const std::string kCredit =
    std::string("Glyph table preview by Rastrum version 1.3. ") + kCopyrightNotice;

// The defaults give the source order without a code table. The Bold style makes the glyph font
// differ from the fonts of the labels and footer.
PrintedTableRequest SerifRequest(std::int16_t preview = 0, const std::string& codeTable = "") {
    PrintedTableRequest request;
    request.font.faceName = "DejaVu Serif";
    request.font.style = "Bold";
    request.preview = preview;
    request.codeTableFile = codeTable;
    return request;
}

// The map and messages belong to the caller, who can prepare the map beforehand and inspect both
// afterwards.
RecordingCanvas Draw(int dpi, const PrintedTableRequest& request, CodeMap& map, MessageSink& messages) {
    RecordingCanvas canvas;
    DrawPrintedTable(canvas, PrintedTableGeometryFor(dpi), request, map, messages);
    return canvas;
}

// Starts with a new map and discards the messages, which gives the reference page for a
// resolution.
RecordingCanvas DrawSource(int dpi) {
    CodeMap map;
    RecordingMessages messages;
    return Draw(dpi, SerifRequest(), map, messages);
}

TEST(PrintedTableGeometry, SizesRoundHalvesToEvenAndOverflowOnlyPastSixteenBitCoordinates) {
    struct Case {
        int dpi;
        std::optional<PrintedTableGeometry> page;  // nothing: "Integer overflow"
    };
    // The second value is the cell size; the third and fourth are a quarter and a sixth of it,
    // with halves going to the even number: 266 / 4 = 66.5 gives 66, and 531 / 6 = 88.5 gives 88.
    // The fifth is half of the first with the fraction dropped, so 83 gives 41. The limit comes
    // from 19 cells, the height of the second footer line, which must not exceed 32767.
    const Case cases[] = {
        {300, PrintedTableGeometry{83, 133, 33, 22, 41}},
        {360, PrintedTableGeometry{100, 159, 40, 26, 50}},  // 159 / 4 = 39.75, 159 / 6 = 26.5
        {600, PrintedTableGeometry{166, 266, 66, 44, 83}},
        {1200, PrintedTableGeometry{332, 531, 133, 88, 166}},  // 531 / 6 = 88.5
        {2400, PrintedTableGeometry{664, 1063, 266, 177, 332}},
        {72, PrintedTableGeometry{20, 32, 8, 5, 10}},
        {3894, PrintedTableGeometry{1078, 1724, 431, 287, 539}},  // 19 x 1724 = 32756
        {3895, std::nullopt},  // 19 x 1725 = 32775
        {4000, std::nullopt},
        {32767, std::nullopt},
        {2'000'000'000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        if (c.page) {
            EXPECT_EQ(PrintedTableGeometryFor(c.dpi), *c.page);
        } else {
            EXPECT_EQ(ErrorOf([&] { PrintedTableGeometryFor(c.dpi); }), "Integer overflow");
        }
    }
    // Only the fact that an error is raised matters here, not its text.
    for (const int dpi : {0, -300}) EXPECT_TRUE(ErrorOf([&] { PrintedTableGeometryFor(dpi); }).has_value());
}

TEST(PrintedTable, PositionsOfGlyphsLabelsGridAndFooterAtEachResolution) {
    struct Case {
        int dpi;
        Point code0, code255, code65, column0F, rowF0, footer1, footer2;
        int edge;  // 17 x s
    };
    // At 300 dpi the cell is 133 and the glyph offset is 33 across and 22 down. Code 65 is in
    // column 1 of row 4, and the label row and column shift it by one more cell: 33 + 2 x 133 =
    // 299 and 22 + 5 x 133 = 687. Labels use 22 in both directions, so 0F is at 22 + 16 x 133 =
    // 2150. The footer lines are 18 and 19 cells down, at 2394 and 2527.
    const Case cases[] = {
        {300, {166, 155}, {2161, 2150}, {299, 687}, {2150, 22}, {22, 2150}, {133, 2394}, {133, 2527}, 2261},
        {360, {199, 185}, {2584, 2570}, {358, 821}, {2570, 26}, {26, 2570}, {159, 2862}, {159, 3021}, 2703},
        {600, {332, 310}, {4322, 4300}, {598, 1374}, {4300, 44}, {44, 4300}, {266, 4788}, {266, 5054}, 4522},
        {1200, {664, 619}, {8629, 8584}, {1195, 2743}, {8584, 88}, {88, 8584}, {531, 9558}, {531, 10089}, 9027},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const RecordingCanvas page = DrawSource(c.dpi);
        EXPECT_THAT(page.WhereCode(0), ElementsAre(c.code0));
        EXPECT_THAT(page.WhereCode(255), ElementsAre(c.code255));
        EXPECT_THAT(page.WhereCode(65), ElementsAre(c.code65));
        EXPECT_THAT(page.WhereText("0F"), ElementsAre(c.column0F));
        EXPECT_THAT(page.WhereText("F0"), ElementsAre(c.rowF0));
        EXPECT_THAT(page.WhereText("The DejaVu Serif font"), ElementsAre(c.footer1));
        EXPECT_THAT(page.WhereText(kCredit), ElementsAre(c.footer2));

        const int s = PrintedTableGeometryFor(c.dpi).cellSize;
        std::vector<Call> expectedLines;
        // Seventeen cells, one for labels and sixteen for glyphs, need 18 lines each way. The
        // vertical lines all come before the horizontal ones.
        for (int k = 0; k <= 17; ++k)
            expectedLines.push_back({.kind = Call::Kind::Line, .at = {k * s, 0}, .to = {k * s, c.edge}});
        for (int k = 0; k <= 17; ++k)
            expectedLines.push_back({.kind = Call::Kind::Line, .at = {0, k * s}, .to = {c.edge, k * s}});
        EXPECT_EQ(page.Of(Call::Kind::Line), expectedLines);
        EXPECT_THAT(page.Of(Call::Kind::Fill), IsEmpty());
    }
}

TEST(PrintedTable, SourceOrderFillsAllSixteenRowsThenLabelsEachBeforeItsLineInRegularFaces) {
    const RecordingCanvas page = DrawSource(300);
    const std::vector<Call>& calls = page.calls;
    // One font call and 256 glyphs come first. Stopping here if they are missing keeps the
    // indexing below within the list.
    ASSERT_GE(calls.size(), 257u);

    EXPECT_EQ(calls[0].font, (CanvasFont{"DejaVu Serif", "Bold", 83, kBlack}));
    for (int code = 0; code < 256; ++code) {
        const Call& glyph = calls[1 + code];
        ASSERT_EQ(glyph.kind, Call::Kind::Code);
        EXPECT_EQ(glyph.code, code);
        EXPECT_EQ(glyph.at, (Point{33 + (code % 16 + 1) * 133, 22 + (code / 16 + 1) * 133}));
    }

    // Flattens the remaining calls to short strings so that one comparison covers their order
    // across kinds. Positions are left out, as the test above covers them.
    std::vector<std::string> rest;
    for (auto call = calls.begin() + 257; call != calls.end(); ++call) {
        switch (call->kind) {
            case Call::Kind::Font:
                rest.push_back("font " + call->font.family + "/" + call->font.style + "/" +
                               std::to_string(call->font.cellHeight));
                break;
            case Call::Kind::Pen: rest.push_back(call->color == kBlack ? "black pen" : "other pen"); break;
            case Call::Kind::Text: rest.push_back(call->text); break;
            case Call::Kind::Line: rest.push_back("line"); break;
            default: rest.push_back("other");
        }
    }
    const std::string digits = "0123456789ABCDEF";
    // The first two lines enclose the label column and have no label before them. Each of the 16
    // labels is then followed by the line that closes its cell, which makes 18 lines; the rows
    // repeat the pattern.
    std::vector<std::string> expected = {"black pen", "font Courier New//83", "line", "line"};
    for (const char digit : digits) expected.insert(expected.end(), {std::string{'0', digit}, "line"});
    expected.insert(expected.end(), {"line", "line"});
    for (const char digit : digits) expected.insert(expected.end(), {std::string{digit, '0'}, "line"});
    expected.insert(expected.end(),
                    {"font Arial//83", "The DejaVu Serif font", "font Arial//41", kCredit});
    EXPECT_EQ(rest, expected);
}

TEST(PrintedTable, DestinationOrderLeavesSkippedCodesOutAndDrawsCrosslinkedCodesHigherLast) {
    TempDir dir;
    const std::string table = dir.File("table.ctf");
    // Code 65 moves to cell 97 and 200 to cell 5. Codes 66 and 7 are left out, one through -1 and
    // the other because 256 lies beyond the last code. Codes that are not listed keep their own
    // cell.
    WriteFile(table, "[Encoding]\nc65=97\nc66=-1\nc200=5\nc7=256\n");
    CodeMap map;
    RecordingMessages messages;
    const RecordingCanvas page = Draw(300, SerifRequest(1, table), map, messages);

    // Cell 97 is shared as well, by 65 and 97, yet a single message naming 200 and 5 is expected.
    EXPECT_THAT(messages.shown, ElementsAre(Message{"CodeTable file crosslinked for characters 200 and 5. It does "
                                                    "not matter for Rastrum but GFtoPK should fail.",
                                                    "Rastrum: Error", MessageIcon::Stop}));
    EXPECT_THAT(page.WhereCode(66), IsEmpty());
    EXPECT_THAT(page.WhereCode(7), IsEmpty());
    const Point cell97{33 + 2 * 133, 22 + 7 * 133};
    const Point cell65{33 + 2 * 133, 22 + 5 * 133};
    const Point cell5{33 + 6 * 133, 22 + 1 * 133};
    // Glyphs are drawn by rising source code, so 97 lands over 65 and 200 over 5.
    EXPECT_THAT(page.CodesAt(cell97), ElementsAre(65, 97));
    EXPECT_THAT(page.CodesAt(cell5), ElementsAre(5, 200));
    // Cell 65 stays empty because its own code moved away and no other code maps there.
    EXPECT_THAT(page.CodesAt(cell65), IsEmpty());
    EXPECT_THAT(page.CodesAt({33 + 9 * 133, 22 + 13 * 133}), IsEmpty());  // cell 200: nobody maps there
    // 256 codes less the two that are skipped; sharing a cell drops no glyph.
    EXPECT_EQ(page.Of(Call::Kind::Code).size(), 254u);
    // The 32 labels and two footer lines do not depend on the mapping.
    EXPECT_EQ(page.Of(Call::Kind::Text).size(), 34u);
}

TEST(PrintedTable, DestinationOrderWithoutAUsableTableWarnsAndPrintsTheSourceOrder) {
    const std::vector<Call> source = DrawSource(300).calls;
    TempDir dir;
    struct Case {
        std::string codeTable;
        std::string message;
    };
    const Case cases[] = {
        {"", "Codetable file is not specified. No convertion is supported."},
        {dir.File("missing.ctf"), "Codetable file is not accessible. No convertion is supported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeTable);
        CodeMap map;
        // If this entry survived, code 65 would be missing and the calls would differ from the
        // source page. The map therefore has to be reset even when no table can be read.
        map.Set(65, NotConverted);  // what a previous table left
        RecordingMessages messages;
        EXPECT_EQ(Draw(300, SerifRequest(1, c.codeTable), map, messages).calls, source);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, c.message);
    }
}

TEST(PrintedTable, OnlyPreviewOneReadsTheCodeTable) {
    TempDir dir;
    const std::string table = dir.File("table.ctf");
    // This table would drop code 65, so reading it by mistake would show both in the calls and in
    // the map.
    WriteFile(table, "[Encoding]\nc65=-1\n");
    const std::vector<Call> source = DrawSource(300).calls;
    for (const std::int16_t preview : {0, 2, 5, -1}) {
        SCOPED_TRACE(preview);
        CodeMap map;
        RecordingMessages messages;
        EXPECT_EQ(Draw(300, SerifRequest(preview, table), map, messages).calls, source);
        EXPECT_THAT(messages.shown, IsEmpty());
        EXPECT_FALSE(map.IsSkipped(65));
    }
}

// Both drawings share one map, so the second starts from what the first left in it and must still
// reach the same page.
TEST(PrintedTable, DrawingTwiceGivesTheSameCalls) {
    TempDir dir;
    const std::string table = dir.File("table.ctf");
    WriteFile(table, "[Encoding]\nc65=97\nc66=-1\n");
    CodeMap map;
    RecordingMessages messages;
    const RecordingCanvas first = Draw(600, SerifRequest(1, table), map, messages);
    const RecordingCanvas second = Draw(600, SerifRequest(1, table), map, messages);
    EXPECT_EQ(first.calls, second.calls);
    // Code 65 shares cell 97 with code 97, which gives one message for each drawing.
    EXPECT_EQ(messages.shown.size(), 2u);  // the crosslink, at each drawing
}

}  // namespace
}  // namespace rastrum
