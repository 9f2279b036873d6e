#pragma once
// The files that make Rastrum's fonts a LaTeX family, under TREE/tex/latex/rastrum/NAME/:
//
//   ENCNAME.fd   (t1dvserif.fd) NFSS font definitions: \DeclareFontFamily with the loading code
//                that attaches the ToUnicode map, one \DeclareFontShape per series and shape,
//                every size "<->" scaled from the one design size, and "ssub" substitutions for
//                what the family lacks, so that LaTeX warns of no undefined shape;
//   NAME.sty     loads the encodings through fontenc (T1 where given, else the first text
//                encoding given is the document's: fontenc takes the last it loads) and
//                makes NAME the roman, sans-serif or typewriter family, as the face suits or as
//                the package options rm, sf and tt say; under pdfTeX it attaches to every font of
//                the family it loads the CMap of its encoding through \pdffontattr, as the cmap
//                package does; under pdfTeX it reads the family's map of outlines for pdfTeX
//                (\pdfmapfile), and with the option dvipdfmx the one for dvipdfmx (its
//                pdf:mapfile special on the first page), unless the option bitmaps is given;
//   NAMEENC.cmap (dvserift1.cmap) a ToUnicode CMap: each slot's code to the text it stands for,
//                the f-ligatures as their letters, so that text copied from a PDF reads as typed.
#include <array>
#include <string>
#include <vector>

#include "raster/face_role.h"

namespace rastrum::texmf {

// What the LaTeX files need of an encoding.
struct LatexEncoding {
    std::string name;  // as LaTeX and --encoding name it: T1
    std::array<std::u32string, 256> text;  // what each slot stands for; empty where nothing

    // The encoding in TeX names and file names: the name in lowercase ("t1").
    std::string Token() const;
    // Whether fontenc loads it: every encoding but the text companion TS1, which LaTeX takes
    // itself for the symbols it holds.
    bool IsTextEncoding() const;
};

// A series and shape, NFSS's own names.
struct NfssShape {
    std::string series;
    std::string shape;

    bool operator==(const NfssShape&) const = default;
    auto operator<=>(const NfssShape&) const = default;
};

// Each shape declared: a TeX font, or a substitution by another shape of the family.
struct FdEntry {
    NfssShape shape;
    std::string texFont;  // empty for a substitution
    NfssShape substitute;
};

std::string FdFileName(const std::string& family, const LatexEncoding& encoding);
std::string CmapFileName(const std::string& family, const LatexEncoding& encoding);
std::string FdText(const std::string& family, const std::string& faceFamily, const LatexEncoding& encoding,
                   const std::vector<FdEntry>& entries);
// The family's maps of outlines, by the names pdfTeX and dvipdfmx find them by; empty: none.
struct OutlineMaps {
    std::string pdftexMap;
    std::string dvipdfmxMap;
    bool Any() const { return !pdftexMap.empty() || !dvipdfmxMap.empty(); }
};

std::string StyText(const std::string& family, const std::string& faceFamily, FaceRole role,
                    const std::vector<LatexEncoding>& encodings, const OutlineMaps& outlines = {});
std::string CmapText(const std::string& family, const LatexEncoding& encoding);

}  // namespace rastrum::texmf
