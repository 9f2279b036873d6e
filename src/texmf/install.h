#pragma once
// Installing a face into a TEXMF tree: for each size its TFM file, for each magnification at the
// device resolution its PK file, where kpathsea looks for them (texmf_paths.h), and a line in the
// tree's font map, from which mktexpk and mktextfm make any other resolution on demand.
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/messages.h"
#include "postprocess/process_starter.h"
#include "texmf/conversion_batch.h"

namespace rastrum::texmf {

struct InstallOptions {
    std::string font;  // a family as fontconfig names it, or a font file
    std::string style;  // empty: the regular face (of a file: its first face)
    std::vector<int> sizes;  // points
    std::string texName;  // with several sizes each font is named texName + size
    std::string texmf;  // the tree
    int dpi = 600;
    std::vector<int> magnifications = {1000};
    std::string codeTable;  // empty: none
    bool ligatures = false;
    std::string encoding;  // empty: ansi
    int threads = 0;  // conversions made side by side; 0: one per core, 1: one after another
};

// Installs as `options` ask; returns the files written. Raises RastrumError before anything is
// written when a name, the face, the code table or the tree is unusable, or when a font of that
// name exists that Rastrum did not make. The conversions (each size at each magnification) run
// side by side on `options.threads` threads; the files go under their real names only when all
// are made, so that a failed conversion leaves the tree as it was. `starter` and `clock` are used
// from those threads at once; `messages` and `progress` only from the caller's thread, the
// messages in the order of the conversions, each text once. Runs mktexlsr on the tree when it
// holds an ls-R file.
std::vector<std::string> Install(const InstallOptions& options, MessageSink& messages, ProcessStarter& starter,
                                 BatchProgress& progress, const Clock& clock);
std::vector<std::string> Install(const InstallOptions& options, MessageSink& messages, ProcessStarter& starter);

// The command: installs, tells the user each file written; an error is shown through `messages`.
// Exit status 0 when installed, 1 when an error ended it.
int RunInstall(const InstallOptions& options, MessageSink& messages, BatchProgress& progress);
int RunInstall(const InstallOptions& options, MessageSink& messages);

}  // namespace rastrum::texmf
