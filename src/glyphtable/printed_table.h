#pragma once
// The printed glyph table: one page with all 256 codes of the chosen face in a 17 x 17 grid of
// 32-point cells (row and column labels in column and row 0), glyphs in a 20-point font, and two
// footer lines naming the face. Sizes are in TeX points (72.27 to the inch) at the printer's
// vertical resolution; page coordinates are printer pixels from the top-left corner of the
// printable area and must fit signed 16 bits.
//
// The print command first asks for the geometry (which refuses a resolution whose page does not
// fit), and only then shows the busy cursor, starts the job and draws the page on its canvas.
#include <cstdint>
#include <string>

#include "codetable/code_map.h"
#include "common/messages.h"
#include "glyphtable/canvas.h"
#include "job/font_request.h"

namespace rastrum {

struct PrintedTableGeometry {
    int fontHeight = 0;    // fh: cell height of the glyph, label and first footer fonts (20 pt)
    int cellSize = 0;      // s: the grid's cell (32 pt)
    int glyphOffsetX = 0;  // gx: a glyph's distance from its cell's left edge (s / 4)
    int offsetY = 0;       // gy: a glyph's distance from its cell's top; a label's from both (s / 6)
    int footerHeight = 0;  // the second footer line's font height (fh div 2)

    bool operator==(const PrintedTableGeometry&) const = default;
};

// The page's sizes at `verticalDpi`. Raises "Integer overflow" when a page coordinate would pass
// 16 bits (the second footer line at 19 x s, from about 3900 dpi on), and an error for a printer
// that reports no positive resolution.
PrintedTableGeometry PrintedTableGeometryFor(int verticalDpi);

// What the page shows: the face, and the order of the glyphs.
struct PrintedTableRequest {
    SelectedFont font;          // face name and style of the glyphs; the footer names the face
    std::int16_t preview = 0;   // 1: destination order through the code table; else source order
    std::string codeTableFile;  // read in destination order
};

// Draws the page. In destination order the code table is loaded into `codeMap` first; its
// messages go to `messages`, and the page shows the map it leaves (the identity after a failure).
void DrawPrintedTable(Canvas& canvas, const PrintedTableGeometry& geometry, const PrintedTableRequest& request,
                      CodeMap& codeMap, MessageSink& messages);

// The program's copyright notice, which the page's last line carries.
inline constexpr const char* kCopyrightNotice = "Copyright (C) 2026 the Rastrum developers";

}  // namespace rastrum
