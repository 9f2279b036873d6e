#pragma once
// The table directory of a TrueType or OpenType file, read only to tell whether every table the
// directory declares lies inside the file (FreeType quietly drops a table that reaches past the
// end, or calls the whole file an unknown format).
//
// Layout (all numbers big-endian):
//   collection:  'ttcf', version (4), numFonts (4), numFonts offsets (4 each) of the faces'
//                table directories
//   directory:   sfntVersion (4: 0x00010000, 'true' or 'OTTO'), numTables (2), searchRange,
//                entrySelector, rangeShift (2 each), then numTables records of tag, checksum,
//                offset, length (4 each)
#include <cstdint>
#include <optional>
#include <string>

namespace rastrum {

enum class SfntExtent {
    NotSfnt,    // not a TrueType or OpenType file, or no face of that index in the collection
    Complete,   // the directory and all its tables lie inside the file
    Truncated,  // the file ends before the directory or one of its tables ends
};

// The extent of face `faceIndex` (low 16 bits) of `file`. 'hmtx' and 'vmtx' need only start
// inside the file: FreeType clips them, as other readers do.
SfntExtent CheckSfntExtent(const std::string& file, int faceIndex);

// The bytes of a collection file with face `faceIndex` (low 16 bits) put in the first place of its
// offsets, so that a reader that opens a collection's first face opens that one (the tables'
// offsets count from the file's start, so the face reads as it stands); nothing when the file is
// no collection holding that face.
std::optional<std::string> CollectionWithFaceFirst(const std::string& file, int faceIndex);

// The bytes of the table `tag` (e.g. 0x68656164, 'head') of face `faceIndex` (low 16 bits) of
// `file`; nothing when the file is no sfnt, holds no such face or table, or ends inside it.
std::optional<std::string> SfntTable(const std::string& file, int faceIndex, std::uint32_t tag);

}  // namespace rastrum
