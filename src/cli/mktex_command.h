#pragma once
// The commands kpathsea runs through Rastrum's mktexpk and mktextfm wrappers:
//
//   rastrum-cli mktexpk [--dpi DPI] [--bdpi BDPI] [--mag MAG] [--mfmode MODE] [--destdir DIR] NAME
//   rastrum-cli mktextfm [--destdir DIR] NAME
//
// Their arguments are TeX's and pass to texmf/mktex.h as they are, before the option parser sees
// them (it would refuse TeX's options it does not know).
#include <optional>

#include "cli/console.h"

namespace rastrum::cli {

// The exit status of the command argv[1] names, or nothing when it names neither.
std::optional<int> RunMakeTexCommand(int argc, const char* const* argv, Console& console);

}  // namespace rastrum::cli
