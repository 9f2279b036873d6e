#pragma once
// The record of a LaTeX family that Rastrum installed, beside its .fd files, so that list and
// uninstall know which fonts and files are the family's (the font map does not say):
//
//   TREE/tex/latex/rastrum/NAME/NAME.rastrum
//
//   # What Rastrum installed as the LaTeX family dvserif.
//   family dvserif
//   face DejaVu Serif
//   font dvserifmnt1
//   font dvserifbnt1
//   file tex/latex/rastrum/dvserif/t1dvserif.fd
//   file fonts/map/pdftex/rastrum/rastrum-dvserif.map
//
// "font" names a TeX font of the family (its TFM, PK and encoding files go with it), "file" any
// other file the install wrote, relative to the tree. The record is read leniently: a "font" that
// is no TeX name, a "file" outside Rastrum's folders (texmf_paths.h), among its TFM and PK files
// (those go with their fonts) or one holding ".." is left out, as are unknown lines, so that nothing but Rastrum's own files is ever taken from it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rastrum::texmf {

struct FamilyRecord {
    std::string name;
    std::string face;  // the family of faces, as fontconfig spells it
    std::vector<std::string> fonts;
    std::vector<std::filesystem::path> files;  // relative to the tree
};

std::filesystem::path FamilyRecordPath(const std::filesystem::path& tree, const std::string& family);

std::string FamilyRecordText(const FamilyRecord& record);
FamilyRecord ParseFamilyRecord(const std::string& text);

// The record of `family` in `tree`; nothing when there is none. Raises RastrumError when it exists
// and cannot be read.
std::optional<FamilyRecord> ReadFamilyRecord(const std::filesystem::path& tree, const std::string& family);

// The families Rastrum installed into the tree, by their folders, sorted.
std::vector<std::string> FamiliesInTree(const std::filesystem::path& tree);

// The records of every family in the tree, by name.
std::vector<FamilyRecord> FamilyRecordsIn(const std::filesystem::path& tree);

// The record among `records` that names `font`; nothing when none does.
const FamilyRecord* FamilyOfFont(const std::vector<FamilyRecord>& records, const std::string& font);

// The families whose folder lies in the tree without a record (installed by an older Rastrum).
std::vector<std::string> FamiliesWithoutRecord(const std::filesystem::path& tree);

}  // namespace rastrum::texmf
