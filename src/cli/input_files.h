#pragma once
// Inputs named on the command line that the command must be able to read before it writes
// anything: the settings file with --settings, the code table of --codetable.
#include <string>

namespace rastrum::cli {

// Raises RastrumError "Cannot read <what> <path>: <reason>" unless `path` is a regular file that
// can be opened for reading. A file that does not exist counts as readable when `mayBeMissing`.
void RequireReadable(const std::string& what, const std::string& path, bool mayBeMissing);

}  // namespace rastrum::cli
