#include "texmf/install.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "common/error.h"
#include "common/limits.h"
#include "encoding/encoding_reader.h"
#include "raster/font_catalog.h"
#include "texmf/font_maker.h"
#include "texmf/font_map.h"
#include "texmf/tex_name.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

// Keeps a second install into the same tree from rewriting the font map at the same time.
class MapFolderLock {
public:
    explicit MapFolderLock(const fs::path& folder)
        : descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (descriptor_ < 0) throw RastrumError("Cannot open " + folder.string() + ": " + std::strerror(errno));
        while (::flock(descriptor_, LOCK_EX) != 0)
            if (errno != EINTR) throw RastrumError("Cannot lock " + folder.string() + ": " + std::strerror(errno));
    }
    ~MapFolderLock() { ::close(descriptor_); }
    MapFolderLock(const MapFolderLock&) = delete;
    MapFolderLock& operator=(const MapFolderLock&) = delete;

private:
    int descriptor_;
};

void MakeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw RastrumError("Cannot write to the TEXMF tree: cannot create " + folder.string() + ": " + error.message());
}

// The encoding as the font map keeps it: a file named by path, or found in the current folder
// (where kpsewhich looks first), by its absolute path, so that mktexpk finds it from anywhere;
// nothing for code page 1252, as before there were encodings.
std::string EncodingOfEntry(const std::string& encoding) {
    if (encoding.empty() || encoding == kAnsiEncodingName) return {};
    std::error_code ignored;
    const bool file = encoding.find('/') != std::string::npos ||
                      (!EncodingFileOfShortName(encoding) && fs::is_regular_file(encoding, ignored));
    if (file) return fs::absolute(encoding).lexically_normal().string();
    return encoding;
}

// The face as the font maker finds it: a family spelled as fontconfig spells it.
FontMapEntry EntryFor(const InstallOptions& options, const std::string& texName, int size, FontMaker& maker) {
    FontMapEntry entry;
    entry.texName = texName;
    const FaceEntry face = maker.FindFace(options.font, options.style);
    if (NamesFontFile(options.font)) {
        entry.file = fs::absolute(options.font).lexically_normal().string();
        entry.faceIndex = face.index;
    } else {
        entry.family = face.family;
        entry.style = options.style.empty() ? std::string() : face.style;
    }
    entry.pointSize = size;
    if (!options.codeTable.empty()) entry.codeTable = fs::absolute(options.codeTable).lexically_normal().string();
    entry.ligatures = options.ligatures;
    entry.encoding = EncodingOfEntry(options.encoding);
    entry.madeByRastrum = true;
    return entry;
}

void CheckNumbers(const InstallOptions& options) {
    if (options.sizes.empty()) throw RastrumError("No size given");
    if (std::set<int>(options.sizes.begin(), options.sizes.end()).size() != options.sizes.size())
        throw RastrumError("A size is given twice");
    if (const auto problem = ResolutionProblem(options.dpi)) throw RastrumError(*problem);
    if (options.magnifications.empty()) throw RastrumError("No magnification given");
    for (int magnification : options.magnifications)
        if (const auto problem = MagnificationProblem(magnification)) throw RastrumError(*problem);
}

// Where kpathsea finds TFM files of these names now, without making any; by name. One run for
// all: kpsewhich prints a line for each file it finds.
std::map<std::string, fs::path> TfmsFoundByKpathsea(const std::vector<std::string>& texNames, ProcessStarter& starter) {
    ToolCommand command{"kpsewhich", {"-no-mktex=tfm"}};
    for (const std::string& name : texNames) command.arguments.push_back(name + ".tfm");
    const std::optional<ProgramOutput> run = starter.RunForOutput(command, OutputStreams::Output);
    std::map<std::string, fs::path> found;
    if (!run) return found;
    std::istringstream lines(run->output);
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        const fs::path path(line);
        if (path.extension() == ".tfm" && std::count(texNames.begin(), texNames.end(), path.stem().string()))
            found.emplace(path.stem().string(), path);
    }
    return found;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    return fs::equivalent(a, b, ignored);
}

