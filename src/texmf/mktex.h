#pragma once
// Fonts made on demand: what kpathsea runs when a TeX program or a DVI driver asks for a TFM or
// PK file that is not there (the command line parses TeX's arguments of mktexpk and mktextfm).
//
// A font listed in a Rastrum font map of a tree kpathsea searches (TREE/fonts/map/rastrum/
// rastrum.map, the trees asked of kpathsea once) is made by Rastrum: the PK at exactly the
// resolution asked for, the TFM at the design size, into the tree that holds the map; when that
// tree cannot be written (a shared tree, a read-only one), into TEXMFVAR or else VARTEXFONTS, as
// TeX's own mktexpk does, where kpathsea finds it for the user who asked. A tree with an ls-R file
// gets the new file added to it, as mktexupd adds it. Any other font is handed to TeX's own
// program of the same name.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "postprocess/process_starter.h"
#include "texmf/font_map.h"
#include "texmf/kpathsea.h"

namespace rastrum::texmf {

// Marks Rastrum's mktexpk and mktextfm, whose folders the hand-over to TeX's own programs skips:
// rastrum-cli holds it near its start (an ELF note, cli/main.cpp), and share/rastrum/mktex/
// links to rastrum-cli under those two names; the wrapper scripts of earlier versions hold it in
// their text. Looked for in a file's first kWrapperHead bytes.
inline constexpr const char* kWrapperMark = "rastrum-mktex-wrapper";
inline constexpr std::size_t kWrapperHead = 4096;
// Set in the environment of TeX's own program to "PROGRAM NAME" when a font is handed to it, so
// that a request that comes back to Rastrum (a wrapper of the user's own that calls Rastrum's
// mktexpk ahead of it on PATH) is refused instead of handed over again and again.
inline constexpr const char* kHandedOverVariable = "RASTRUM_MKTEX_HANDED_OVER";

// The largest font mktexpk makes, in pixels per em (design size x resolution / 72.27), unless
// the kpathsea variable kMaxPixelsPerEmVariable (environment or texmf.cnf) says otherwise: a page
// that asks for huge sizes would otherwise keep its driver busy for seconds and fill the tree.
inline constexpr int kDefaultMaxPixelsPerEm = 2000;
inline constexpr const char* kMaxPixelsPerEmVariable = "RASTRUM_MKTEXPK_MAX_PPEM";

// What kpathsea says for one request, asked in one kpsewhich run.
struct OnDemandSetup {
    std::vector<std::filesystem::path> trees;  // TEXMF, in kpathsea's order
    std::filesystem::path texmfVar;  // TEXMFVAR; empty when not set
    std::filesystem::path varTexFonts;  // VARTEXFONTS; empty when not set
    int maxPixelsPerEm = kDefaultMaxPixelsPerEm;
};

// Asks `kpathsea` in one run with no file database; raises RastrumError when kpsewhich cannot be
// run or the cap is not a whole number of at least 1.
OnDemandSetup AskKpathsea(Kpathsea& kpathsea);

// A font of a font map, and the tree that holds that map.
struct MapFont {
    FontMapEntry entry;
    std::filesystem::path tree;
};

// The first map of `trees` that lists `name`, each tree's unfinished install undone first (a
// tree whose journal is refused is passed by with a warning). A map that cannot be read is
// passed by with a warning through `messages`; raises RastrumError when the line of `name` is not
// usable.
std::optional<MapFont> FindInFontMaps(const std::vector<std::filesystem::path>& trees, const std::string& name,
                                      MessageSink& messages);

// Makes the PK file of `font` at `dpi`: into `folder` as NAME.DPIpk when one is given (relative:
// from the font's tree), else where kpathsea finds it (see above). Returns its path; a file that
// is there already is left as it is. Raises RastrumError when the font cannot be made or is
// larger than `setup.maxPixelsPerEm`.
std::filesystem::path MakePkOnDemand(const MapFont& font, int dpi, const std::optional<std::string>& folder,
                                     const OnDemandSetup& setup, MessageSink& messages);
// The same for the TFM file, NAME.tfm, compiled by pltotf through `starter`; no cap.
std::filesystem::path MakeTfmOnDemand(const MapFont& font, const std::optional<std::string>& folder,
                                      const OnDemandSetup& setup, MessageSink& messages, ProcessStarter& starter);

// The value of kHandedOverVariable for `program` asked for `name`.
std::string HandOverMark(const std::string& program, const std::string& name);

// Runs TeX's own `program` with `arguments` on PATH less the folders of Rastrum's wrappers, its
// output passing through, `name` marked as handed over; returns its exit status (1 when it could
// not be started, which `messages` is told).
int HandOver(const std::string& program, const std::string& name, const std::vector<std::string>& arguments,
             MessageSink& messages);

// Whether `file`, through any link, is Rastrum's mktexpk or mktextfm: its head holds kWrapperMark.
bool IsRastrumWrapper(const std::filesystem::path& file);

// PATH less its folders whose `program` is one of Rastrum's wrapper commands.
std::string SearchPathWithoutWrappers(const std::string& path, const std::string& program);

}  // namespace rastrum::texmf
