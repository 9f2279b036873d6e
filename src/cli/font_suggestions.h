#pragma once
// What the command line says when a family or style is not found: the nearest family names
// fontconfig knows, or the styles the family has.
//   Font not found: DejaVu Serf. Did you mean DejaVu Serif? rastrum-cli fonts lists every face
//   Style Bld not found in DejaVu Serif; its styles are Bold, Bold Italic, Book, ...
#include <string>
#include <vector>

#include "raster/font_catalog.h"

namespace rastrum::cli {

// The families of `known` nearest to `typed` in spelling (without case or blanks): those of the
// least distance, at most three; none when nothing is near.
std::vector<std::string> NearestFamilies(const std::string& typed, const std::vector<std::string>& known);

// Raises RastrumError with the suggestions above when `family` (a family, not a font file) has
// no face of `style` (empty: its regular face) in `catalog`.
void CheckFamilyAndStyle(const FontCatalog& catalog, const std::string& family, const std::string& style);

}  // namespace rastrum::cli
