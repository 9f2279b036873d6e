#pragma once
// The property list (PL) file of a conversion, the source that pltotf compiles into a TFM file.
// Text lines ending in CR LF, three spaces of indent inside a group, reals with six decimals:
//
//   (FAMILY name) (FACE H EA) (CODINGSCHEME scheme) (DESIGNSIZE R 10.0)
//   (COMMENT DESIGNSIZE IS IN POINTS) (COMMENT OTHER SIZES ARE MULTIPLES OF DESIGNSIZE)
//   (CHECKSUM H 00000000)
//   (FONTDIMEN  (SLANT R s) (SPACE R w) (STRETCH R t) (SHRINK R k) (XHEIGHT R x)
//               (QUAD R q) (EXTRASPACE R e)  )
//   (LIGTABLE  [(LABEL H cc) (LIG H cc H cc)... (KRN H cc R k)... (STOP)]...  )
//       or (COMMENT NO KERNING INFORMATION SUPPLIED) for a face without kerning pairs
//   per character: (CHARACTER H cc  (CHARWD R w) (CHARHT R h) [(CHARDP R d)] [(CHARIC R i)]  )
//
// each item on a line of its own. Codes are in two hex digits.
#include <string>
#include <string_view>

#include "common/output_file.h"
#include "job/pl_font.h"

namespace rastrum {

// Writes `font` as the PL file `path`, as it stands, except that the family and the coding scheme
// keep only what a TFM header holds: printable ASCII without parentheses, 19 and 39 characters.
// A file of that name is replaced only when the new one is complete; an input or output error, a
// real that cannot be written, or a value beyond its TFM field ("Integer overflow", with the
// field and the value as detail) raises RastrumError and leaves it as it was.
void WritePlFile(const std::string& path, const PlFont& font);

// The family as the PL file's FAMILY holds it: printable ASCII without parentheses, 19 characters.
std::string PlFamily(std::string_view family);

// The text of the PL file of `font`, as WritePlFile writes it; raises as WritePlFile does for a
// real that cannot be written or a value beyond its TFM field.
std::string PlFileText(const PlFont& font);

}  // namespace rastrum