// A font of that name is replaced only when Rastrum made it. `elsewhere`: the TFM files kpathsea
// finds, by name (empty: not asked).
void CheckReplaceable(const FontMap& map, const fs::path& tree, const std::string& texName,
                      const std::map<std::string, fs::path>& elsewhere = {}) {
    const fs::path tfm = TfmPath(tree, texName);
    if (const std::optional<FontMapEntry> line = map.Find(texName)) {
        if (!line->madeByRastrum)
            throw RastrumError("The font map " + FontMapPath(tree).string() + " has a line for " + texName +
                               " that Rastrum did not make; the font is not replaced");
        return;
    }
    std::error_code ignored;
    if (fs::exists(tfm, ignored) || fs::exists(PkFolder(tree, texName), ignored))
        throw RastrumError("The TEXMF tree " + tree.string() + " holds a font " + texName +
                           " that is not in Rastrum's font map; it is not replaced");
    if (const auto found = elsewhere.find(texName); found != elsewhere.end() && !SameFile(found->second, tfm))
        throw RastrumError("A TeX font named " + texName + " exists already: " + found->second.string() +
                           "; choose another name");
}

// PK files of an earlier install at resolutions this one did not make would be another face's.
void RemoveOtherResolutions(const fs::path& tree, const std::string& texName, const std::set<int>& kept) {
    std::error_code error;
    std::set<fs::path> keptFolders;
    for (int dpi : kept) keptFolders.insert(PkPath(tree, texName, dpi).parent_path());
    for (const fs::directory_entry& folder : fs::directory_iterator(PkFolder(tree, texName), error)) {
        if (keptFolders.count(folder.path())) continue;
        fs::remove(folder.path() / (texName + ".pk"), error);
        fs::remove(folder.path(), error);  // only when empty
    }
}

void UpdateFileDatabase(const fs::path& tree, ProcessStarter& starter, MessageSink& messages) {
    std::error_code ignored;
    if (!fs::exists(tree / "ls-R", ignored)) return;
    const std::optional<ProgramOutput> run = starter.RunForOutput({"mktexlsr", {tree.string()}}, OutputStreams::OutputAndErrors);
    if (run && run->exitStatus == 0) return;
    messages.Show({"mktexlsr failed on " + tree.string() + "; kpathsea may not find the new files until it runs",
                   kWarningTitle, MessageIcon::Warning,
                   run ? "exit status " + std::to_string(run->exitStatus) : "Unable to launch mktexlsr"});
}

// One conversion of the batch: a size at a magnification; the first of each size makes the TFM
// file too.
struct Conversion {
    const FontMapEntry* entry;
    SelectedFont font;
    Rendering rendering;
    bool makesTfm;
};

// Its files, in the conversion's temporary folder until published.
struct MadeFont {
    std::unique_ptr<ConvertedFont> font;
    fs::path tfm;  // empty when this conversion made none
    fs::path pk;
};

std::vector<Conversion> ConversionsOf(const InstallOptions& options, const std::vector<FontMapEntry>& entries,
                                      FontMaker& maker) {
    std::vector<Conversion> conversions;
    for (const FontMapEntry& entry : entries) {
        const SelectedFont font = maker.FontOf(entry);  // fontconfig on this thread only
        for (std::size_t m = 0; m < options.magnifications.size(); ++m) {
            const auto dpi = static_cast<std::int16_t>(options.dpi);
            conversions.push_back({&entry, font, {{dpi, dpi}, options.magnifications[m]}, m == 0});
        }
    }
    return conversions;
}

// The conversions by the pixels they render, the most first: the batch ends soonest when the
// longest conversions do not start last.
std::vector<std::size_t> LargestFirst(const std::vector<Conversion>& conversions) {
    const auto pixels = [&](std::size_t index) {
        const Conversion& conversion = conversions[index];
        const double side = static_cast<double>(conversion.font.pointSize) * conversion.rendering.magnification;
        return side * side;
    };
    std::vector<std::size_t> order(conversions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return pixels(a) > pixels(b); });
    return order;
}

// On a worker thread: the conversion and the TeX tools on its files.
MadeFont Make(const Conversion& conversion, MessageSink& messages, ProcessStarter& starter, const Clock& clock,
              int glyphThreads) {
    MadeFont made;
    made.font = ConvertFont(*conversion.entry, conversion.font, conversion.rendering, messages, clock, glyphThreads);
    if (conversion.makesTfm) made.tfm = made.font->MakeTfm(starter);
    made.pk = made.font->MakePk();
    return made;
}

// A made file and the real name it goes to.
struct Publication {
    fs::path from;
    fs::path to;
};

// The real names of the made files, per size the TFM first, each name once; of two magnifications
// with the same resolution the later one's file is kept.
std::vector<Publication> PublicationsOf(const fs::path& tree, const std::vector<FontMapEntry>& entries,
                                        const std::vector<MadeFont>& made) {
    std::vector<Publication> publications;
    const auto put = [&](const fs::path& from, const fs::path& to) {
        const auto same = std::find_if(publications.begin(), publications.end(),
                                       [&](const Publication& publication) { return publication.to == to; });
        if (same != publications.end()) same->from = from;
        else publications.push_back({from, to});
    };
    const std::size_t perSize = made.size() / entries.size();
    for (std::size_t i = 0; i < made.size(); ++i) {
        const std::string& texName = entries[i / perSize].texName;
        if (!made[i].tfm.empty()) put(made[i].tfm, TfmPath(tree, texName));
        put(made[i].pk, PkPath(tree, texName, made[i].font->MagnifiedDpi()));
    }
    return publications;
}

