/*
 * Derives the page's pixel sizes from a printer resolution, then paints the page through a Canvas
 * in three layers: glyphs, labelled grid, footer. The geometry must come first, since the helpers
 * take their positions from it. The glyph and grid helpers draw with whatever font and pen the
 * canvas holds, so DrawPrintedTable sets these before calling them, while the footer sets its own
 * fonts.
 */
#include "glyphtable/printed_table.h"

#include <cstdint>
#include <limits>

#include "codetable/code_table.h"
#include "common/error.h"
#include "common/rounding.h"
#include "common/text.h"

namespace rastrum {

namespace {

constexpr const char* kLabelFace = "Courier New";
constexpr const char* kFooterFace = "Arial";
constexpr const char* kCredit = "Glyph table preview by Rastrum version 1.3.";

constexpr Extended kTexPointsPerInch = 72.27L;
constexpr int kGlyphPoints = 20;
constexpr int kCellPoints = 32;
constexpr int kGridCells = 17;     // the label column and row, then 16 of glyphs
constexpr int kLastPageRow = 19;   // the second footer line stands at 19 x s

// Round(dpi x points / 72.27), the product formed wide so that no resolution overflows it.
int PointsToPixels(int points, int dpi) {
    const auto product = static_cast<std::int64_t>(dpi) * points;
    return RoundTo<std::int32_t>(static_cast<Extended>(product) / kTexPointsPerInch);
}

int RoundedShare(int size, float divisor) {
    return RoundTo<std::int32_t>(static_cast<Extended>(size) / static_cast<Extended>(divisor));
}

std::string TwoHexDigits(int number) {
    constexpr const char* kDigits = "0123456789ABCDEF";
    return {kDigits[(number >> 4) & 0xF], kDigits[number & 0xF]};
}

struct Cell {
    int column;  // 1..16
    int row;     // 1..16
};

// The low hex digit picks the column and the high one the row, both moved on by 1 past the labels:
// code 0x41 lands in column 2, row 5.
Cell CellOf(std::uint8_t code) { return {code % 16 + 1, code / 16 + 1}; }

void DrawGlyphs(Canvas& canvas, const PrintedTableGeometry& page, bool destinationOrder, const CodeMap& codeMap) {
    for (int number = 0; number < 256; ++number) {
        const auto code = static_cast<std::uint8_t>(number);
        if (destinationOrder && codeMap.IsSkipped(code)) continue;
        // The map moves only the cell; the code handed to the canvas below stays the source code,
        // because that is what the face is looked up by.
        const Cell cell = CellOf(destinationOrder ? codeMap.DestinationCode(code) : code);
        canvas.DrawCode(page.glyphOffsetX + cell.column * page.cellSize, page.offsetY + cell.row * page.cellSize,
                        code);
    }
}

// Each label just before its line; the 18 lines of each direction lie on the cell boundaries,
// the outer edges included.
void DrawGrid(Canvas& canvas, const PrintedTableGeometry& page) {
    const int s = page.cellSize;
    const int edge = kGridCells * s;
    for (int k = 0; k <= kGridCells; ++k) {
        // The label belongs to cell k - 1, so k = 2 writes 00 in column 1. Drawn before line k,
        // its opaque background cannot wipe that line out.
        if (k >= 2) canvas.DrawText(page.offsetY + (k - 1) * s, page.offsetY, TwoHexDigits(k - 2));
        canvas.DrawLine(k * s, 0, k * s, edge);
    }
    for (int k = 0; k <= kGridCells; ++k) {
        if (k >= 2) canvas.DrawText(page.offsetY, page.offsetY + (k - 1) * s, TwoHexDigits(16 * (k - 2)));
        canvas.DrawLine(0, k * s, edge, k * s);
    }
}

void DrawFooter(Canvas& canvas, const PrintedTableGeometry& page, const std::string& faceName) {
    const int s = page.cellSize;
    canvas.SetFont({kFooterFace, "", page.fontHeight, kBlack});
    canvas.DrawText(s, (kLastPageRow - 1) * s, CutText("The " + faceName + " font"));
    canvas.SetFont({kFooterFace, "", page.footerHeight, kBlack});
    canvas.DrawText(s, kLastPageRow * s, std::string(kCredit) + " " + kCopyrightNotice);
}

}  // namespace

PrintedTableGeometry PrintedTableGeometryFor(int verticalDpi) {
    if (verticalDpi <= 0) throw RastrumError("The printer reports no resolution");
    PrintedTableGeometry page;
    page.fontHeight = PointsToPixels(kGlyphPoints, verticalDpi);
    page.cellSize = PointsToPixels(kCellPoints, verticalDpi);
    // The second footer line has the largest coordinate, so checking it covers the other
    // positions. The product is widened so that it cannot overflow before the comparison: a cell
    // of 1724 pixels passes (32756), one of 1725 does not (32775).
    if (static_cast<std::int64_t>(page.cellSize) * kLastPageRow > std::numeric_limits<std::int16_t>::max())
        throw IntegerOverflowError();
    page.glyphOffsetX = RoundedShare(page.cellSize, 4.0f);
    page.offsetY = RoundedShare(page.cellSize, 6.0f);
    page.footerHeight = page.fontHeight / 2;
    return page;
}

void DrawPrintedTable(Canvas& canvas, const PrintedTableGeometry& geometry, const PrintedTableRequest& request,
                      CodeMap& codeMap, MessageSink& messages) {
    const std::string faceName = request.font.faceName;
    canvas.SetFont({faceName, request.font.style, geometry.fontHeight, kBlack});
    const bool destinationOrder = request.preview == 1;
    // Must precede DrawGlyphs, which places codes by the map. In source order the map is neither
    // loaded nor read, so the caller's copy stays as it was.
    if (destinationOrder) LoadCodeTable(codeMap, request.codeTableFile, messages);
    DrawGlyphs(canvas, geometry, destinationOrder, codeMap);
    canvas.SetPen(kBlack);
    canvas.SetFont({kLabelFace, "", geometry.fontHeight, kBlack});
    DrawGrid(canvas, geometry);
    DrawFooter(canvas, geometry, faceName);
}

}  // namespace rastrum
