#include "texmf/install.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <numeric>
#include <set>

#include "common/error.h"
#include "common/limits.h"
#include "common/shell_advice.h"
#include "engine/job_steps.h"
#include "raster/face_file.h"
#include "raster/glyph_shape.h"
#include "encoding/encoding_reader.h"
#include "raster/font_catalog.h"
#include "texmf/family_record.h"
#include "texmf/font_files.h"
#include "texmf/font_maker.h"
#include "texmf/kpathsea.h"
#include "texmf/font_map.h"
#include "texmf/font_encodings.h"
#include "texmf/tex_name.h"
#include "texmf/texmf_paths.h"
#include "texmf/face_record.h"
#include "texmf/tree_changes.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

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
    entry.shape = options.shape;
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
    if (const auto problem = GlyphShapeProblem(options.shape)) throw RastrumError(*problem);
}

// The first step, which looks at nothing in the tree: the tree and the map lines of the fonts,
// checked as far as they can be without it (names, numbers, face, code table). Each line keeps
// the install it belongs to, for its resolution and magnifications.
struct InstallPlan {
    fs::path tree;
    std::vector<FontMapEntry> entries;  // one per size of each install
    std::vector<const InstallOptions*> installOf;  // by entry
};

void AddToPlan(const InstallOptions& options, FontMaker& maker, InstallPlan& plan) {
    CheckNumbers(options);
    const std::vector<std::string> names = TexNamesForSizes(options.texName, options.sizes);
    if (options.texmf.empty()) throw RastrumError("No TEXMF tree given");
    const fs::path tree = fs::absolute(options.texmf).lexically_normal();
    if (plan.tree.empty()) plan.tree = tree;
    if (tree != plan.tree) throw RastrumError("The fonts of one install go into one TEXMF tree");
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (const FontMapEntry& planned : plan.entries)
            if (planned.texName == names[i]) throw RastrumError("The TeX font name " + names[i] + " is given twice");
        plan.entries.push_back(EntryFor(options, names[i], options.sizes[i], maker));
        plan.installOf.push_back(&options);
        FontMapLine(plan.entries.back());  // a value the font map cannot hold is refused before any file is made
        maker.CheckFace(plan.entries.back());
    }
}

InstallPlan PlanOf(const std::vector<InstallOptions>& fonts, FontMaker& maker) {
    InstallPlan plan;
    for (const InstallOptions& options : fonts) AddToPlan(options, maker, plan);
    if (plan.entries.empty()) throw RastrumError("No font to install");
    return plan;
}

// The face file and index a line names, as fontconfig finds a family's face; nothing when it is
// not there.
std::optional<FaceLocation> LocationOf(const FontMapEntry& entry, FontMaker& maker) {
    if (!entry.file.empty()) return FaceLocation{entry.file, entry.faceIndex};
    try {
        const FaceEntry face = maker.FindFace(entry.family, entry.style);
        return FaceLocation{face.file, face.index};
    } catch (const RastrumError&) {
        return std::nullopt;
    }
}

// Whether two lines name one face: in the same words, or one face of one file.
bool SameFace(const FontMapEntry& a, const FontMapEntry& b, FontMaker& maker) {
    if (a.family == b.family && a.file == b.file && a.faceIndex == b.faceIndex && a.style == b.style) return true;
    const std::optional<FaceLocation> first = LocationOf(a, maker);
    return first && first == LocationOf(b, maker);
}

// The LaTeX family whose record names `texName`, as " and belongs to the LaTeX family NAME";
// nothing when none does.
std::string FamilyClause(const fs::path& tree, const std::string& texName) {
    const std::vector<FamilyRecord> records = FamilyRecordsIn(tree);
    const FamilyRecord* family = FamilyOfFont(records, texName);
    return family ? " and belongs to the LaTeX family " + family->name : std::string();
}

