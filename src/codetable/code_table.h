#pragma once
// The code table file fills CodeMap. It is an INI file; only section "Encoding" is read:
//   [Encoding]
//   c<N>=<value>     N = source code 0..255 in decimal without sign or leading zeros;
//                    value by the integer rule (decimal, $hex or 0xhex); 0..255 the destination
//                    code, any other integer leaves the code out, a missing key or a value that
//                    is no integer keeps the code as it is.
#include <string>
#include <vector>

#include "codetable/code_map.h"
#include "common/messages.h"

namespace rastrum {

// What becomes of two converted codes that share a destination code. The glyph tables show both,
// the higher over the lower; a conversion keeps the higher alone, since gftopk refuses a GF file
// with two characters of one code.
enum class Crosslinks { BothKept, HigherKept };

// What LoadCodeTable says when no code table file is named.
inline const Message kNoCodeTableMessage{"Codetable file is not specified. No convertion is supported.", kWarningTitle,
                                         MessageIcon::Warning};

// Starts from the identity map, then reads the code table file `ctFile`. A path without a file
// name, or a file that cannot be read (one beyond the size limit of INI files included), is
// reported, with the reason as the message's detail, and leaves the identity map. A table read is
// checked for crosslinks; with HigherKept the report's detail names the codes left out.
void LoadCodeTable(CodeMap& codeMap, const std::string& ctFile, MessageSink& messages,
                   Crosslinks crosslinks = Crosslinks::BothKept);

// Raises RastrumError "Cannot read the code table <ctFile>: <reason>" when LoadCodeTable could not
// read the file: for a front end that must not go on with the identity map in place of a table it
// was given. The checks are those of LoadCodeTable; the file is read and left alone.
void CheckCodeTableReadable(const std::string& ctFile);

// Reports, once, two converted source codes that share a destination code: the highest such
// source code, and the highest other source code with the same destination.
void CheckCrosslinks(const CodeMap& codeMap, MessageSink& messages, const std::string& detail = {});

// Leaves out every converted code that shares its destination with a higher converted code;
// returns the codes left out, ascending.
std::vector<int> KeepHigherOfCrosslinked(CodeMap& codeMap);

}  // namespace rastrum
