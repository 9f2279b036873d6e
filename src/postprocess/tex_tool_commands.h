#pragma once
// The command lines of the TeX tools that take a conversion's files further, spelled once:
//
//   gftopk  <gf file>  <pk file>
//   pltotf  <pl file>  <tfm file>
//
// The tools read an argument that begins with "-" as an option; "--" in front of the file names
// then makes it a file name again.
#include <string>

#include "postprocess/process_starter.h"

namespace rastrum {

inline constexpr const char* kGfToPk = "gftopk";
inline constexpr const char* kPlToTf = "pltotf";

ToolCommand GfToPkCommand(const std::string& gfPath, const std::string& pkPath);
ToolCommand PlToTfmCommand(const std::string& plPath, const std::string& tfmPath);

}  // namespace rastrum
