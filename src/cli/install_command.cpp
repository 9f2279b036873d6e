/*
 * Defines the install subcommand and runs it. Parsing fills the caller's InstallOptions, and a
 * callback then checks the rules that depend on several options together. The run checks the
 * font's name, sends progress and messages through sinks that share one terminal line, installs
 * either single fonts or a LaTeX family, and tells what was written. The sinks wrap one another by
 * reference, so each must be declared after the one it passes messages to.
 */
#include "cli/install_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/batch_progress_line.h"
#include "cli/cli_options.h"
#include "cli/command_guard.h"
#include "cli/font_suggestions.h"
#include "cli/tex_setup.h"
#include "common/clock.h"
#include "common/limits.h"
#include "encoding/encoding.h"
#include "encoding/encoding_reader.h"
#include "raster/font_catalog.h"
#include "texmf/font_maker.h"
#include "texmf/latex_family.h"

namespace rastrum::cli {

namespace {

// --encoding's encodings, separated by commas.
std::vector<std::string> LatexEncodings(const texmf::InstallOptions& options) {
    // Empty parts are skipped: "T1,,TS1" gives T1 and TS1, and an empty option gives an empty
    // list.
    std::vector<std::string> encodings;
    std::istringstream list(options.encoding);
    for (std::string encoding; std::getline(list, encoding, ',');)
        if (!encoding.empty()) encodings.push_back(encoding);
    return encodings;
}

// Passes on the errors alone (--quiet).
class ErrorsOnly final : public MessageSink {
public:
    explicit ErrorsOnly(MessageSink& messages) : messages_(messages) {}
    void Show(const Message& message) override {
        // Warnings and information are dropped here, the closing summary among them.
        if (message.icon == MessageIcon::Stop) messages_.Show(message);
    }

private:
    MessageSink& messages_;
};

// A family's warnings are the family's: told once, whichever of its fonts met them first.
class FamilyMessages final : public MessageSink {
public:
    FamilyMessages(MessageSink& messages, const std::string& family)
        : shownOnce_(messages), family_("LaTeX family " + family) {}
    void Show(const Message& message) override {
        Message told = message;
        // With the font's own subject replaced by the family's, the same warning from two fonts
        // becomes the same message, which shownOnce_ can then recognise as a repeat. A message
        // without a subject stays without one.
        if (!told.subject.empty()) told.subject = family_;
        shownOnce_.Show(told);
    }

private:
    MessagesShownOnce shownOnce_;
    std::string family_;
};

// A family's fonts are installed one after another, each a batch of its own: one line counts the
// conversions of the whole family.
class FamilyProgress final : public texmf::BatchProgress {
public:
    FamilyProgress(BatchProgressLine& line, int total) : line_(line), total_(total) {}
    void Advance(int done, int batch) override {
        batch_ = batch;
        // With a total of 8 and a first batch of 4 finished, 2 done in the second shows 6 of 8.
        // The total is worked out beforehand, so min keeps the count from running past it.
        line_.Advance(std::min(before_ + done, total_), total_);
    }
    void Finish() override {
        // Ends one font's batch, not the terminal line, which RunInstallCommand finishes after the
        // whole family. Clearing batch_ keeps a second Finish, or a batch that never advanced,
        // from being added again.
        before_ += batch_;
        batch_ = 0;
    }

private:
    BatchProgressLine& line_;
    int total_;
    int before_ = 0;
    int batch_ = 0;
};

// The total for FamilyProgress, taken from the plan before anything is installed: 4 planned fonts
// in 2 encodings at 3 magnifications make 24 conversions.
int FamilyConversions(const texmf::InstallOptions& options, const FontCatalog& catalog) {
    const std::vector<FamilyFace> faces = catalog.ListFamilyFaces(options.font);
    if (faces.empty()) return 0;  // the install says why
    const texmf::LatexFamilyPlan plan = texmf::PlanLatexFamily(options.font, faces);
    return static_cast<int>(plan.fonts.size() * LatexEncodings(options).size() * options.magnifications.size());
}

std::vector<std::string> InstallAsAsked(const texmf::InstallOptions& options, MessageSink& messages,
                                        BatchProgressLine& line) {
    PosixProcessStarter starter;
    // Without --latex there is a single batch, so the terminal line takes the progress itself; a
    // family needs the two adapters below to look like one job.
    if (options.latex.empty()) return texmf::Install(options, messages, starter, line, SystemClock());
    FamilyProgress progress(line, FamilyConversions(options, FontCatalog()));
    FamilyMessages familyMessages(messages, options.latex);
    return texmf::InstallLatexFamily(options, LatexEncodings(options), familyMessages, starter, progress);
}

// Every file with --verbose; by default one line: the fonts made, the files written, where.
void TellWritten(const std::vector<std::string>& written, const texmf::InstallOptions& options, Verbosity verbosity,
                 MessageSink& messages) {
    if (verbosity == Verbosity::Verbose) {
        for (const std::string& file : written) messages.Show({"Wrote " + file, "Rastrum", MessageIcon::Information});
        return;
    }
    // Fonts are counted by their .tfm files, so the other files written raise the file count
    // alone.
    const auto fonts = std::count_if(written.begin(), written.end(),
                                     [](const std::string& file) { return std::filesystem::path(file).extension() == ".tfm"; });
    std::string what = std::to_string(fonts) + (fonts == 1 ? " font" : " fonts");
    if (!options.latex.empty()) what += " of the LaTeX family " + options.latex;
    // The path is made absolute and its "." and ".." parts are removed as text, without following
    // symbolic links.
    messages.Show({"Installed " + what + ", " + std::to_string(written.size()) + " files written in " +
                       std::filesystem::absolute(options.texmf).lexically_normal().string() + " (--verbose names them)",
                   "Rastrum", MessageIcon::Information});
}

// An encoding left out means ANSI, as does its name spelled out.
bool IsAnsi(const std::string& encoding) { return encoding.empty() || encoding == kAnsiEncodingName; }

}  // namespace

// `options` and `verbosity` must outlive the parse: the option definitions and the callback keep
// references to them and fill or read them when argv is parsed.
CLI::App* AddInstallCommand(CLI::App& app, texmf::InstallOptions& options, Verbosity& verbosity) {
    CLI::App* install = app.add_subcommand("install", "install a face into a TEXMF tree as TeX fonts (TFM, PK, font map)");
    FontRules(install->add_option("FONT", options.font));
    CLI::Option* style = StyleRules(install->add_option("--style", options.style));
    CLI::Option* size = install->add_option("--size", options.sizes, "point sizes, 1..1000, by commas (--latex: default 10)")
        ->type_name("PT[,PT...]")
        ->delimiter(',')
        ->check(WholeNumberIn(kInstallSmallestSize, kInstallLargestSize));
    CLI::Option* name =
        install->add_option("--name", options.texName, "TeX font name, letters and digits (several sizes: NAME + size)")
            ->type_name("TEXNAME");
    TreeRules(install->add_option("--texmf", options.texmf))->required();
    install->add_option("--dpi", options.dpi, "device resolution (default 600)")->type_name("N")->check(ResolutionIn(true));
    install->add_option("--mag", options.magnifications, "magnifications in thousandths, by commas (default 1000)")
        ->type_name("M[,M...]")
        ->delimiter(',')
        ->check(WholeNumberIn(kMinMagnification, kMaxMagnification));
    CLI::Option* codeTable = CodeTableRules(install->add_option("--codetable", options.codeTable));
    // The "!" makes --no-ligatures store false in the same field, and either spelling raises the
    // flag's count, which the callback uses to tell a choice from the default.
    CLI::Option* ligatures = install->add_flag("--ligatures,!--no-ligatures", options.ligatures,
                                               "TeX's ligatures -- --- `` '' (default; --no-ligatures: kerns only)");
    AddShapeOptions(*install, options.shape);
    CLI::Option* encoding = EncodingRules(install->add_option("--encoding", options.encoding), true);
    ThreadsRules(install->add_option("--threads", options.threads), "conversions side by side");
    CLI::Option* latex = install->add_option(
        "--latex", options.latex, "every style of the family as this LaTeX family (letters and digits)")
        ->type_name("NAME");
    AddVerbosityOptions(*install, verbosity);
    // A family takes its styles from its faces and its names from --latex, so the options for a
    // single style or name are bad usage beside it, as is a code table. --size stays allowed.
    latex->excludes(style)->excludes(name)->excludes(codeTable);
    install->add_flag("--replace", options.replace,
                      "replace another face's fonts or family; take a name that meets another's");
    // TeX users expect the dashes and quotes of a text font; a named encoding has its own program.
    options.ligatures = true;
    // Runs once the subcommand is parsed, when the counts are known. The Option pointers are
    // captured by value because the locals are gone by then; the App owns the options they point
    // to.
    install->callback([&options, size, name, latex, encoding, ligatures] {
        // --encoding T1 alone turns ligatures off, and no encoding keeps them on; --encoding T1
        // --ligatures keeps the user's choice.
        if (ligatures->count() == 0) options.ligatures = IsAnsi(options.encoding);
        if (latex->count() > 0) {
            if (encoding->count() == 0) throw UsageFault("A LaTeX family needs an encoding (--encoding T1, for example)");
            for (const std::string& one : LatexEncodings(options))
                if (!EncodingFileOfShortName(one))
                    throw CLI::ValidationError("--encoding",
                                               "a LaTeX family takes T1, OT1, LY1, TS1 or T2A, got '" + one + "'");
            return;
        }
        // Asked for here rather than with required(), which would demand both options with --latex
        // too.
        if (size->count() == 0) throw CLI::RequiredError("--size");
        if (name->count() == 0) throw CLI::RequiredError("--name");
    });
    AddExamples(*install,
                "  rastrum-cli install \"DejaVu Serif\" --size 10 --name dvsr10 --texmf ~/texmf\n"
                "  rastrum-cli install \"DejaVu Sans\" --size 8,10,12 --name dvss --mag 1000,1200 --texmf ~/texmf\n"
                "  rastrum-cli install \"DejaVu Serif\" --latex dvserif --encoding T1 --texmf ~/texmf\n");
    return install;
}

int RunInstallCommand(const texmf::InstallOptions& options, Verbosity verbosity, Console& console) {
    return RunGuarded(console, [&] {
        // A wrong name ends the command here, with suggestions, before any progress line exists. A
        // font file has no family to look up, and with --latex the style is empty because the
        // whole family is installed.
        if (!NamesFontFile(options.font))
            CheckFamilyAndStyle(FontCatalog(), options.font, options.latex.empty() ? options.style : std::string());
        // Progress is drawn only on a terminal, so that a redirected standard error gets no
        // redrawn line.
        BatchProgressLine line(stderr, verbosity != Verbosity::Quiet && ::isatty(STDERR_FILENO) == 1);
        MessagesAboveLine aboveLine(console, line);
        ErrorsOnly errorsOnly(aboveLine);
        // The cast gives both branches the type MessageSink&; the two sink classes are unrelated
        // and have no common type of their own.
        MessageSink& messages = verbosity == Verbosity::Quiet ? static_cast<MessageSink&>(errorsOnly) : aboveLine;
        std::vector<std::string> written;
        try {
            written = InstallAsAsked(options, messages, line);
        } catch (...) {
            // RunGuarded reports the exception straight to the console, not through aboveLine, so
            // the progress line has to be ended first. Rethrowing leaves the message and exit
            // status 1 to it.
            line.Finish();
            throw;
        }
        line.Finish();
        TellWritten(written, options, verbosity, messages);
        TellMakeTexSetup(messages);
        return 0;
    });
}

}  // namespace rastrum::cli
