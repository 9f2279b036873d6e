/*
 * Checks the picture of a glyph table, 17 cells across and 15 down, through the drawing calls it
 * makes instead of its pixels. Draw runs DrawScreenTable on a RecordingCanvas, which appends the
 * calls to one list, so a test can check both what was drawn and in what order; the messages
 * raised on the way are kept beside it. The expected positions are worked out from the cell size:
 * a code stands in column code % 16 + 1 and row code / 16 - 1, counted from 0. The last test has a
 * canvas of its own that follows the clip rectangle.
 */
#include "glyphtable/screen_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "support/recording_sinks.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::RecordingMessages;
using testing::TempDir;
using testing::WriteFile;

// The defaulted comparison lets whole lists of calls be compared with ==: a std::variant first
// compares which alternative it holds, then the fields of that alternative.
struct FillCall {
    int left, top, width, height;
    Rgb color;
    bool operator==(const FillCall&) const = default;
};
struct FontCall {
    CanvasFont font;
    bool operator==(const FontCall&) const = default;
};
struct PenCall {
    Rgb color;
    bool operator==(const PenCall&) const = default;
};
struct TextCall {
    int x, y;
    std::string text;
    bool operator==(const TextCall&) const = default;
};
struct CodeCall {
    int x, y;
    int code;
    bool operator==(const CodeCall&) const = default;
};
struct LineCall {
    int x1, y1, x2, y2;
    bool operator==(const LineCall&) const = default;
};
using Call = std::variant<FillCall, FontCall, PenCall, TextCall, CodeCall, LineCall>;

// The calls go into one list, not one per kind, because the order between kinds is part of what
// the tests check. Clip calls leave no entry, since SetClip and ClearClip are not overridden here,
// so the glyphs stand next to each other in the list.
class RecordingCanvas final : public Canvas {
public:
    void Fill(int left, int top, int width, int height, Rgb color) override {
        calls.push_back(FillCall{left, top, width, height, color});
    }
    void SetFont(const CanvasFont& font) override { calls.push_back(FontCall{font}); }
    void SetPen(Rgb color) override { calls.push_back(PenCall{color}); }
    void DrawText(int x, int y, const std::string& text) override { calls.push_back(TextCall{x, y, text}); }
    void DrawCode(int x, int y, std::uint8_t code) override { calls.push_back(CodeCall{x, y, code}); }
    void DrawLine(int x1, int y1, int x2, int y2) override { calls.push_back(LineCall{x1, y1, x2, y2}); }

    // Picks out the calls of one kind in drawing order; get_if gives null for a call of another
    // kind. The result holds copies, so it outlives the canvas it came from.
    template <typename T>
    std::vector<T> Only() const {
        std::vector<T> found;
        for (const Call& call : calls)
            if (const T* item = std::get_if<T>(&call)) found.push_back(*item);
        return found;
    }
    std::vector<CodeCall> CodesAt(int x, int y) const {
        std::vector<CodeCall> found;
        for (const CodeCall& call : Only<CodeCall>())
            if (call.x == x && call.y == y) found.push_back(call);
        return found;
    }

    std::vector<Call> calls;
};

struct Drawn {
    RecordingCanvas canvas;
    RecordingMessages messages;
};

// Starts from a new canvas, message list and code map at each call, so the results of two calls
// can be compared as wholes. An empty ctFile means that no code table is named.
Drawn Draw(int density, bool destinationOrder, const std::string& ctFile = "") {
    Drawn drawn;
    ScreenTableRequest request;
    request.density = density;
    request.family = "DejaVu Serif";
    request.style = "Book";
    request.destinationOrder = destinationOrder;
    request.ctFile = ctFile;
    CodeMap codes;
    codes.Set(40, 41);  // left over from an earlier table: a load starts again from the identity
    DrawScreenTable(drawn.canvas, request, codes, drawn.messages);
    return drawn;
}

