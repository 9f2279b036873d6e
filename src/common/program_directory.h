#pragma once
// Where the running program lives: the fallback base directory of the TeX tools' output.
#include <string>

namespace rastrum {

// The directory part of the running executable's path, ending in "/"; empty when the system
// cannot tell (the working directory then stands in).
std::string ProgramDirectory();

}  // namespace rastrum
