#include "cli/install_command.h"

#include <CLI/CLI.hpp>
#include <sstream>

#include "cli/batch_progress_line.h"
#include "cli/cli_options.h"
#include "cli/command_guard.h"
#include "common/limits.h"
#include "texmf/latex_family.h"

namespace rastrum::cli {

namespace {

// --encoding's encodings, separated by commas.
std::vector<std::string> LatexEncodings(const texmf::InstallOptions& options) {
    std::vector<std::string> encodings;
    std::istringstream list(options.encoding);
    for (std::string encoding; std::getline(list, encoding, ',');)
        if (!encoding.empty()) encodings.push_back(encoding);
    return encodings;
}

}  // namespace

CLI::App* AddInstallCommand(CLI::App& app, texmf::InstallOptions& options) {
    CLI::App* install = app.add_subcommand("install", "install a face into a TEXMF tree as TeX fonts (TFM, PK, font map)");
    install->add_option("FONT", options.font, "font file, or family name as fontconfig knows it")->required();
    CLI::Option* style = install->add_option("--style", options.style, "style of the family (default: its regular style)");
    CLI::Option* size = install->add_option("--size", options.sizes, "point sizes, 1..1000, separated by commas")
        ->delimiter(',')
        ->check(CLI::Range(1, 1000));
    CLI::Option* name = install->add_option("--name", options.texName, "TeX font name: letters and digits (several sizes: NAME + size)");
    install->add_option("--texmf", options.texmf, "the TEXMF tree, such as ~/texmf")->required();
    install->add_option("--dpi", options.dpi, "device resolution (default 600)")->check(CLI::Range(kMinResolution, kMaxResolution));
    install->add_option("--mag", options.magnifications, "magnifications in thousandths, separated by commas (default 1000)")
        ->delimiter(',')
        ->check(CLI::Range(kMinMagnification, kMaxMagnification));
    CLI::Option* codeTable =
        install->add_option("--codetable", options.codeTable, "code table file (.ctf)")->check(CLI::ExistingFile);
    install->add_flag("--ligatures", options.ligatures, "add TeX's ligatures (--, ---, `` and '') to the kerning program");
    AddShapeOptions(*install, options.shape);
    install->add_option("--encoding", options.encoding, kEncodingHelp);
    install->add_option("--threads", options.threads, "conversions side by side (default 0: one per core; 1: one after another)")
        ->check(CLI::Range(0, 1024));
    CLI::Option* latex = install->add_option(
        "--latex", options.latex, "every style of the family as this LaTeX family (letters and digits), one size (default 10)");
    latex->excludes(style)->excludes(name)->excludes(codeTable);
    install->add_flag("--replace", options.replace,
                      "install the LaTeX family although a package of its name exists or another family's name begins alike")
        ->needs(latex);
    install->callback([size, name, latex] {
        if (latex->count() > 0) return;
        if (size->count() == 0) throw CLI::RequiredError("--size");
        if (name->count() == 0) throw CLI::RequiredError("--name");
    });
    return install;
}

int RunInstallCommand(const texmf::InstallOptions& options, Console& console) {
    return RunGuarded(console, [&] {
        BatchProgressLine line;
        MessagesAboveLine messages(console, line);
        if (!options.latex.empty()) return texmf::RunInstallLatexFamily(options, LatexEncodings(options), messages, line);
        return texmf::RunInstall(options, messages, line);
    });
}

}  // namespace rastrum::cli
