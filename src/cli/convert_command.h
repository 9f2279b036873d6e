#pragma once
#include "cli/cli_options.h"
#include "cli/console.h"

namespace rastrum::cli {

// Converts as the window's Convert command would; waits for the TeX tools it started.
// Exit status: 0 finished, 1 an error ended it or a tool failed.
int RunConvert(const ConvertOptions& options, Console& console);

}  // namespace rastrum::cli