// The geometry at each density: sizes, the order of the drawing calls, every label and line.
TEST(ScreenTableTest, GeometryFollowsTheDensity) {
    struct Case {
        int density;
        ScreenTableSizes sizes;
    };
    for (const Case& c : {Case{96, {16, 14, 13}}, Case{120, {20, 18, 16}}, Case{72, {12, 10, 10}}}) {
        SCOPED_TRACE(c.density);
        EXPECT_EQ(ScreenTableSizesFor(c.density), c.sizes);
        const int s = c.sizes.cell;
        const Drawn drawn = Draw(c.density, false);
        const std::vector<Call>& calls = drawn.canvas.calls;

        ASSERT_GE(calls.size(), 4u);
        // The background is 272 by 240 at all three densities, while the table follows the cell:
        // 17 x 20 = 340 by 15 x 20 = 300 at 120, and 204 by 180 at 72.
        EXPECT_EQ(calls[0], Call(FillCall{0, 0, 272, 240, kWhite}));
        EXPECT_EQ(calls[1], Call(FontCall{{"DejaVu Serif", "Book", c.sizes.glyphHeight, kBlack}}));
        const auto pen = std::find(calls.begin(), calls.end(), Call(PenCall{kGrey}));
        ASSERT_NE(pen, calls.end());
        EXPECT_EQ(*(pen + 1), Call(FontCall{{"Courier New", "", c.sizes.labelHeight, kNavy}}));
        // Every glyph comes before the pen is set; every label and line after.
        EXPECT_TRUE(std::all_of(calls.begin() + 2, pen, [](const Call& call) {
            return std::holds_alternative<CodeCall>(call);
        }));

        // Labels and lines alternate, so they are expected as one list, the columns before the
        // rows. For k = 3 and a cell of 16 the first loop gives the text 01 at x = 32, then the
        // line at x = 47.
        std::vector<Call> expectedLabels;
        for (int k = 1; k <= 17; ++k) {
            // The first column holds the row labels, so it gets a line but no heading.
            if (k >= 2) {
                char text[3];
                std::snprintf(text, sizeof text, "%02X", k - 2);
                expectedLabels.push_back(TextCall{(k - 1) * s, 1, text});
            }
            expectedLabels.push_back(LineCall{k * s - 1, 0, k * s - 1, 15 * s});
        }
        for (int k = 1; k <= 15; ++k) {
            // The top row holds the column headings and has no label; k = 2 gives 20, the row of
            // codes 32 to 47, and k = 15 gives F0.
            if (k >= 2) {
                char text[3];
                std::snprintf(text, sizeof text, "%02X", 16 * k);
                expectedLabels.push_back(TextCall{0, (k - 1) * s + 1, text});
            }
            expectedLabels.push_back(LineCall{0, k * s - 1, 17 * s, k * s - 1});
        }
        // The comparison runs to the end of the list, so a call after the last line fails the test
        // too.
        EXPECT_EQ(std::vector<Call>(pen + 2, calls.end()), expectedLabels);
    }
}

TEST(ScreenTableTest, At96TheTableFillsThePictureExactly) {
    const std::vector<LineCall> lines = Draw(96, false).canvas.Only<LineCall>();
    // The 17 column lines come first, so index 16 is the rightmost: 17 x 16 - 1 = 271, the last
    // pixel column of a picture 272 wide.
    EXPECT_EQ(lines[16], (LineCall{271, 0, 271, 240}));
    EXPECT_EQ(lines.back(), (LineCall{0, 239, 272, 239}));
    EXPECT_EQ(lines.front(), (LineCall{15, 0, 15, 240}));  // no line on the left edge
}

TEST(ScreenTableTest, SourceOrderDrawsCodes32To255InTheirOwnCells) {
    for (const int density : {96, 120, 72}) {
        SCOPED_TRACE(density);
        const int s = ScreenTableSizesFor(density).cell;
        const Drawn drawn = Draw(density, false);
        const std::vector<CodeCall> codes = drawn.canvas.Only<CodeCall>();
        // 255 - 32 + 1 = 224 codes.
        ASSERT_EQ(codes.size(), 224u);
        EXPECT_EQ(codes.front(), (CodeCall{s + 1, s, 32}));
        EXPECT_EQ(codes.back(), (CodeCall{16 * s + 1, 14 * s, 255}));
        // Code 65: row label "40", column label "01".
        EXPECT_EQ(drawn.canvas.CodesAt(2 * s + 1, 3 * s), (std::vector<CodeCall>{{2 * s + 1, 3 * s, 65}}));
        EXPECT_TRUE(drawn.messages.shown.empty());  // no code table is read in source order
    }
}