// Under the tree's lock: the tree's map, once an install that did not finish is undone. A font
// of that name is replaced only when Rastrum made it, and, unless the install says --replace,
// of the same face.
FontMap MapToChange(const InstallPlan& plan, FontMaker& maker) {
    RecoverUnfinishedInstall(plan.tree);
    FontMap map = FontMap::Read(FontMapPath(plan.tree));
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        const FontMapEntry& entry = plan.entries[i];
        const std::string& texName = entry.texName;
        if (const std::optional<FontMapEntry> line = map.Find(texName)) {
            if (!line->madeByRastrum)
                throw RastrumError("The font map " + FontMapPath(plan.tree).string() + " has a line for " + texName +
                                   " that Rastrum did not make; the font is not replaced");
            if (!plan.installOf[i]->replace && !SameFace(*line, entry, maker))
                throw RastrumError("The TeX font " + texName + " in " + plan.tree.string() + " is made of " +
                                   FaceOfEntry(*line) + ", not " + FaceOfEntry(entry) + FamilyClause(plan.tree, texName) +
                                   "; give --replace to replace it, or choose another name");
            continue;
        }
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(TfmPath(plan.tree, texName), ignored)) ||
            fs::exists(fs::symlink_status(PkFolder(plan.tree, texName), ignored)))
            throw RastrumError("The TEXMF tree " + plan.tree.string() + " holds a font " + texName +
                               " that is not in Rastrum's font map; it is not replaced");
    }
    return map;
}

// A font of a LaTeX family that this install does not write (a plain install, another family's)
// is the family's: it is refused unless the install says --replace, and then leaves the family,
// whose record no longer names it, so that list shows it alone, uninstall --latex leaves it and
// uninstall takes it by name. Adds the records so changed to `beside`.
void TakeFromFamilies(const InstallPlan& plan, ChangesBeside& beside, MessageSink& messages) {
    for (FamilyRecord record : FamilyRecordsIn(plan.tree)) {
        const fs::path path = FamilyRecordPath(plan.tree, record.name);
        if (std::ranges::any_of(beside.files, [&](const TreeFile& file) { return file.target == path; })) continue;
        std::vector<std::string> leaving;
        for (std::size_t i = 0; i < plan.entries.size(); ++i) {
            const std::string& texName = plan.entries[i].texName;
            if (std::ranges::count(record.fonts, texName) == 0) continue;
            if (!plan.installOf[i]->replace)
                throw RastrumError("The TeX font " + texName + " in " + plan.tree.string() +
                                   " belongs to the LaTeX family " + record.name +
                                   "; give --replace to take it out of the family, or choose another name");
            leaving.push_back(texName);
        }
        if (leaving.empty()) continue;
        for (const std::string& font : leaving)
            messages.Show({"The TeX font " + font + " leaves the LaTeX family " + record.name +
                               ", whose .fd files still name it",
                           "Rastrum", MessageIcon::Information});
        std::erase_if(record.fonts, [&](const std::string& font) { return std::ranges::count(leaving, font) > 0; });
        beside.files.push_back({path, FamilyRecordText(record), {}});
    }
}

// Where kpathsea finds TFM files of these names now, without making any; by name. One run for
// all, and none when no database and no folder searched on disk along `tfmPath` holds such a name.
std::map<std::string, fs::path> TfmsFoundByKpathsea(const std::vector<std::string>& texNames, Kpathsea& kpathsea,
                                                    const std::optional<std::vector<SearchPathElement>>& tfmPath) {
    std::map<std::string, fs::path> found;
    std::vector<std::string> files;
    for (const std::string& name : texNames) files.push_back(name + ".tfm");
    const std::vector<std::string> options = {"-no-mktex=tfm"};
    const std::vector<fs::path> paths =
        tfmPath ? FindUnlessNowhere(kpathsea, files, options, *tfmPath) : kpathsea.Find(files, options);
    for (const fs::path& path : paths)
        if (path.extension() == ".tfm" && std::count(texNames.begin(), texNames.end(), path.stem().string()))
            found.emplace(path.stem().string(), path);
    return found;
}

// The names of new fonts, which no TeX font of the same name elsewhere may hide or be hidden by;
// a name Rastrum's own map holds is Rastrum's already.
std::vector<std::string> NewNames(const InstallPlan& plan, const FontMap& map) {
    std::vector<std::string> names;
    for (const FontMapEntry& entry : plan.entries)
        if (!map.Find(entry.texName)) names.push_back(entry.texName);
    return names;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    return fs::equivalent(a, b, ignored);
}

void CheckNotElsewhere(const std::map<std::string, fs::path>& elsewhere, const fs::path& tree) {
    for (const auto& [texName, found] : elsewhere)
        if (!SameFile(found, TfmPath(tree, texName)))
            throw RastrumError("A TeX font named " + texName + " exists already: " + found.string() + "; choose another name");
}

