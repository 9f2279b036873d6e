#pragma once
// A PL file compiled into a TFM file that must hold the whole font: pltotf run to its end, what
// it says read, and shown only when it fails.
#include <string>

#include "postprocess/process_starter.h"

namespace rastrum {

// Compiles `plPath` into `tfmPath` (pltotf); raises RastrumError when that fails, and when
// pltotf says it cleared or dropped part of the font (a ligature loop, an error in the file).
void CompilePlToTfm(const std::string& plPath, const std::string& tfmPath, ProcessStarter& starter);

}  // namespace rastrum
