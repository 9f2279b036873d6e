#pragma once
// The top of every command: whatever ends it, the user gets one clear line and exit status 1.
// Catching here also unwinds the stack, so the temporary files of an unfinished conversion are
// removed (an exception that escapes main may end the program without unwinding).
#include <functional>

#include "cli/console.h"

namespace rastrum::cli {

// Runs `command` and returns its exit status; an exception it raises is reported on `console`
// and gives 1: a RastrumError with its text and detail, a lack of memory as "Not enough memory",
// anything else with its own words.
int RunGuarded(Console& console, const std::function<int()>& command);

}  // namespace rastrum::cli
