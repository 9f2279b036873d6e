/*
 * Declares the install subcommand and runs it. The parser writes straight into the caller's
 * InstallOptions, checking ranges as it goes, and the same structure is later handed to the
 * installer. Running happens under RunGuarded, with progress and messages sharing the terminal.
 */
#include "cli/install_command.h"

#include <CLI/CLI.hpp>

#include "cli/batch_progress_line.h"
#include "cli/cli_options.h"
#include "cli/command_guard.h"
#include "common/limits.h"

namespace rastrum::cli {

CLI::App* AddInstallCommand(CLI::App& app, texmf::InstallOptions& options) {
    // The options below are bound by reference, so the InstallOptions object must live until
    // parsing is over. The app owns the returned subcommand.
    CLI::App* install = app.add_subcommand("install", "install a face into a TEXMF tree as TeX fonts (TFM, PK, font map)");
    install->add_option("FONT", options.font, "font file, or family name as fontconfig knows it")->required();
    install->add_option("--style", options.style, "style of the family (default: its regular style)");
    // The comma splits one argument into several values, and the range check applies to each:
    // 10,12 gives two sizes, while 10,1001 is refused.
    install->add_option("--size", options.sizes, "point sizes, 1..1000, separated by commas")
        ->required()
        ->delimiter(',')
        ->check(CLI::Range(1, 1000));
    install->add_option("--name", options.texName, "TeX font name: letters and digits (several sizes: NAME + size)")
        ->required();
    install->add_option("--texmf", options.texmf, "the TEXMF tree, such as ~/texmf")->required();
    install->add_option("--dpi", options.dpi, "device resolution (default 600)")->check(CLI::Range(kMinResolution, kMaxResolution));
    install->add_option("--mag", options.magnifications, "magnifications in thousandths, separated by commas (default 1000)")
        ->delimiter(',')
        ->check(CLI::Range(kMinMagnification, kMaxMagnification));
    install->add_option("--codetable", options.codeTable, "code table file (.ctf)")->check(CLI::ExistingFile);
    install->add_flag("--ligatures", options.ligatures, "add TeX's ligatures (--, ---, `` and '') to the kerning program");
    // No file check here, unlike --codetable, since the value may be a built-in encoding's name or
    // a file that kpsewhich has to find.
    install->add_option("--encoding", options.encoding, kEncodingHelp);
    install->add_option("--threads", options.threads, "conversions side by side (default 0: one per core; 1: one after another)")
        ->check(CLI::Range(0, 1024));
    return install;
}

int RunInstallCommand(const texmf::InstallOptions& options, Console& console) {
    return RunGuarded(console, [&] {
        BatchProgressLine line;
        // Built on the progress line, so it is declared after it and destroyed before it.
        MessagesAboveLine messages(console, line);
        return texmf::RunInstall(options, messages, line);
    });
}

}  // namespace rastrum::cli
