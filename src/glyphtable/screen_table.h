#pragma once
// The glyph table of the main window's picture: the codes 32..255 of the chosen face, 16 to a row,
// under hexadecimal column labels and beside hexadecimal row labels.
//
//   17 columns x 15 rows of s x s cells; column 0 and row 0 hold the labels.
//   glyph of code (source order) or of its destination d:  x = (d mod 16 + 1) s + 1,  y = (d div 16 - 1) s
//   column label k-2 ("00".."0F"):  x = (k-1) s, y = 1;      line (k s - 1, 0) .. (k s - 1, 15 s)
//   row label 16 k ("20".."F0"):    x = 0, y = (k-1) s + 1;  line (0, k s - 1) .. (17 s, k s - 1)
// Labels are drawn after the glyphs, each just before its line.
#include <string>

#include "codetable/code_map.h"
#include "common/messages.h"
#include "glyphtable/canvas.h"

namespace rastrum {

// Sizes in pixels from the screen's logical density P (pixels per inch, vertical), rounded half
// to even: the cell, and the cell heights of the glyph font and of the label font.
struct ScreenTableSizes {
    int cell = 0;
    int glyphHeight = 0;
    int labelHeight = 0;

    bool operator==(const ScreenTableSizes&) const = default;
};

ScreenTableSizes ScreenTableSizesFor(int density);

struct ScreenTableRequest {
    int density = 96;
    int pictureWidth = 272;  // the whole picture is filled white first
    int pictureHeight = 240;
    std::string family;  // the chosen face
    std::string style;
    bool destinationOrder = false;  // the Preview setting is 1
    std::string ctFile;  // the code table, loaded afresh in destination order
};

// The label font: "Courier New", navy, at the label height.
CanvasFont ScreenTableLabelFont(int labelHeight);

// Draws the whole table. In destination order `codes` is reloaded from `request.ctFile` first
// (its messages go to `messages`), and the table is drawn with what the load leaves.
void DrawScreenTable(Canvas& canvas, const ScreenTableRequest& request, CodeMap& codes, MessageSink& messages);

}  // namespace rastrum
