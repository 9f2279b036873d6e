#pragma once
// Taking out of a TEXMF tree what Rastrum installed there: fonts by their TeX names, LaTeX
// families by theirs (family_record.h), as one change of the tree (tree_changes.h), and what
// `list` shows of it.
#include <filesystem>
#include <string>
#include <vector>

#include "common/messages.h"
#include "postprocess/process_starter.h"
#include "texmf/family_record.h"
#include "texmf/font_map.h"

namespace rastrum::texmf {

struct UninstallRequest {
    std::string texmf;
    std::vector<std::string> fonts;  // TeX names
    std::vector<std::string> families;  // LaTeX family names
};

// Removes the fonts (map lines, TFM, PK files of every resolution, encodings) and the families
// (their fonts, their .fd, .sty, CMap and map files, links, record); returns the files removed.
// Raises RastrumError, changing nothing, when a name is not one of Rastrum's fonts or families in
// the tree, or a font belongs to a family not being removed. Runs mktexlsr when the tree holds an
// ls-R file.
std::vector<std::string> Uninstall(const UninstallRequest& request, MessageSink& messages, ProcessStarter& starter);

// A font Rastrum installed, as list shows it.
struct ListedFont {
    FontMapEntry entry;
    std::vector<int> resolutions;  // the PK files there
    std::string family;  // the LaTeX family it belongs to; empty for none
};

struct TreeListing {
    std::vector<ListedFont> fonts;
    std::vector<FamilyRecord> families;
};

// What Rastrum installed in the tree `texmf`, from its font map and its families' records. An install that
// did not finish is undone first. A family installed without a record (by an older Rastrum) is not
// listed as one: its fonts are listed as fonts of no family. Raises RastrumError when the tree is not
// there or its map cannot be read.
TreeListing ListTree(const std::string& texmf);

}  // namespace rastrum::texmf
