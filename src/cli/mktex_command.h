#pragma once
// The commands kpathsea runs as Rastrum's mktexpk and mktextfm (links to rastrum-cli under those
// names, in share/rastrum/mktex/), with TeX's own arguments:
//
//   mktexpk [--dpi DPI] [--bdpi BDPI] [--mag MAG] [--mfmode MODE] [--destdir DIR] NAME [>&FD]
//   mktextfm [--destdir DIR] NAME[.tfm]
//
// or as `rastrum-cli mktexpk ...` and `rastrum-cli mktextfm ...`.
//
// They pass by the option parser (it would refuse TeX's options it does not know). A NAME of one
// of Rastrum's font maps is made by texmf/mktex.h; any other NAME, and any argument Rastrum does
// not know (--help, --version), goes to TeX's own program of the same name with the same
// arguments, its output passing through. As TeX's tools expect, the path of the file made is the
// last line on standard output (or on FD), everything else goes to standard error, and the exit
// status is 0 only when the file is there.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/console.h"
#include "common/messages.h"
#include "postprocess/process_starter.h"

namespace rastrum::cli {

struct MakeTexArguments {
    std::optional<std::string> dpi;
    std::optional<std::string> destdir;
    std::string name;
    std::optional<int> redirect;  // the file descriptor of ">&FD"
    bool forTexOnly = false;  // --help, --version or what Rastrum does not know: TeX's own program answers
};

MakeTexArguments ParseMakeTexArguments(const std::vector<std::string>& arguments);

// `arguments` are those after the command's name; the path goes to `out` (or FD); kpsewhich runs
// through `starter`.
int RunMakeTexPk(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out,
                 ProcessStarter& starter);
int RunMakeTexTfm(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out,
                  ProcessStarter& starter);

// mktexpk or mktextfm, as the program's name (argv[0]'s file name) or else argv[1] names it, with
// the arguments after that name. These pass by the option parser, which would refuse TeX's arguments.
struct MakeTexCall {
    std::string command;
    std::vector<std::string> arguments;
};
std::optional<MakeTexCall> MakeTexCallOf(int argc, const char* const* argv);

// The exit status of the command MakeTexCallOf finds, or nothing when it finds none.
std::optional<int> RunMakeTexCommand(int argc, const char* const* argv, Console& console);

}  // namespace rastrum::cli
