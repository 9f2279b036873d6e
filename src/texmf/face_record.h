#pragma once
// The record of the face a TeX font was made from, beside its TFM file, so that the fonts made on
// demand later are made from that very file without asking fontconfig again:
//
//   TREE/fonts/tfm/rastrum/NAME/NAME.face
//
//   # The face the TeX font dvsr10 was made from.
//   line dvsr10 family="DejaVu Serif" style="Book" size=10 codetable="" ligatures=no made-by=rastrum
//   family DejaVu Serif
//   style Book
//   file /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
//   index 0
//   identity size=380660 mtime=1678406400.000000000 head=0001000000022000...
//
// "line" is the font map's line the face was found for; "family" and "style" are the names
// fontconfig gave, which the GF and PL files carry; "identity" tells the file's version: its size,
// modification time and the bytes of its 'head' table (which hold the whole file's checksum and
// the date the font was made). The record is used only for the very line it names and while the
// file is still that file; otherwise the face is found as at install time.
#include <filesystem>
#include <optional>
#include <string>

#include "job/font_request.h"
#include "raster/font_catalog.h"
#include "texmf/font_map.h"

namespace rastrum::texmf {

std::filesystem::path FaceRecordPath(const std::filesystem::path& tree, const std::string& name);

// The record of `font`, found for `entry`; nothing when its file cannot be told apart from a later
// version of it (no 'head' table to read) or a name cannot be written on one line.
std::optional<std::string> FaceRecordText(const FontMapEntry& entry, const SelectedFont& font);

// The face recorded in `tree` for `entry`, when the record is of that line and its file is still
// the file recorded; nothing otherwise (no record, another line, another version of the file, a
// record that cannot be read).
std::optional<FaceEntry> RecordedFace(const std::filesystem::path& tree, const FontMapEntry& entry);

}  // namespace rastrum::texmf