// One conversion of the batch: a size at a magnification; the first of each size makes the TFM
// file too.
struct Conversion {
    const FontMapEntry* entry;
    SelectedFont font;
    Rendering rendering;
    bool makesTfm;
};

// A conversion's files, in its temporary folder until published.
struct MadeFont {
    const Conversion* conversion = nullptr;
    std::unique_ptr<ConvertedFont> font;
    fs::path tfm;  // empty when this conversion made none
    fs::path pk;
};

std::vector<Conversion> ConversionsOf(const InstallPlan& plan, FontMaker& maker) {
    std::vector<Conversion> conversions;
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
        const InstallOptions& options = *plan.installOf[i];
        const auto dpi = static_cast<std::int16_t>(options.dpi);
        const SelectedFont font = maker.FontOf(plan.entries[i]);  // fontconfig on this thread only
        bool first = true;
        for (int magnification : options.magnifications) {
            conversions.push_back({&plan.entries[i], font, {{dpi, dpi}, magnification}, first});
            first = false;
        }
    }
    return conversions;
}

// Each font once, as planned, from the first conversion of it.
std::vector<PlannedFont> PlannedFonts(const std::vector<Conversion>& conversions) {
    std::vector<PlannedFont> fonts;
    for (const Conversion& conversion : conversions)
        if (conversion.makesTfm) fonts.push_back({conversion.entry, &conversion.font});
    return fonts;
}

double PixelsPerEm(const Conversion& conversion) {
    const double dpi = conversion.rendering.resolution.y * (conversion.rendering.magnification / 1000.0);
    return rastrum::PixelsPerEm(conversion.font.pointSize, dpi);
}

// The conversions by the pixels they render, the most first: the batch ends soonest when the
// longest conversions do not start last.
std::vector<std::size_t> LargestFirst(const std::vector<Conversion>& conversions) {
    std::vector<std::size_t> order(conversions.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return PixelsPerEm(conversions[a]) > PixelsPerEm(conversions[b]);
    });
    return order;
}

// A conversion's warnings name its font: an install makes several.
class AboutFont final : public MessageSink {
public:
    AboutFont(MessageSink& messages, std::string texName) : messages_(messages), texName_(std::move(texName)) {}
    void Show(const Message& message) override {
        Message about = message;
        if (about.icon == MessageIcon::Warning && about.subject.empty()) about.subject = texName_;
        messages_.Show(about);
    }

private:
    MessageSink& messages_;
    std::string texName_;
};

// On a worker thread: the conversion and the TeX tools on its files.
MadeFont Make(const Conversion& conversion, MessageSink& messages, ProcessStarter& starter, const Clock& clock,
              int glyphThreads) {
    MadeFont made;
    made.conversion = &conversion;
    AboutFont about(messages, conversion.entry->texName);
    made.font = ConvertFont(*conversion.entry, conversion.font, conversion.rendering, about, clock, glyphThreads);
    if (conversion.makesTfm) made.tfm = made.font->MakeTfm(starter);
    made.pk = made.font->MakePk();
    return made;
}

// The step that makes every file, side by side within the memory bound, in temporary folders.
std::vector<MadeFont> MakeFonts(const std::vector<Conversion>& conversions, int threads, MessageSink& messages,
                                ProcessStarter& starter, BatchProgress& progress, const Clock& clock) {
    const std::vector<std::size_t> order = LargestFirst(conversions);
    std::vector<std::uint64_t> needs;
    for (std::size_t index : order) needs.push_back(ConversionMemory(PixelsPerEm(conversions[index])));
    const int workers = ThreadsWithinMemory(WorkerThreads(threads, conversions.size()), needs, BatchMemoryBound());
    const int glyphThreads = GlyphThreadsBeside(workers);
    std::vector<MadeFont> made(conversions.size());
    MessagesShownOnce shownOnce(messages);
    RunBatch(conversions.size(), workers, [&](std::size_t index, MessageSink& sink) {
        made[index] = Make(conversions[index], sink, starter, clock, glyphThreads);
    }, shownOnce, progress, order);
    return made;
}

