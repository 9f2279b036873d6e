/*
 * Paints a grid of character codes on a canvas, every pixel size scaled from the screen density.
 * The drawing entry point whitens the picture, sets the glyph font, reloads the code map if
 * destination order is asked for, then draws glyphs, then labels and lines. The helpers rely on
 * the font and pen already set on the canvas, so that order matters.
 */
#include "glyphtable/screen_table.h"

#include <cstdint>
#include <cstdio>

#include "codetable/code_table.h"
#include "common/rounding.h"

namespace rastrum {

namespace {

constexpr int kColumns = 17;
constexpr int kRows = 15;

// At density 120, 14 pixels become 17.5 and round to 18.
int ScaledFromDensity(int density, int pixelsAt96) {
    return RoundTo<std::int16_t>(static_cast<Extended>(density) * pixelsAt96 / 96.0L);
}

std::string TwoHexDigits(int value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

void DrawGlyphs(Canvas& canvas, const ScreenTableRequest& request, const CodeMap& codes, int s) {
    for (int code = 32; code < 256; ++code) {
        const auto source = static_cast<std::uint8_t>(code);
        int cellCode = code;
        if (request.destinationOrder) {
            // A skipped code is left out, so its own cell may stay white.
            if (codes.IsSkipped(source)) continue;
            cellCode = codes.DestinationCode(source);
        }
        // Inside its cell, short of the grid line on the cell's last column and row: a wide glyph
        // (0x89, a bold italic W) would run into the next cell.
        const int left = (cellCode % 16 + 1) * s, top = (cellCode / 16 - 1) * s;
        // With s = 16, cell code 0x41 gets column 2 and row 3, so the clip starts at (32, 48) and
        // spans 15 x 15 pixels.
        canvas.SetClip(left, top, s - 1, s - 1);
        canvas.DrawCode(left + 1, top, source);
    }
    // Without this the labels and lines would stay confined to the last glyph's cell.
    canvas.ClearClip();
}

void DrawLabelsAndLines(Canvas& canvas, int s) {
    for (int k = 1; k <= kColumns; ++k) {
        if (k >= 2) canvas.DrawText((k - 1) * s, 1, TwoHexDigits(k - 2));
        canvas.DrawLine(k * s - 1, 0, k * s - 1, kRows * s);
    }
    for (int k = 1; k <= kRows; ++k) {
        // k = 2 gives 32, "20"; k = 15 gives 240, "F0".
        if (k >= 2) canvas.DrawText(0, (k - 1) * s + 1, TwoHexDigits(16 * k));
        canvas.DrawLine(0, k * s - 1, kColumns * s, k * s - 1);
    }
}

}  // namespace

ScreenTableSizes ScreenTableSizesFor(int density) {
    return {ScaledFromDensity(density, 16), ScaledFromDensity(density, 14), ScaledFromDensity(density, 13)};
}

CanvasFont ScreenTableLabelFont(int labelHeight) { return {"Courier New", "", labelHeight, kNavy}; }

void DrawScreenTable(Canvas& canvas, const ScreenTableRequest& request, CodeMap& codes, MessageSink& messages) {
    const ScreenTableSizes sizes = ScreenTableSizesFor(request.density);
    canvas.Fill(0, 0, request.pictureWidth, request.pictureHeight, kWhite);
    canvas.SetFont({request.family, request.style, sizes.glyphHeight, kBlack});
    if (request.destinationOrder) LoadCodeTable(codes, request.ctFile, messages);
    DrawGlyphs(canvas, request, codes, sizes.cell);
    canvas.SetPen(kGrey);
    canvas.SetFont(ScreenTableLabelFont(sizes.labelHeight));
    DrawLabelsAndLines(canvas, sizes.cell);
}

}  // namespace rastrum
