#pragma once
// The base name the conversion makes of the name the user typed: the first 8 characters, less
// everything up to the last "/" among them. The command line says so when that changes the name.
#include <optional>
#include <string>

namespace rastrum::cli {

// The warning for a name that the base-name rule cuts or changes, e.g. for "/etc/passwd":
// 'the name "/etc/passwd" becomes "pas" (cut to 8 characters, the part up to the last "/" dropped)'.
// Nothing when the name stays as typed, or when nothing usable is left (the job refuses that).
std::optional<std::string> BaseNameNotice(const std::string& typed);

}  // namespace rastrum::cli