// The fonts and files that go with an install (a LaTeX family's that another face replaces): only
// Rastrum's, and none that the install writes.
void RemoveGone(const ChangesBeside& beside, const fs::path& tree, const std::vector<std::string>& written, FontMap& map,
                TreeChanges& changes) {
    std::set<fs::path> gone;
    for (const std::string& texName : beside.fontsGone) {
        if (!map.MadeByRastrum(texName)) continue;  // another's since: left alone
        for (const fs::path& file : RemoveFontFiles(changes, tree, texName)) gone.insert(file);
        map.Remove(texName);
    }
    for (const fs::path& file : beside.filesGone)
        if (IsFileOrLink(file) && !std::ranges::count(written, file.string()) && gone.insert(file).second) changes.Remove(file);
}

// The face's record goes with the TFM file; a face whose file cannot be identified gets none, and
// an earlier record of the font goes. Returns whether it writes one.
bool PutFaceRecord(const Conversion& conversion, const fs::path& tree, TreeChanges& changes) {
    const fs::path record = FaceRecordPath(tree, conversion.entry->texName);
    const std::optional<std::string> text = FaceRecordText(*conversion.entry, conversion.font);
    if (text) changes.PutText(record, *text);
    else if (IsFileOrLink(record)) changes.Remove(record);
    return text.has_value();
}

// The step that changes the tree: per font its TFM, a PK file per resolution made (of two
// magnifications with the same resolution the later one's file), no PK file of another
// resolution (it would be an earlier install's, perhaps of another face), and the new map.
// Returns the files written.
std::vector<std::string> Publish(const InstallPlan& plan, FontMap map, const std::vector<MadeFont>& made,
                                 const ChangesBeside& beside) {
    std::map<fs::path, fs::path> files;  // by real name: the made file
    std::map<std::string, std::set<fs::path>> keptResolutions;  // by TeX name: the dpiNNN folders made
    for (const MadeFont& font : made) {
        const std::string& texName = font.conversion->entry->texName;
        if (!font.tfm.empty()) files[TfmPath(plan.tree, texName)] = font.tfm;
        const fs::path pk = PkPath(plan.tree, texName, font.font->MagnifiedDpi());
        files[pk] = font.pk;
        keptResolutions[texName].insert(pk.parent_path());
    }
    TreeChanges changes(plan.tree);
    std::vector<std::string> written;
    for (const MadeFont& font : made) {  // in the order of the conversions, each file once
        const std::string& texName = font.conversion->entry->texName;
        for (const fs::path& target : {font.tfm.empty() ? fs::path() : TfmPath(plan.tree, texName),
                                       PkPath(plan.tree, texName, font.font->MagnifiedDpi())}) {
            const auto file = files.find(target);
            if (target.empty() || file == files.end()) continue;
            changes.Put(target, file->second);
            written.push_back(target.string());
            files.erase(file);
        }
    }
    for (const FontMapEntry& entry : plan.entries) {
        for (const fs::path& folder : ResolutionFolders(plan.tree, entry.texName))
            if (!keptResolutions[entry.texName].count(folder)) changes.Remove(ResolutionEntry(folder, entry.texName));
        map.Put(entry);
    }
    for (const MadeFont& font : made) {
        if (font.tfm.empty()) continue;
        const fs::path encoding = DvipsEncodingPath(plan.tree, font.conversion->entry->texName);
        changes.PutText(encoding, DvipsEncodingText(SlotTextsOf(font.conversion->font, font.conversion->entry->codeTable)));
        written.push_back(encoding.string());
        if (PutFaceRecord(*font.conversion, plan.tree, changes))
            written.push_back(FaceRecordPath(plan.tree, font.conversion->entry->texName).string());
    }
    for (const TreeFile& file : beside.files) {
        if (file.linkTo.empty()) changes.PutText(file.target, file.text);
        else changes.PutLink(file.target, file.linkTo);
        written.push_back(file.target.string());
    }
    RemoveGone(beside, plan.tree, written, map, changes);
    changes.PutText(FontMapPath(plan.tree), map.Text());
    written.push_back(FontMapPath(plan.tree).string());
    changes.Apply();
    changes.Done();
    return written;
}

// How kpathsea searches for TFM files in `folder` along `tfmPath`: not at all, on disk, or only
// through the ls-R file of the tree (a "!!" element).
enum class Search { None, Disk, FileDatabaseOnly };

