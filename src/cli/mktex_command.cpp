/*
 * Answers requests to make a PK or TFM font, or passes them on to TeX's own program.
 * RunMakeTexCommand recognises the command through MakeTexCallOf and prints help if asked;
 * otherwise RunMakeTexPk or RunMakeTexTfm enters the shared RunMakeTex. That parses the arguments,
 * looks the name up in the font maps, and either makes the font and announces its path or hands
 * the untouched arguments over. Failures go to the MessageSink, apart from the path, because the
 * caller reads the path from the output.
 */
#include "cli/mktex_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "cli/cli_options.h"
#include "common/error.h"
#include "common/limits.h"
#include "texmf/mktex.h"

namespace rastrum::cli {

namespace {

namespace fs = std::filesystem;

// ">&3" gives 3. A bare ">&" or a character that is not a digit gives nothing, and
// ParseMakeTexArguments then leaves the request to TeX's own program.
std::optional<int> RedirectDescriptor(const std::string& text) {
    if (text.size() < 3 || text.compare(0, 2, ">&") != 0) return std::nullopt;
    int descriptor = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        // The size test comes before the multiplication: 1000 may still grow to 10009, a larger
        // value is refused, so a long row of digits cannot overflow the int.
        if (text[i] < '0' || text[i] > '9' || descriptor > 1000) return std::nullopt;
        descriptor = descriptor * 10 + (text[i] - '0');
    }
    return descriptor;
}

// Throws for a missing or unusable value; RunMakeTex turns the exception into a message and exit
// status 1.
int Dpi(const std::optional<std::string>& text) {
    if (!text) throw RastrumError("The resolution is missing (--dpi)");
    if (const std::optional<int> dpi = ParseDpi(*text)) return *dpi;
    throw RastrumError("The resolution " + *text + " is not a whole number of dots per inch (" +
                       std::to_string(kMinResolution) + " to " + std::to_string(kMaxResolution) + ")");
}

// With write(2) itself: dprintf leaves its buffer allocated when the descriptor refuses the text.
bool WriteAll(int descriptor, const std::string& text) {
    // write may take only part of the text, so each round goes on after the bytes already written.
    for (std::size_t written = 0; written < text.size();) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        // A count of 0 ends the loop too, since trying again might never make progress.
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Whether the path reached the caller: a driver that cannot read it has no font.
bool Announce(const fs::path& file, const MakeTexArguments& arguments, std::ostream& out) {
    // Descriptor 1 is standard output, so ">&1" takes the stream like a request without a
    // redirection and keeps its order with text buffered there. The flush below forces the write,
    // so that a failure shows in the stream's state before the exit status is chosen.
    if (arguments.redirect && *arguments.redirect != 1) return WriteAll(*arguments.redirect, file.string() + "\n");
    out << file.string() << '\n';
    out.flush();
    return static_cast<bool>(out);
}

// Hands the request to TeX's own program, unless it came back from there.
int HandOver(const std::string& program, const MakeTexArguments& parsed, const std::vector<std::string>& arguments,
             MessageSink& messages, std::ostream& out) {
    const char* mark = std::getenv(texmf::kHandedOverVariable);
    // The value is compared with the mark of this program and name, not merely tested for being
    // set: a request for another font, made while TeX's program runs, has a different mark to
    // match.
    if (mark && texmf::HandOverMark(program, parsed.name) == mark) {
        messages.Show({"The request for " + parsed.name + " came back to Rastrum's " + program +
                           " after it was handed to TeX's own: a program on PATH calls Rastrum's " + program +
                           " again; stopped",
                       program, MessageIcon::Stop});
        return 1;
    }
    // Both buffers are emptied first, or text held here could come out after the output of the
    // other program.
    out.flush();
    std::fflush(stdout);
    return texmf::HandOver(program, parsed.name, arguments, messages);
}

using Maker = fs::path (*)(const texmf::MapFont&, const MakeTexArguments&, const texmf::OnDemandSetup&, MessageSink&,
                           ProcessStarter&);

// Dpi is called only here, after the name was found in a font map. A request without --dpi for a
// font Rastrum does not list is therefore handed over instead of being refused.
fs::path MakePk(const texmf::MapFont& font, const MakeTexArguments& arguments, const texmf::OnDemandSetup& setup,
                MessageSink& messages, ProcessStarter&) {
    return texmf::MakePkOnDemand(font, Dpi(arguments.dpi), arguments.destdir, setup, messages);
}

// The resolution plays no part in a TFM font, so a --dpi among the arguments is accepted and
// ignored.
fs::path MakeTfm(const texmf::MapFont& font, const MakeTexArguments& arguments, const texmf::OnDemandSetup& setup,
                 MessageSink& messages, ProcessStarter& starter) {
    return texmf::MakeTfmOnDemand(font, arguments.destdir, setup, messages, starter);
}

// The common course of both commands; `make` is the step in which they differ. `arguments` stays
// as received, because a handover must repeat it exactly, while the suffix is cut from the parsed
// name alone.
int RunMakeTex(const std::string& program, Maker make, const std::string& suffix,
               const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out,
               ProcessStarter& starter) {
    MakeTexArguments parsed = ParseMakeTexArguments(arguments);
    // "dvsr12.tfm" becomes "dvsr12", the form looked up in the maps. A name that is nothing but
    // the suffix is left whole, so it never becomes empty.
    if (!suffix.empty() && parsed.name.size() > suffix.size() &&
        parsed.name.compare(parsed.name.size() - suffix.size(), suffix.size(), suffix) == 0)
        parsed.name.resize(parsed.name.size() - suffix.size());
    // Decided before kpsewhich is asked anything: a request Rastrum cannot read needs no search.
    if (parsed.forTexOnly) return HandOver(program, parsed, arguments, messages, out);
    fs::path made;
    try {
        texmf::Kpsewhich kpathsea(starter);
        const texmf::OnDemandSetup setup = texmf::AskKpathsea(kpathsea);
        const std::optional<texmf::MapFont> font = texmf::FindInFontMaps(setup.trees, parsed.name, messages);
        // A name in no map is no error here; the exit status is then that of the handover.
        if (!font) return HandOver(program, parsed, arguments, messages, out);
        made = make(*font, parsed, setup, messages, starter);
    } catch (const RastrumError& error) {
        messages.Show({error.what(), program, MessageIcon::Stop, error.Detail()});
        return 1;
    }
    if (Announce(made, parsed, out)) return 0;
    messages.Show({"Cannot write the path of " + made.string() + " for the caller", program, MessageIcon::Stop});
    return 1;
}

constexpr const char* kMakeTexPkHelp =
    "Usage: rastrum-cli mktexpk --dpi DPI [--bdpi BDPI] [--mag MAG] [--mfmode MODE]\n"
    "                           [--destdir DIR] NAME [>&FD]\n"
    "\n"
    "Makes the PK font NAME at DPI dots per inch when a Rastrum font map of a tree that\n"
    "kpathsea searches (TREE/fonts/map/rastrum/rastrum.map) lists NAME. Any other NAME, and an\n"
    "option Rastrum does not know (--version), go to TeX's own mktexpk with the same arguments.\n"
    "kpathsea runs this through the mktexpk of share/rastrum/mktex, which must come first in\n"
    "PATH (rastrum-cli doctor tells).\n"
    "\n"
    "The font goes into the tree of its map, or for a user who cannot write that tree into\n"
    "TEXMFVAR, else VARTEXFONTS; with --destdir into DIR (relative: from the map's tree). Its\n"
    "path is the last line on standard output (or on FD), every message goes to standard error,\n"
    "and the exit status is 0 only when the file is there. Nothing above 2000 pixels per em is\n"
    "made (RASTRUM_MKTEXPK_MAX_PPEM sets another cap). --bdpi, --mag and --mfmode are accepted\n"
    "and not needed: the font is made at DPI.\n"
    "\n"
    "Examples:\n"
    "  rastrum-cli mktexpk --dpi 1200 dvsr10\n"
    "  kpsewhich -mktex=pk -dpi=720 dvsr10.pk\n";

constexpr const char* kMakeTexTfmHelp =
    "Usage: rastrum-cli mktextfm [--destdir DIR] NAME[.tfm]\n"
    "\n"
    "Makes the TFM font NAME at its design size when a Rastrum font map of a tree that kpathsea\n"
    "searches (TREE/fonts/map/rastrum/rastrum.map) lists NAME. Any other NAME goes to TeX's own\n"
    "mktextfm with the same arguments. kpathsea runs this through the mktextfm of\n"
    "share/rastrum/mktex, which must come first in PATH (rastrum-cli doctor tells).\n"
    "\n"
    "The font goes into the tree of its map, or for a user who cannot write that tree into\n"
    "TEXMFVAR, else VARTEXFONTS; with --destdir into DIR. Its path is the last line on standard\n"
    "output, every message goes to standard error, and the exit status is 0 only when the file\n"
    "is there.\n"
    "\n"
    "Examples:\n"
    "  rastrum-cli mktextfm dvsr12\n"
    "  kpsewhich -mktex=tfm dvsr12.tfm\n";

// kpathsea never asks for help: an argument of --help or -help is the user's.
bool AsksForHelp(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(),
                       [](const std::string& argument) { return argument == "--help" || argument == "-help"; });
}

}  // namespace

