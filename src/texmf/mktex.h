#pragma once
// Fonts made on demand: what kpathsea runs when a TeX program or a DVI driver asks for a TFM or
// PK file that is not there. The arguments are those of TeX's own mktexpk and mktextfm:
//
//   mktexpk [--dpi DPI] [--bdpi BDPI] [--mag MAG] [--mfmode MODE] [--destdir DIR] NAME [>&FD]
//   mktextfm [--destdir DIR] NAME[.tfm]
//
// A NAME listed in a Rastrum font map that kpathsea finds (kpsewhich -all rastrum.map) is made by
// Rastrum: the PK at exactly DPI, the TFM at the design size, into the tree that holds the map
// (or DIR: a relative DIR counts from that tree). Any other NAME is handed to TeX's own program
// of the same name, found on PATH past the folders of Rastrum's wrapper commands, with the same
// arguments; its output passes through. As TeX's tools expect, the path of the file made is the
// last line on standard output (or on FD), everything else goes to standard error, and the exit
// status is 0 only when the file is there.
#include <ostream>
#include <string>
#include <vector>

#include "common/messages.h"

namespace rastrum::texmf {

// Marks Rastrum's wrapper commands (data/mktex/), whose folders the hand-over to TeX's own
// programs skips, so that a wrapper never calls itself.
inline constexpr const char* kWrapperMark = "rastrum-mktex-wrapper";

// `arguments` are those after the command's name; the path goes to `out`.
int RunMakeTexPk(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out);
int RunMakeTexTfm(const std::vector<std::string>& arguments, MessageSink& messages, std::ostream& out);

// PATH less its folders whose `program` is one of Rastrum's wrapper commands.
std::string SearchPathWithoutWrappers(const std::string& path, const std::string& program);

}  // namespace rastrum::texmf
