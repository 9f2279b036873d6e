#pragma once
// The commands that show and clean a TEXMF tree: what Rastrum installed there, and taking it out.
//
//   rastrum-cli list --texmf DIR [--format text|tsv]
//   rastrum-cli uninstall NAME... --texmf DIR
//   rastrum-cli uninstall --latex FAMILY --texmf DIR
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console.h"
#include "texmf/uninstall.h"

namespace CLI {
class App;
}

namespace rastrum::cli {

struct ListOptions {
    std::string texmf;
    std::string format = "text";
};

CLI::App* AddListCommand(CLI::App& app, ListOptions& options);
CLI::App* AddUninstallCommand(CLI::App& app, texmf::UninstallRequest& request, Verbosity& verbosity);

// The listing as list prints it: for people, or a line per font and family, fields separated by
// tabs:
//   font  NAME  FACE  STYLE  SIZE  ENCODING  SHAPE  LIGATURES  CODETABLE  RESOLUTIONS  FAMILY
//   family  NAME  FACE  FONTS  FILES
// (lists separated by commas; an empty field for what does not apply).
std::string ListingText(const std::string& tree, const texmf::TreeListing& listing);
std::string ListingTsv(const texmf::TreeListing& listing);

// Exit status 0 listed or removed, 1 when an error ended the command. uninstall tells by default
// one line (fonts and files removed, where), with --verbose every file, with --quiet nothing.
int RunListCommand(const ListOptions& options, Console& console);
int RunUninstallCommand(const texmf::UninstallRequest& request, Verbosity verbosity, Console& console);

}  // namespace rastrum::cli