// Never throws: whatever it cannot place sets forTexOnly, and the reading goes on. Options may
// stand before or after the name, with one dash or two, and with the value after "=" or as the
// next argument.
MakeTexArguments ParseMakeTexArguments(const std::vector<std::string>& arguments) {
    // Options that take a value. bdpi, mag and mfmode are listed although their values are dropped
    // below, because otherwise they would count as unknown and their values as names.
    static const std::vector<std::string> kValued = {"dpi", "bdpi", "mag", "mfmode", "destdir"};
    MakeTexArguments parsed;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as positional.
        if (argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        std::string key = argument.substr(argument.compare(0, 2, "--") == 0 ? 2 : 1);
        std::optional<std::string> value;
        // "--dpi=600" splits into the key "dpi" and the value "600"; only the first "=" divides,
        // so a folder name may contain another.
        if (const std::size_t equals = key.find('='); equals != std::string::npos) {
            value = key.substr(equals + 1);
            key.resize(equals);
        }
        if (std::find(kValued.begin(), kValued.end(), key) == kValued.end()) {
            parsed.forTexOnly = true;
            continue;
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                parsed.forTexOnly = true;
                continue;
            }
            // The next argument is taken whatever it looks like, even with a leading dash, and the
            // index moves past it so that it is not read again.
            value = arguments[++i];
        }
        // When an option is repeated, the last value holds.
        if (key == "dpi") parsed.dpi = value;
        if (key == "destdir") parsed.destdir = value;
    }
    // One name, or a name and a redirection, is all that is understood; in other cases the name
    // stays empty.
    if (positional.empty() || positional.size() > 2) parsed.forTexOnly = true;
    else parsed.name = positional[0];
    // In "dvsr10 >&3" the redirection arrives as an ordinary second argument, not carried out by a
    // shell, so it has to be read here.
    if (positional.size() == 2) {
        parsed.redirect = RedirectDescriptor(positional[1]);
        if (!parsed.redirect) parsed.forTexOnly = true;
    }
    return parsed;
}

