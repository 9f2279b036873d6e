/*
 * Uninstalls fonts and LaTeX families from a TEXMF tree, and lists what is installed there.
 * Uninstall works in two stages: it first locks the tree, recovers an unfinished install and
 * checks every requested name against the font map and the family records, then gathers the
 * removals and the new map text in one TreeChanges and applies them together. The error checks on
 * names stand before the first change is gathered, so a wrong name leaves the fonts as they were.
 * ListTree reads the same map and records.
 */
#include "texmf/uninstall.h"

#include <algorithm>

#include "common/error.h"
#include "texmf/font_files.h"
#include "texmf/install.h"
#include "texmf/texmf_paths.h"
#include "texmf/tree_changes.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

fs::path ExistingTree(const std::string& texmf) {
    if (texmf.empty()) throw RastrumError("No TEXMF tree given");
    // Later paths are built on this one and compared as paths, so it is made absolute and has its
    // dot parts folded: "/usr/x/../texmf" becomes "/usr/texmf".
    const fs::path tree = fs::absolute(texmf).lexically_normal();
    std::error_code ignored;
    // The overload with an error code makes a path that cannot be examined count as no tree,
    // instead of raising a filesystem error.
    if (!fs::is_directory(tree, ignored)) throw RastrumError("There is no TEXMF tree " + tree.string());
    return tree;
}

template <typename T>
bool Holds(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The record of each family asked for; raises RastrumError for one Rastrum did not install.
std::vector<FamilyRecord> FamiliesToRemove(const UninstallRequest& request, const fs::path& tree,
                                           const std::vector<FamilyRecord>& records) {
    std::vector<FamilyRecord> families;
    for (const std::string& name : request.families) {
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const FamilyRecord& one) { return one.name == name; });
        if (record != records.end()) {
            families.push_back(*record);
            continue;
        }
        // A name without a record is either a family known to lack one or a name not installed at
        // all; the two get different advice.
        if (Holds(FamiliesWithoutRecord(tree), name))
            throw RastrumError("The LaTeX family " + name + " in " + tree.string() +
                               " has no record of its fonts (an older Rastrum installed it); uninstall its fonts by name, "
                               "and install the family again to have it recorded");
        throw RastrumError("Rastrum installed no LaTeX family " + name + " in " + tree.string() +
                           "; rastrum-cli list --texmf " + tree.string() + " shows what it installed");
    }
    return families;
}

// The fonts asked for by name; raises RastrumError for one Rastrum did not make, and for one of a
// family that stays (its .fd file would name a font that is gone).
void CheckFontsToRemove(const UninstallRequest& request, const fs::path& tree, const FontMap& map,
                        const std::vector<FamilyRecord>& records) {
    for (const std::string& font : request.fonts) {
        if (!map.MadeByRastrum(font)) {
            // The font failed the MadeByRastrum test, so Find tells whether the map has a line for
            // it from elsewhere or no line at all.
            const bool another = map.Find(font).has_value();
            throw RastrumError(another ? "The font " + font + " in " + tree.string() +
                                             " is not Rastrum's (its font map line lacks made-by=rastrum); it is left alone"
                                       : "Rastrum installed no font " + font + " in " + tree.string() +
                                             "; rastrum-cli list --texmf " + tree.string() + " shows what it installed");
        }
        const FamilyRecord* family = FamilyOfFont(records, font);
        // A font of a recorded family passes only when that family is in the same request, so
        // naming both the font and its family is accepted.
        if (family && !Holds(request.families, family->name))
            throw RastrumError("The font " + font + " belongs to the LaTeX family " + family->name +
                               "; uninstall --latex " + family->name + " removes the family");
    }
}

}  // namespace

std::vector<std::string> Uninstall(const UninstallRequest& request, MessageSink& messages, ProcessStarter& starter) {
    if (request.fonts.empty() && request.families.empty()) throw RastrumError("No font or family to uninstall");
    const fs::path tree = ExistingTree(request.texmf);
    // The lock comes before the recovery and before the map and records are read, so what is
    // checked below is what gets changed. It stays in scope until the function returns.
    const TreeLock lock(tree);
    RecoverUnfinishedInstall(tree);
    FontMap map = FontMap::Read(FontMapPath(tree));
    const std::vector<FamilyRecord> records = FamilyRecordsIn(tree);
    const std::vector<FamilyRecord> families = FamiliesToRemove(request, tree, records);
    CheckFontsToRemove(request, tree, map, records);

    std::vector<std::string> fonts = request.fonts;
    // Fonts of the families join those asked for by name, without repeats: fonts {a} and a family
    // with {a, b} give {a, b}. A family font whose map line is not Rastrum's is left out, so its
    // files and line stay.
    for (const FamilyRecord& family : families)
        for (const std::string& font : family.fonts)
            if (map.MadeByRastrum(font) && !Holds(fonts, font)) fonts.push_back(font);
    TreeChanges changes(tree);
    std::vector<fs::path> removed;
    for (const std::string& font : fonts) {
        for (const fs::path& file : RemoveFontFiles(changes, tree, font)) removed.push_back(file);
        // This changes the map in memory; the file gets its new text through PutText below, with
        // the removals.
        map.Remove(font);
    }
    for (const FamilyRecord& family : families) {
        std::vector<fs::path> files;
        for (const fs::path& file : family.files) files.push_back(tree / file);
        files.push_back(FamilyRecordPath(tree, family.name));
        for (const fs::path& file : files) {
            // A file may already be gone, or be taken out above with a font or by another family,
            // so it is removed and reported once. IsFileOrLink is asked so that a link also counts
            // as something to remove.
            if (Holds(removed, file) || !IsFileOrLink(file)) continue;
            changes.Remove(file);
            removed.push_back(file);
        }
    }
    changes.PutText(FontMapPath(tree), map.Text());
    changes.Apply();
    changes.Done();
    // Comes after the changes are applied and done, so the file database is brought up to date
    // with the tree's new content.
    UpdateFileDatabase(tree, starter, messages);
    std::vector<std::string> texts;
    for (const fs::path& file : removed) texts.push_back(file.string());
    return texts;
}

TreeListing ListTree(const std::string& texmf) {
    const fs::path tree = ExistingTree(texmf);
    // A tree with no journal is listed without taking the lock. When there is one, the lock covers
    // the recovery and ends with this block, before the reading.
    if (HasJournal(tree)) {
        const TreeLock lock(tree);
        RecoverUnfinishedInstall(tree);
    }
    TreeListing listing;
    listing.families = FamilyRecordsIn(tree);
    for (const FontMapEntry& entry : FontMap::Read(FontMapPath(tree)).RastrumEntries()) {
        // The families are filled in before this loop because each font's family is looked up
        // among them.
        const FamilyRecord* family = FamilyOfFont(listing.families, entry.texName);
        listing.fonts.push_back({entry, PkResolutions(tree, entry.texName), family ? family->name : std::string()});
    }
    return listing;
}

}  // namespace rastrum::texmf
