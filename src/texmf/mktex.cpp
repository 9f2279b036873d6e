#include "texmf/mktex.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/error.h"
#include "common/file_copy.h"
#include "common/small_file.h"
#include "engine/job_steps.h"
#include "texmf/font_maker.h"
#include "texmf/tex_name.h"
#include "texmf/texmf_paths.h"
#include "texmf/tree_changes.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileDatabaseMagic = "% ls-R -- filename database for kpathsea; do not change this line.";

int MaxPixelsPerEm(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        throw RastrumError(std::string(kMaxPixelsPerEmVariable) + "=" + text + " is not a whole number of pixels per em");
    return value;
}

void CheckPixelsPerEm(const MapFont& font, int dpi, int cap) {
    const double pixels = PixelsPerEm(font.entry.pointSize, dpi);
    if (pixels <= cap) return;
    throw RastrumError("The TeX font " + font.entry.texName + " at " + std::to_string(dpi) + " dpi would be " +
                       std::to_string(static_cast<long>(std::lround(pixels))) + " pixels per em, more than the " +
                       std::to_string(cap) + " that mktexpk makes (" + kMaxPixelsPerEmVariable + ")");
}

// Whether this user can make `folder`: the nearest folder of its path that exists is writable.
bool CanMake(const fs::path& folder) {
    fs::path at = folder;
    std::error_code error;
    while (!fs::exists(at, error)) {
        if (at.empty() || at == at.parent_path()) return false;
        at = at.parent_path();
    }
    return fs::is_directory(at, error) && ::access(at.c_str(), W_OK | X_OK) == 0;
}

// Where a file made on demand goes: in `tree` (its path there `inTree`) when this user can write
// it, else at the same place in TEXMFVAR, else in VARTEXFONTS (`inVarFonts`: its path there).
struct Placement {
    fs::path file;
    fs::path tree;  // the tree whose ls-R lists it
};

template <typename InTree, typename InVarFonts>
Placement PlaceFor(const MapFont& font, const OnDemandSetup& setup, InTree inTree, InVarFonts inVarFonts) {
    std::vector<Placement> choices{{inTree(font.tree), font.tree}};
    if (!setup.texmfVar.empty()) choices.push_back({inTree(setup.texmfVar), setup.texmfVar});
    if (!setup.varTexFonts.empty()) choices.push_back({inVarFonts(setup.varTexFonts), setup.varTexFonts});
    for (const Placement& choice : choices) {
        std::error_code ignored;
        if (fs::exists(choice.file, ignored) || CanMake(choice.file.parent_path())) return choice;
    }
    std::string tried;
    for (const Placement& choice : choices) tried += (tried.empty() ? "" : ", ") + choice.file.parent_path().string();
    throw RastrumError("Cannot write the font " + font.entry.texName + " where kpathsea finds it: none of " + tried +
                       " can be written");
}

fs::path DestinationFolder(const std::string& destdir, const fs::path& tree) {
    const fs::path folder(destdir);
    return folder.is_absolute() ? folder : tree / folder;
}

bool StartsWithMagic(const fs::path& database) {
    std::ifstream in(database, std::ios::binary);
    std::string first;
    std::getline(in, first);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return first == kFileDatabaseMagic;
}

// As mktexupd: "./FOLDER:" and the file's name at the end of the tree's ls-R, when it has one.
void AddToFileDatabase(const fs::path& tree, const fs::path& file, MessageSink& messages) {
    const fs::path database = tree / "ls-R";
    std::error_code ignored;
    if (!fs::is_regular_file(database, ignored) || !StartsWithMagic(database)) return;
    const fs::path folder = file.parent_path().lexically_relative(tree);
    if (folder.empty() || *folder.begin() == "..") return;
    // After a blank line, as mktexlsr separates folders: also an ls-R whose last line has no end.
    const std::string lines = "\n./" + folder.string() + ":\n" + file.filename().string() + "\n";
    const int descriptor = ::open(database.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    const bool added = descriptor >= 0 && ::write(descriptor, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
    const int cause = errno;
    if (descriptor >= 0) ::close(descriptor);
    if (!added)
        messages.Show({"Cannot add " + file.string() + " to " + database.string() + "; kpathsea may not find it until mktexlsr runs",
                       kWarningTitle, MessageIcon::Warning, std::strerror(cause)});
}

// Makes the file at `placement` unless it is there already (another driver may just have made
// it), taking turns with installs into the map's tree: converts, and only then makes its folder
// and puts it there, while the map still holds the font's line (PutMadeFile).
template <typename Make>
fs::path MakeUnlessPresent(const Placement& placement, const MapFont& font, int dpi, MessageSink& messages, Make make) {
    FontMaker maker(messages, font.tree);
    const bool put = PutMadeFile(font.tree, font.entry, placement.file, [&](const FontMapEntry& entry) {
        const std::unique_ptr<ConvertedFont> converted = maker.ConvertAtDpi(entry, dpi);
        if (converted->MagnifiedDpi() != dpi)
            throw RastrumError("The font came out at " + std::to_string(converted->MagnifiedDpi()) + " dpi, not " +
                               std::to_string(dpi));
        return MadeFile{make(*converted)};
    });
    if (put) AddToFileDatabase(placement.tree, placement.file, messages);
    return placement.file;
}

// An install killed in `tree` is undone before its map is searched: a map moved aside is back.
// Returns false, having told the user, when the tree's journal is refused: nothing of that tree
// is used or changed. A tree without a journal is only looked at.
bool RecoverBeforeSearch(const fs::path& tree, MessageSink& messages) {
    if (!HasJournal(tree)) return true;
    try {
        const TreeLock lock(tree);
        RecoverUnfinishedInstall(tree);
    } catch (const RastrumError& error) {
        if (error.Kind() != ErrorKind::UnsafeTree) return true;  // another user's tree: theirs to recover
        messages.Show({error.what(), kWarningTitle, MessageIcon::Warning, "the tree " + tree.string() + " is passed by"});
        return false;
    }
    return true;
}

std::vector<std::uint8_t> FileBytes(const fs::path& file) {
    const std::string content = FileContent(file);
    return {content.begin(), content.end()};
}

}  // namespace

OnDemandSetup AskKpathsea(Kpathsea& kpathsea) {
    const KpathseaAnswers answers = kpathsea.Ask({{"TEXMFVAR", "VARTEXFONTS", kMaxPixelsPerEmVariable}, true, {}});
    OnDemandSetup setup;
    for (const SearchPathElement& tree : answers.trees)
        if (tree.folder != ".") setup.trees.push_back(tree.folder);
    const auto value = [&](const std::string& name) {
        const auto found = answers.variables.find(name);
        return found == answers.variables.end() ? std::string() : found->second;
    };
    setup.texmfVar = value("TEXMFVAR");
    setup.varTexFonts = value("VARTEXFONTS");
    if (const std::string cap = value(kMaxPixelsPerEmVariable); !cap.empty()) setup.maxPixelsPerEm = MaxPixelsPerEm(cap);
    return setup;
}

std::optional<MapFont> FindInFontMaps(const std::vector<fs::path>& trees, const std::string& name, MessageSink& messages) {
    for (const fs::path& tree : trees) {
        if (!RecoverBeforeSearch(tree, messages)) continue;
        const fs::path path = FontMapPath(tree);
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(path, ignored))) continue;
        std::optional<FontMap> map;
        try {
            map = FontMap::Read(path);
        } catch (const RastrumError& error) {
            messages.Show({error.what(), kWarningTitle, MessageIcon::Warning, "the map is passed by"});
            continue;
        }
        if (std::optional<FontMapEntry> entry = map->Find(name)) return MapFont{*entry, tree};
    }
    return std::nullopt;
}

