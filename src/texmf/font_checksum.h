#pragma once
// The checksum that the TFM and PK files of one font share.
#include <cstdint>

#include "job/font_request.h"
#include "texmf/font_map.h"

namespace rastrum::texmf {

// The checksum of the TFM and PK files of the font `entry` whose face is `font`: derived from what
// defines the font (its map line less the TeX name, the face file's and the code table's bytes),
// so that files made at install and on demand agree, and a driver warns when they come from two
// faces. Never 0, which would say "no checksum". Raises RastrumError when a file cannot be read.
std::uint32_t FontChecksum(const FontMapEntry& entry, const SelectedFont& font);

}  // namespace rastrum::texmf