Search HowKpathseaSearches(const fs::path& folder, const std::optional<std::vector<SearchPathElement>>& tfmPath) {
    if (!tfmPath) return Search::Disk;  // no kpathsea to ask: nothing to say
    std::error_code ignored;
    const fs::path wanted = fs::weakly_canonical(folder, ignored);
    Search search = Search::None;
    for (const SearchPathElement& element : *tfmPath) {
        if (element.folder == ".") continue;
        const fs::path searched = fs::weakly_canonical(element.folder, ignored);
        const fs::path relative = wanted.lexically_relative(searched);
        const bool covers = relative == "." || (element.subfolders && !relative.empty() && *relative.begin() != "..");
        if (covers) search = element.databaseOnly ? Search::FileDatabaseOnly : Search::Disk;
        if (covers && !element.databaseOnly) break;
    }
    return search;
}

}  // namespace

std::optional<std::vector<SearchPathElement>> TfmSearchPath(Kpathsea& kpathsea) {
    try {
        return kpathsea.Ask({{}, false, "tfm"}).searchPath;
    } catch (const RastrumError&) {
        return std::nullopt;
    }
}

void TellWhereKpathseaLooks(const fs::path& tree, const std::optional<std::vector<SearchPathElement>>& tfmPath,
                            MessageSink& messages) {
    const Search search = HowKpathseaSearches(TfmPath(tree, "x").parent_path().parent_path(), tfmPath);
    std::error_code ignored;
    if (search == Search::None)
        messages.Show({"kpathsea does not search " + tree.string() + ", so TeX does not find these fonts; to have it search the tree: " +
                          PrependLine("TEXMFAUXTREES", tree.string(), ',', UserShell()),
                       kWarningTitle, MessageIcon::Warning});
    else if (search == Search::FileDatabaseOnly && !fs::exists(tree / "ls-R", ignored))
        messages.Show({"kpathsea finds files in " + tree.string() + " only through its ls-R file, which it lacks; to make it: mktexlsr " +
                          ShellQuoted(tree.string(), UserShell()),
                       kWarningTitle, MessageIcon::Warning});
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

std::vector<std::string> InstallFonts(const std::vector<InstallOptions>& fonts, const FilesBeside& beside,
                                      MessageSink& messages, ProcessStarter& starter, BatchProgress& progress,
                                      const Clock& clock) {
    Kpsewhich kpathsea(starter);
    // kpathsea's two questions run beside the conversions: the TFM search path, asked with no file
    // database, and the names, for which kpathsea loads its databases only when one lists them.
    const std::shared_future tfmPath = std::async(std::launch::async, [&] { return TfmSearchPath(kpathsea); }).share();
    FontMaker maker(messages);
    const InstallPlan plan = PlanOf(fonts, maker);
    const TreeLock lock(plan.tree);
    try {
        const FontMap map = MapToChange(plan, maker);
        auto elsewhere = std::async(std::launch::async, [&, names = NewNames(plan, map)] {
            return TfmsFoundByKpathsea(names, kpathsea, tfmPath.get());
        });
        const std::vector<Conversion> conversions = ConversionsOf(plan, maker);
        ChangesBeside files = beside ? beside(PlannedFonts(conversions)) : ChangesBeside();
        TakeFromFamilies(plan, files, messages);
        const int threads = fonts.front().threads;
        const std::vector<MadeFont> made = MakeFonts(conversions, threads, messages, starter, progress, clock);
        CheckNotElsewhere(elsewhere.get(), plan.tree);
        std::vector<std::string> written = Publish(plan, map, made, files);
        UpdateFileDatabase(plan.tree, starter, messages);
        TellWhereKpathseaLooks(plan.tree, tfmPath.get(), messages);
        return written;
    } catch (...) {
        if (lock.FolderMade()) {
            std::error_code ignored;
            fs::remove(plan.tree, ignored);  // only when empty
        }
        throw;
    }
}

std::vector<std::string> Install(const InstallOptions& options, MessageSink& messages, ProcessStarter& starter,
                                 BatchProgress& progress, const Clock& clock) {
    return InstallFonts({options}, {}, messages, starter, progress, clock);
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
    return TellInstalled([&] { return Install(options, messages, starter, progress, clock); }, messages);
}

int TellInstalled(const std::function<std::vector<std::string>()>& install, MessageSink& messages) {
    try {
        for (const std::string& file : install()) messages.Show({"Wrote " + file, "Rastrum", MessageIcon::Information});
        return 0;
    } catch (const RastrumError& error) {
        messages.Show({error.what(), "Rastrum", MessageIcon::Stop, error.Detail()});
        return 1;
    }
}

}  // namespace rastrum::texmf
