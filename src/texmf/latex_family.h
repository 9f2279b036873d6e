#pragma once
// A whole family as one LaTeX family: every style fontconfig knows of it, for each encoding, as
// TeX fonts in the tree (Install), with the .fd, .sty and CMap files (latex_files.h).
//
// NFSS names. A face's series is its weight followed by its width, as fontconfig gives them:
// weights ul (thin), el (extra light), l (light), sl (semi-light), m (regular, book), mb (medium),
// sb (semi-bold), b (bold), eb (extra bold), ub (black); widths uc, ec, c, sc (condensed, ultra
// to semi), none (normal), sx, x, ex, ux (expanded); "m" is left off before a width ("c" is a
// regular condensed face, "bc" a bold one). Its shape is n (upright), it (italic) or sl
// (oblique). Rastrum makes the shapes a series lacks from its upright face: sl, its outlines
// sheared by 1/6, and sc, small capitals.
//
// TeX names: NAME, then the series, the shape and the encoding in lowercase, all run together
// ("dvserif" bold italic in T1: dvserifbitt1). NAME holds letters and digits only, and so do the
// names made from it; families installed into one tree need names of which none begins with
// another.
#include <string>
#include <vector>

#include "common/messages.h"
#include "postprocess/process_starter.h"
#include "raster/font_catalog.h"
#include "texmf/install.h"
#include "texmf/latex_files.h"

namespace rastrum::texmf {

std::string NfssSeries(int weight, int width);
std::string NfssShapeOfSlant(int slant);

// One TeX font of the family: a shape made from one face of the family, reshaped or not.
struct LatexFont {
    NfssShape shape;
    std::string style;  // the face's style, as fontconfig spells it
    GlyphShape glyphShape;
};

struct LatexFamilyPlan {
    std::vector<LatexFont> fonts;
    std::vector<FdEntry> substitutions;  // without their TeX fonts
    std::string regularStyle;  // the face of m/n, whose role the family takes
};

// The fonts and substitutions of the family of `faces` (FontCatalog::ListFamilyFaces); raises
// RastrumError when there are none.
LatexFamilyPlan PlanLatexFamily(const std::string& family, const std::vector<FamilyFace>& faces);

std::string LatexTexName(const std::string& name, const NfssShape& shape, const LatexEncoding& encoding);

// The fd entries of one encoding: the fonts under their TeX names, then the substitutions.
std::vector<FdEntry> FdEntriesOf(const std::string& name, const LatexFamilyPlan& plan, const LatexEncoding& encoding);

// The encoding of --encoding's value, as the LaTeX files need it; raises RastrumError when it is
// no encoding LaTeX has (T1, OT1, LY1, TS1, T2A).
LatexEncoding LatexEncodingOf(const std::string& name);

// `options.latex` is the NFSS name; `options.font` the family; `options.sizes` its one design size
// (default 10); `encodings` the encodings, each as --encoding takes it. Installs each font of the
// plan in each encoding, then writes the LaTeX files; returns the files written. Raises
// RastrumError before any file is written when the family has no style fontconfig knows, a name
// is unusable or an encoding is none LaTeX has.
std::vector<std::string> InstallLatexFamily(const InstallOptions& options, const std::vector<std::string>& encodings,
                                            MessageSink& messages, ProcessStarter& starter, BatchProgress& progress);

// The command: installs, tells the user each file written; an error is shown through `messages`.
int RunInstallLatexFamily(const InstallOptions& options, const std::vector<std::string>& encodings,
                          MessageSink& messages, BatchProgress& progress);

}  // namespace rastrum::texmf
