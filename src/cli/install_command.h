#pragma once
// The install command: a face into a TEXMF tree, so that TeX and the DVI drivers find its fonts.
//
//   rastrum-cli install FONT [--style S] --size PT[,PT...] --name TEXNAME --texmf DIR
//                            [--dpi N] [--mag M[,M...]] [--codetable FILE] [--no-ligatures] [--threads N]
#include "cli/cli_options.h"
#include "cli/console.h"
#include "texmf/install.h"

namespace rastrum::cli {

// Adds "install" and its options to `app`; parsing fills `options`. Returns the subcommand, whose
// parsed() tells whether it was asked for.
CLI::App* AddInstallCommand(CLI::App& app, texmf::InstallOptions& options, Verbosity& verbosity);

// Installs with messages on the console: by default a summary of what was made, with --verbose
// every file, with --quiet errors only; then whether TeX will run Rastrum's mktexpk and
// mktextfm. Exit status 0 installed, 1 not.
int RunInstallCommand(const texmf::InstallOptions& options, Verbosity verbosity, Console& console);

}  // namespace rastrum::cli