fs::path MakePkOnDemand(const MapFont& font, int dpi, const std::optional<std::string>& folder,
                        const OnDemandSetup& setup, MessageSink& messages) {
    CheckTexName(font.entry.texName);
    CheckPixelsPerEm(font, dpi, setup.maxPixelsPerEm);
    const std::string& name = font.entry.texName;
    // In a folder of its own choice the file is named as TeX's own mktexpk names it there,
    // NAME.DPIpk, so that the resolutions asked for one after another do not share a file.
    const Placement placement =
        folder ? Placement{DestinationFolder(*folder, font.tree) / (name + "." + std::to_string(dpi) + "pk"), font.tree}
               : PlaceFor(font, setup, [&](const fs::path& tree) { return PkPath(tree, name, dpi); },
                          [&](const fs::path& fonts) { return PkPathInFonts(fonts, name, dpi); });
    return MakeUnlessPresent(placement, font, dpi, messages, [](const ConvertedFont& converted) { return converted.PackedPk(); });
}

fs::path MakeTfmOnDemand(const MapFont& font, const std::optional<std::string>& folder, const OnDemandSetup& setup,
                         MessageSink& messages, ProcessStarter& starter) {
    CheckTexName(font.entry.texName);
    const std::string& name = font.entry.texName;
    const Placement placement =
        folder ? Placement{DestinationFolder(*folder, font.tree) / (name + ".tfm"), font.tree}
               : PlaceFor(font, setup, [&](const fs::path& tree) { return TfmPath(tree, name); },
                          [&](const fs::path& fonts) { return TfmPathInFonts(fonts, name); });
    return MakeUnlessPresent(placement, font, kTfmResolution, messages,
                             [&](const ConvertedFont& converted) { return FileBytes(converted.MakeTfm(starter)); });
}

std::string HandOverMark(const std::string& program, const std::string& name) { return program + " " + name; }

int HandOver(const std::string& program, const std::string& name, const std::vector<std::string>& arguments,
             MessageSink& messages) {
    const char* path = std::getenv("PATH");
    const std::string searchPath = SearchPathWithoutWrappers(path ? path : "", program);
    // Nor do the programs TeX's own one starts meet a wrapper.
    PosixProcessStarter starter(searchPath);
    const ToolCommand command{program, arguments,
                              {"PATH=" + searchPath, std::string(kHandedOverVariable) + "=" + HandOverMark(program, name)}};
    const std::optional<int> status = RunToEnd(starter, command);
    if (!status) {
        messages.Show({"TeX's own " + program + " is not on PATH", program, MessageIcon::Stop});
        return 1;
    }
    return *status < 0 ? 1 : *status;
}

bool IsRastrumWrapper(const fs::path& file) {
    return ReadFileHead(file.string(), kWrapperHead).find(kWrapperMark) != std::string::npos;
}

std::string SearchPathWithoutWrappers(const std::string& path, const std::string& program) {
    std::string kept;
    bool first = true;
    for (const std::string& folder : SearchPathFolders(path)) {
        if (IsRastrumWrapper(fs::path(folder.empty() ? "." : folder) / program)) continue;
        if (!first) kept += ':';
        kept += folder;
        first = false;
    }
    return kept;
}

}  // namespace rastrum::texmf
