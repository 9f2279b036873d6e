#pragma once
// The outline route of a LaTeX family: pdfTeX and dvipdfmx embed the TrueType face itself,
// re-encoded to each font's layout, where its outlines give the font as it is.
//
//   pdfTeX's map (fonts/map/pdftex/rastrum/rastrum-FAMILY.map), a line per font:
//     dvserifmnt1 DejaVuSerif <rastrum-dvserifmnt1.enc <DejaVuSerif.ttf
//   dvipdfmx's (fonts/map/dvipdfmx/rastrum/rastrum-FAMILY-dvipdfmx.map):
//     dvserifmnt1 rastrum-dvserifmnt1.enc DejaVuSerif.ttf
//     dvserifmslt1 rastrum-dvserifmslt1.enc DejaVuSerif.ttf -s 0.166667
//
// Which fonts get a line:
// - none whose glyphs Rastrum makes of others (small capitals): bitmaps only, since a line would
//   make the driver take the face's own glyphs;
// - none of a face in a collection, which a map line cannot name;
// - none in pdfTeX's map that is slanted or extended, which pdfTeX does only to Type 1 fonts;
//   dvipdfmx slants and extends a TrueType face itself (-s, -e);
// - none in dvipdfmx's map whose layout needs a glyph by its index, a name only pdfTeX reads.
// The face is named by its file name where kpathsea finds that file under it (pdfTeX and
// dvipdfmx look for it so); otherwise, or when the name holds a blank, by a symbolic link in the
// tree (fonts/truetype/rastrum/FAMILY/rastrum-FAMILY-PSNAME.ttf).
#include <filesystem>
#include <string>
#include <vector>

#include "postprocess/process_starter.h"
#include "texmf/install.h"
#include "texmf/latex_files.h"

namespace rastrum::texmf {

struct OutlineRoute {
    std::vector<TreeFile> files;  // the maps, the encoding files, the links
    OutlineMaps maps;  // the maps' names; empty where no font has a line
};

// The outline route of the LaTeX family `family` in `tree` for the fonts planned. Asks kpsewhich
// (through `starter`) where it finds the faces' files. Raises RastrumError when a face cannot be
// read.
OutlineRoute OutlineRouteOf(const std::string& family, const std::filesystem::path& tree,
                            const std::vector<PlannedFont>& fonts, ProcessStarter& starter);

}  // namespace rastrum::texmf