TEST(ScreenTableTest, DestinationOrderPlacesEachCodeInTheCellOfItsDestination) {
    TempDir dir;
    const std::string table = dir.File("table.ctf");
    // 65 and 66 both go to 97, 66 last; 67 is left out; 200 goes to 20 (the label row) and 201 to
    // 5 (above the picture); 10 is below 32 and never drawn.
    WriteFile(table, "[Encoding]\nc65=97\nc66=97\nc67=-1\nc200=20\nc201=5\nc10=100\n");
    for (const int density : {96, 120, 72}) {
        SCOPED_TRACE(density);
        const int s = ScreenTableSizesFor(density).cell;
        const Drawn drawn = Draw(density, true, table);

        // 97 is 6 x 16 + 1, which gives column 2, row 5. It has no entry in the table and keeps
        // its own place, so three glyphs share this cell, drawn in rising order of their codes.
        EXPECT_EQ(drawn.canvas.CodesAt(2 * s + 1, 5 * s),
                  (std::vector<CodeCall>{{2 * s + 1, 5 * s, 65}, {2 * s + 1, 5 * s, 66}, {2 * s + 1, 5 * s, 97}}));
        const std::vector<CodeCall> codes = drawn.canvas.Only<CodeCall>();
        EXPECT_TRUE(std::none_of(codes.begin(), codes.end(), [](const CodeCall& c) { return c.code == 67; }));
        EXPECT_TRUE(std::none_of(codes.begin(), codes.end(), [](const CodeCall& c) { return c.code == 10; }));
        EXPECT_TRUE(drawn.canvas.CodesAt(3 * s + 1, 3 * s).empty());  // destination 66: nobody maps there
        EXPECT_TRUE(drawn.canvas.CodesAt(4 * s + 1, 3 * s).empty());  // 67 itself
        // 20 is 1 x 16 + 4, column 5 of row 0; 5 is 0 x 16 + 5, column 6 of row -1, hence the
        // negative y below. Both glyphs are still drawn, not skipped.
        EXPECT_EQ(drawn.canvas.CodesAt(5 * s + 1, 0), (std::vector<CodeCall>{{5 * s + 1, 0, 200}}));
        EXPECT_EQ(drawn.canvas.CodesAt(6 * s + 1, -s), (std::vector<CodeCall>{{6 * s + 1, -s, 201}}));
        // Of the 224 codes one is missing: 67, which the table sends to -1.
        EXPECT_EQ(codes.size(), 223u);
        // The crosslink of 65, 66 and 97 is reported, the table drawn all the same.
        ASSERT_EQ(drawn.messages.shown.size(), 1u);
        EXPECT_EQ(drawn.messages.shown[0].title, "Rastrum: Error");
    }
}

TEST(ScreenTableTest, DestinationOrderWithoutACodeTableWarnsAndDrawsTheIdentity) {
    const Drawn destination = Draw(96, true, "");
    ASSERT_EQ(destination.messages.shown.size(), 1u);
    EXPECT_EQ(destination.messages.shown[0].text, "Codetable file is not specified. No convertion is supported.");
    // The call lists are compared as wholes: apart from the warning, the drawing must not differ
    // from source order at all.
    EXPECT_EQ(destination.canvas.calls, Draw(96, false).canvas.calls);
}

}  // namespace
}  // namespace rastrum

namespace rastrum {
namespace {

// Each glyph is drawn inside its own cell, short of the grid line on the cell's last column and
// row, so that a wide one (0x89 per mille, a bold italic W) cannot run into the next cell; the
// labels and lines after the glyphs are not clipped.
TEST(ScreenTableTest, EachGlyphIsClippedToItsCell) {
    // Keeps the clip in force and checks it at each glyph instead of recording the calls. At 96,
    // code 32 is drawn at (17, 16), so its clip must be 15 by 15 from (16, 16): it ends at pixel
    // 30, and the grid line stands at 31.
    class ClipRecorder final : public Canvas {
    public:
        void Fill(int, int, int, int, Rgb) override {}
        void SetFont(const CanvasFont&) override {}
        void SetPen(Rgb) override {}
        // The |= makes the flag stick: one label drawn under a clip is enough to fail the check
        // after the drawing.
        void DrawText(int, int, const std::string&) override { textClipped |= clipped; }
        void DrawCode(int x, int y, std::uint8_t) override {
            EXPECT_TRUE(clipped);
            EXPECT_EQ(clip, (std::array<int, 4>{x - 1, y, cell - 1, cell - 1}));
            ++codes;
        }
        void DrawLine(int, int, int, int) override { lineClipped |= clipped; }
        void SetClip(int left, int top, int width, int height) override {
            clip = {left, top, width, height};
            clipped = true;
        }
        void ClearClip() override { clipped = false; }
        int cell = 0;
        std::array<int, 4> clip{};
        bool clipped = false, textClipped = false, lineClipped = false;
        int codes = 0;
    };
    for (const int density : {96, 192}) {
        ClipRecorder canvas;
        // Has to be set before the drawing, as DrawCode measures the clip against it.
        canvas.cell = ScreenTableSizesFor(density).cell;
        ScreenTableRequest request;
        request.density = density;
        CodeMap codes;
        RecordingMessages messages;
        DrawScreenTable(canvas, request, codes, messages);
        // Without this count a table with no glyphs would pass, since the checks inside DrawCode
        // would not run.
        EXPECT_EQ(canvas.codes, 224);
        EXPECT_FALSE(canvas.textClipped);
        EXPECT_FALSE(canvas.lineClipped);
    }
}

}  // namespace
}  // namespace rastrum
