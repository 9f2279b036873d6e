/*
 * Writes, parses and looks up the records of installed families. FamilyRecordText and
 * ParseFamilyRecord are two halves of one line format, so a new key must be added to both. Parsing
 * judges each line by itself and drops what it does not accept, and ReadFamilyRecord then sets the
 * name from the folder asked for. FamilyRecordsIn and FamiliesWithoutRecord both start from the
 * folders FamiliesInTree finds and read the records anew, so a record that exists but cannot be
 * read raises from either.
 */
#include "texmf/family_record.h"

#include <algorithm>
#include <sstream>

#include "common/error.h"
#include "common/small_file.h"
#include "common/text.h"
#include "texmf/tex_name.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

// Far beyond the lines of any family's record.
constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;

// Turns CheckTexName's error into an answer, so that one bad name drops a line or a folder instead
// of ending the whole listing.
bool IsTexName(const std::string& name) {
    try {
        CheckTexName(name);
        return true;
    } catch (const RastrumError&) {
        return false;
    }
}

// A font's TFM and PK files go with the font ("font" lines), never by a "file" line.
bool IsFontFile(const fs::path& relative) {
    // The paths are built for a placeholder font "x" in an empty tree, then cut back to the folder
    // all fonts share: from the TFM file two levels up, past the font's own folder, and from the
    // PK folder one.
    for (const fs::path& folder : {TfmPath({}, "x").parent_path().parent_path(), PkFolder({}, "x").parent_path()}) {
        // A path outside the folder must climb first: seen from fonts/tfm/rastrum, fonts/map/a.map
        // becomes ../../map/a.map. The result is empty when no relative path exists.
        const fs::path inside = relative.lexically_relative(folder);
        if (!inside.empty() && *inside.begin() != "..") return true;
    }
    return false;
}

bool IsPlainRelativeFile(const fs::path& relative) {
    if (relative.empty() || relative.is_absolute()) return false;
    // A ".." could lead out of a folder the path seems to lie in, so the parts are checked before
    // the folder tests. An empty part comes from a trailing slash, as in "a/b/", which names a
    // folder.
    for (const fs::path& part : relative)
        if (part == ".." || part == "." || part.empty()) return false;
    return IsRastrumFile(relative) && relative != kFileDatabaseName && !IsFontFile(relative);
}

}  // namespace

fs::path FamilyRecordPath(const fs::path& tree, const std::string& family) {
    return LatexFolder(tree) / family / (family + ".rastrum");
}

std::string FamilyRecordText(const FamilyRecord& record) {
    std::string text = "# What Rastrum installed as the LaTeX family " + record.name + ".\n";
    text += "family " + record.name + "\n";
    text += "face " + record.face + "\n";
    for (const std::string& font : record.fonts) text += "font " + font + "\n";
    for (const fs::path& file : record.files) text += "file " + file.generic_string() + "\n";
    return text;
}

FamilyRecord ParseFamilyRecord(const std::string& text) {
    FamilyRecord record;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (HasAsciiControl(line)) continue;
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string key = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        // A refused value matches no branch and is dropped without an error. Of repeated "family"
        // or "face" lines the last counts, while "font" and "file" lines add up in their order.
        if (key == "family" && IsTexName(value)) record.name = value;
        else if (key == "face") record.face = value;
        else if (key == "font" && IsTexName(value)) record.fonts.push_back(value);
        else if (key == "file" && IsPlainRelativeFile(value)) record.files.emplace_back(value);
    }
    return record;
}

std::optional<FamilyRecord> ReadFamilyRecord(const fs::path& tree, const std::string& family) {
    const fs::path path = FamilyRecordPath(tree, family);
    const SmallFile file = ReadSmallFile(path.string(), kMaxRecordBytes);
    // Only a missing file counts as no record. A file that is unreadable or too large raises, so
    // the caller cannot mistake it for a family without one.
    switch (file.result) {
        case SmallFile::Result::Missing: return std::nullopt;
        case SmallFile::Result::Read: {
            FamilyRecord record = ParseFamilyRecord(file.content);
            record.name = family;  // the folder's name is the family's
            return record;
        }
        case SmallFile::Result::Unreadable:
            throw RastrumError("Cannot read " + path.string() + ": " + file.failure);
        case SmallFile::Result::TooLarge: break;
    }
    throw RastrumError("Cannot read " + path.string() + ": it is too large for a family's record");
}

std::vector<std::string> FamiliesInTree(const fs::path& tree) {
    std::vector<std::string> families;
    std::error_code ignored;
    // With the error code, a missing LaTeX folder gives an empty range instead of an exception,
    // and so no families.
    for (const fs::directory_entry& entry : fs::directory_iterator(LatexFolder(tree), ignored))
        if (entry.is_directory(ignored)) families.push_back(entry.path().filename().string());
    // Directories are listed in no fixed order; sorting makes the results the same from run to
    // run.
    std::sort(families.begin(), families.end());
    return families;
}

std::vector<FamilyRecord> FamilyRecordsIn(const fs::path& tree) {
    std::vector<FamilyRecord> records;
    for (const std::string& family : FamiliesInTree(tree))
        if (IsTexName(family))
            if (std::optional<FamilyRecord> record = ReadFamilyRecord(tree, family)) records.push_back(std::move(*record));
    return records;
}

// The pointer leads into `records` and holds only while that vector lives unchanged. If several
// records name the font, the first one wins.
const FamilyRecord* FamilyOfFont(const std::vector<FamilyRecord>& records, const std::string& font) {
    for (const FamilyRecord& record : records)
        if (std::find(record.fonts.begin(), record.fonts.end(), font) != record.fonts.end()) return &record;
    return nullptr;
}

std::vector<std::string> FamiliesWithoutRecord(const fs::path& tree) {
    std::vector<std::string> families;
    // A folder whose name is no TeX name counts as having no record and is not looked into;
    // FamilyRecordsIn passes over the same folders.
    for (const std::string& family : FamiliesInTree(tree))
        if (!IsTexName(family) || !ReadFamilyRecord(tree, family)) families.push_back(family);
    return families;
}

}  // namespace rastrum::texmf
