#pragma once
#include "cli/console.h"

namespace rastrum::cli {

// Lists the TrueType faces, one a line: family, style, file, separated by tabs.
int RunFonts(Console& console);

}  // namespace rastrum::cli