int RunMakeTexPk(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out,
                 ProcessStarter& starter) {
    return RunMakeTex("mktexpk", &MakePk, "", arguments, messages, out, starter);
}

// ".tfm" is optional in the request, so it is removed before the lookup; mktexpk passes an empty
// suffix, which switches that step off.
int RunMakeTexTfm(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out,
                  ProcessStarter& starter) {
    return RunMakeTex("mktextfm", &MakeTfm, ".tfm", arguments, messages, out, starter);
}

std::optional<MakeTexCall> MakeTexCallOf(int argc, const char* const* argv) {
    // Run by kpathsea through share/rastrum/mktex/mktexpk, a link to this program, the command is
    // the name it was run by; else the first argument.
    const std::string calledAs = argc > 0 ? fs::path(argv[0]).filename().string() : std::string();
    // The program's own name wins over the first argument. Without such a name argv[1] must exist,
    // which the next line makes sure of before it is read.
    const bool byName = calledAs == "mktexpk" || calledAs == "mktextfm";
    if (!byName && argc < 2) return std::nullopt;
    const std::string command = byName ? calledAs : argv[1];
    if (command != "mktexpk" && command != "mktextfm") return std::nullopt;
    // Called through the link, the arguments begin at argv[1]; in "rastrum-cli mktexpk --dpi 600
    // dvsr10" they begin at argv[2].
    return MakeTexCall{command, std::vector<std::string>(argv + (byName ? 1 : 2), argv + argc)};
}

// Nothing returned means that main goes on to the option parser. Help is looked for before the
// arguments are parsed, since ParseMakeTexArguments would treat --help as unknown and send it to
// TeX's own program.
std::optional<int> RunMakeTexCommand(int argc, const char* const* argv, Console& console) {
    const std::optional<MakeTexCall> call = MakeTexCallOf(argc, argv);
    if (!call) return std::nullopt;
    const bool pk = call->command == "mktexpk";
    if (AsksForHelp(call->arguments)) {
        console.Output(pk ? kMakeTexPkHelp : kMakeTexTfmHelp);
        return 0;
    }
    PosixProcessStarter starter;
    return pk ? RunMakeTexPk(call->arguments, console, std::cout, starter)
              : RunMakeTexTfm(call->arguments, console, std::cout, starter);
}

}  // namespace rastrum::cli
