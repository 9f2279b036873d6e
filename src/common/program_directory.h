#pragma once
// Where the running program lives. Not a place for output: it is a system or build folder.
#include <string>

namespace rastrum {

// The directory part of the running executable's path, ending in "/"; empty when the system
// cannot tell.
std::string ProgramDirectory();

}  // namespace rastrum