// Copies and syncs the files side by side, as many as the conversions.
void Publish(const std::vector<Publication>& publications, int threads, MessageSink& messages) {
    for (const Publication& publication : publications) MakeFolder(publication.to.parent_path());
    NullBatchProgress unseen;
    RunBatch(publications.size(), threads, [&](std::size_t index, MessageSink&) {
        PublishFile(publications[index].from, publications[index].to);
    }, messages, unseen);
}

std::set<int> ResolutionsOfSize(const std::vector<MadeFont>& made, std::size_t size, std::size_t perSize) {
    std::set<int> resolutions;
    for (std::size_t m = 0; m < perSize; ++m) resolutions.insert(made[size * perSize + m].font->MagnifiedDpi());
    return resolutions;
}

}  // namespace

std::vector<std::string> Install(const InstallOptions& options, MessageSink& messages, ProcessStarter& starter,
                                 BatchProgress& progress, const Clock& clock) {
    CheckNumbers(options);
    const std::vector<std::string> names = TexNamesForSizes(options.texName, options.sizes);
    if (options.texmf.empty()) throw RastrumError("No TEXMF tree given");
    const fs::path tree = fs::absolute(options.texmf).lexically_normal();

    FontMaker maker(messages);
    std::vector<FontMapEntry> entries;
    for (std::size_t i = 0; i < names.size(); ++i) {
        entries.push_back(EntryFor(options, names[i], options.sizes[i], maker));
        FontMapLine(entries.back());  // a value the font map cannot hold is refused before any file is made
        maker.CheckFace(entries.back());
    }

    const fs::path mapPath = FontMapPath(tree);
    const std::map<std::string, fs::path> elsewhere = TfmsFoundByKpathsea(names, starter);
    const FontMap mapBefore = FontMap::Read(mapPath);
    for (const std::string& name : names) CheckReplaceable(mapBefore, tree, name, elsewhere);  // before any folder is made
    MakeFolder(mapPath.parent_path());
    const MapFolderLock lock(mapPath.parent_path());
    FontMap map = FontMap::Read(mapPath);  // again: another install into the tree may have changed it meanwhile
    for (const std::string& name : names) CheckReplaceable(map, tree, name);

    const std::vector<Conversion> conversions = ConversionsOf(options, entries, maker);
    std::vector<MadeFont> made(conversions.size());
    MessagesShownOnce shownOnce(messages);
    const int glyphThreads = GlyphThreadsBeside(WorkerThreads(options.threads, conversions.size()));
    RunBatch(conversions.size(), options.threads, [&](std::size_t index, MessageSink& sink) {
        made[index] = Make(conversions[index], sink, starter, clock, glyphThreads);
    }, shownOnce, progress, LargestFirst(conversions));

    const std::vector<Publication> publications = PublicationsOf(tree, entries, made);
    Publish(publications, options.threads, messages);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        RemoveOtherResolutions(tree, entries[i].texName, ResolutionsOfSize(made, i, options.magnifications.size()));
        map.Put(entries[i]);
    }
    std::vector<std::string> written;
    for (const Publication& publication : publications) written.push_back(publication.to.string());
    map.Write(mapPath);
    written.push_back(mapPath.string());
    UpdateFileDatabase(tree, starter, messages);
    return written;
}

std::vector<std::string> Install(const InstallOptions& options, MessageSink& messages, ProcessStarter& starter) {
    NullBatchProgress progress;
    const SystemClock clock;
    return Install(options, messages, starter, progress, clock);
}

int RunInstall(const InstallOptions& options, MessageSink& messages) {
    NullBatchProgress progress;
    return RunInstall(options, messages, progress);
}

int RunInstall(const InstallOptions& options, MessageSink& messages, BatchProgress& progress) {
    PosixProcessStarter starter;
    const SystemClock clock;
    try {
        for (const std::string& file : Install(options, messages, starter, progress, clock))
            messages.Show({"Wrote " + file, "Rastrum", MessageIcon::Information});
        return 0;
    } catch (const RastrumError& error) {
        messages.Show({error.what(), "Rastrum", MessageIcon::Stop, error.Detail()});
        return 1;
    }
}

}  // namespace rastrum::texmf
