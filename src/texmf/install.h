#pragma once
// Installing a face into a TEXMF tree: for each size its TFM file, for each magnification at the
// device resolution its PK file, where kpathsea looks for them (texmf_paths.h), and a line in the
// tree's font map, from which mktexpk and mktextfm make any other resolution on demand.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/messages.h"
#include "job/font_request.h"
#include "postprocess/process_starter.h"
#include "texmf/conversion_batch.h"
#include "texmf/font_map.h"
#include "texmf/kpathsea.h"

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
    GlyphShape shape;  // the glyphs reshaped: slanted, extended, small capitals
    std::string latex;  // not empty: every style of the family as this LaTeX family (latex_family.h)
    std::string encoding;  // empty: ansi
    int threads = 0;  // conversions made side by side; 0: one per core, 1: one after another
    // A font or LaTeX family goes in although its name is another face's, or meets another
    // package's or family's.
    bool replace = false;
};

// A file that goes into the tree in the same change as the fonts: `text`, or a symbolic link to
// `linkTo`.
struct TreeFile {
    std::filesystem::path target;
    std::string text;
    std::filesystem::path linkTo;
};

// A font of an install as planned: its map line and its face, the file found and the encoding
// read.
struct PlannedFont {
    const FontMapEntry* entry;
    const SelectedFont* font;
};

// What goes into the tree with the fonts, and what goes out of it: fonts of Rastrum's (their map
// lines and files) and other files of Rastrum's, such as those of a LaTeX family replaced.
struct ChangesBeside {
    std::vector<TreeFile> files;
    std::vector<std::string> fontsGone;
    std::vector<std::filesystem::path> filesGone;
};

// The changes that go with the fonts, from the fonts planned; called under the tree's lock, before
// any font is made. Raises RastrumError to end the install with nothing written.
using FilesBeside = std::function<ChangesBeside(const std::vector<PlannedFont>&)>;

// Installs as `options` ask; returns the files written. Raises RastrumError before anything is
// written when a name, the face, the code table or the tree is unusable, when a font of that
// name exists that Rastrum did not make, or, unless `options.replace`, one Rastrum made of
// another face. The conversions (each size at each magnification) run
// side by side on `options.threads` threads; the files go under their real names only when all
// are made, so that a failed conversion leaves the tree as it was. `starter` and `clock` are used
// from those threads at once; `messages` and `progress` only from the caller's thread, the
// messages in the order of the conversions, each text once. Runs mktexlsr on the tree when it
// holds an ls-R file.
std::vector<std::string> Install(const InstallOptions& options, MessageSink& messages, ProcessStarter& starter,
                                 BatchProgress& progress, const Clock& clock);
std::vector<std::string> Install(const InstallOptions& options, MessageSink& messages, ProcessStarter& starter);

// Installs the fonts of several installs into one tree (each of `fonts` names the same tree) as
// one change of it, with the files `beside` gives: all go in, or none. Each font also gets the
// file through which dvips names a bitmap font's glyphs (texmf_paths.h: DvipsEncodingPath).
std::vector<std::string> InstallFonts(const std::vector<InstallOptions>& fonts, const FilesBeside& beside,
                                      MessageSink& messages, ProcessStarter& starter, BatchProgress& progress,
                                      const Clock& clock);

// kpathsea's search path for TFM files, asked with no file database; nothing when kpathsea cannot
// be asked.
std::optional<std::vector<SearchPathElement>> TfmSearchPath(Kpathsea& kpathsea);

// One warning when TeX will not find fonts installed in `tree`, which `tfmPath` does not search or
// searches only through an ls-R file the tree lacks, with the command that mends it; nothing
// when there is no path to tell by.
void TellWhereKpathseaLooks(const std::filesystem::path& tree, const std::optional<std::vector<SearchPathElement>>& tfmPath,
                            MessageSink& messages);

// Runs mktexlsr on the tree when it holds an ls-R file; tells the user when that fails.
void UpdateFileDatabase(const std::filesystem::path& tree, ProcessStarter& starter, MessageSink& messages);

// Runs `install`, tells the user each file it wrote; an error is shown through `messages`. Exit
// status 0 when it finished, 1 when an error ended it.
int TellInstalled(const std::function<std::vector<std::string>()>& install, MessageSink& messages);

// The command: installs, tells the user each file written; an error is shown through `messages`.
// Exit status 0 when installed, 1 when an error ended it.
int RunInstall(const InstallOptions& options, MessageSink& messages, BatchProgress& progress);
int RunInstall(const InstallOptions& options, MessageSink& messages);

}  // namespace rastrum::texmf
