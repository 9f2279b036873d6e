/*
 * Turns the faces fontconfig lists for a family into a LaTeX font family and installs it.
 * PlanLatexFamily sorts the faces into series and shapes, adds slanted and small capital fonts
 * made from the upright, and fills the gaps with substitutions. InstallLatexFamily makes its
 * checks, turns each planned font in each encoding into an install of its own, and hands them all
 * to InstallFonts. The callback it passes along supplies the definition files, the package and the
 * family's record, so that they enter the tree in the same change as the fonts.
 */
#include "texmf/latex_family.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "common/error.h"
#include "raster/face_role.h"
#include "raster/font_catalog.h"
#include "raster/glyph_shape.h"
#include "encoding/encoding_reader.h"
#include "texmf/family_record.h"
#include "texmf/font_maker.h"
#include "texmf/kpathsea.h"
#include "texmf/tex_installation_files.h"
#include "texmf/outline_maps.h"
#include "texmf/texmf_paths.h"
#include "texmf/tex_name.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

// fontconfig's weights and widths (FC_WEIGHT_*, FC_WIDTH_*) and the NFSS names of each.
struct NamedValue {
    int value;
    const char* name;
};
// Kept in ascending order, on which Nearest relies to settle a tie for the lower value.
constexpr std::array<NamedValue, 10> kWeights = {{{0, "ul"}, {40, "el"}, {50, "l"}, {55, "sl"}, {80, "m"},
                                                  {100, "mb"}, {180, "sb"}, {200, "b"}, {205, "eb"}, {210, "ub"}}};
// The normal width has an empty name because a series does not mention it: a bold face is b at
// width 100 and bc at width 75.
constexpr std::array<NamedValue, 9> kWidths = {{{50, "uc"}, {63, "ec"}, {75, "c"}, {87, "sc"}, {100, ""},
                                                {113, "sx"}, {125, "x"}, {150, "ex"}, {200, "ux"}}};
// These match the entries m and b of kWeights and the unnamed entry of kWidths, so a search for
// the nearest series aims at exactly those.
constexpr int kRegularWeight = 80;
constexpr int kBoldWeight = 200;
constexpr int kNormalWidth = 100;
constexpr int kItalicSlant = 100;
constexpr int kObliqueSlant = 110;

// The name of the listed value nearest `value`; of two as near, the lower.
template <std::size_t N>
const char* Nearest(const std::array<NamedValue, N>& values, int value) {
    // The comparison is strict, so the earlier entry wins a tie: weight 90 lies 10 from both 80
    // and 100 and becomes m.
    const NamedValue* best = &values[0];
    for (const NamedValue& candidate : values)
        if (std::abs(candidate.value - value) < std::abs(best->value - value)) best = &candidate;
    return best->name;
}

// The shapes that AddFontsOfSeries gives to each series, as a font or as a substitution.
const std::array<const char*, 4> kShapes = {"n", "it", "sl", "sc"};

// One series of the family while the plan is made. The keys of `styles` come from
// NfssShapeOfSlant, so they are n, it or sl; small capitals are never among them.
struct SeriesFaces {
    int weight = kRegularWeight;
    int width = kNormalWidth;
    std::map<std::string, std::string> styles;  // real shape -> style
};

// The series whose weight and width lie nearest those asked for, among the family's.
std::string NearestSeries(const std::map<std::string, SeriesFaces>& series, int weight, int width) {
    // Empty means none chosen yet, which works because NfssSeries never gives an empty name. The
    // result is empty only for a family without series, and PlanLatexFamily refuses that
    // beforehand.
    std::string best;
    long bestDistance = 0;
    for (const auto& [name, faces] : series) {
        // Width weighs four times as much as weight. Asked for 200 at width 100, a series of 180
        // at 100 is 20 away and one of 200 at 75 is 100 away, so the lighter face of the right
        // width wins.
        const long distance = std::labs(faces.weight - weight) + 4L * std::labs(faces.width - width);
        if (best.empty() || distance < bestDistance) best = name, bestDistance = distance;
    }
    return best;
}

// What a shape falls back on when the series lacks it: italic and slanted stand in for each
// other, small capitals and the rest for the upright.
std::vector<std::string> FallbacksOf(const std::string& shape) {
    // The order is the preference: AddFontsOfSeries takes the first of these that the series has.
    // For each shape the list holds enough of n, it and sl that a series with a single real face
    // still finds one.
    if (shape == "it") return {"sl", "n"};
    if (shape == "sl") return {"it", "n"};
    if (shape == "n") return {"sl", "it"};
    return {"n", "sl", "it"};
}

// Works in three steps that build on each other: the real faces, then the fonts derived from the
// upright, then substitutions for what is still lacking. With only an upright face, sl and sc are
// made from it and it is substituted by sl; with only an italic, nothing is derived and n, sl and
// sc all lead to it.
void AddFontsOfSeries(const std::string& name, const SeriesFaces& faces, LatexFamilyPlan& plan) {
    std::set<std::string> present;
    for (const auto& [shape, style] : faces.styles) {
        plan.fonts.push_back({{name, shape}, style, {}});
        present.insert(shape);
    }
    if (const auto upright = faces.styles.find("n"); upright != faces.styles.end()) {
        // A real oblique face is preferred; the upright is slanted only when the series has none.
        if (!present.count("sl")) plan.fonts.push_back({{name, "sl"}, upright->second, {kUsualSlant, 1.0, false}});
        // Made whenever there is an upright, since no face is ever sorted under sc.
        plan.fonts.push_back({{name, "sc"}, upright->second, {0.0, 1.0, true}});
        // The derived shapes must count as present before the loop below, or they would be
        // substituted besides being made.
        present.insert({"sl", "sc"});
    }
    for (const char* shape : kShapes) {
        // `present` is not extended with substituted shapes, so a substitution made here points to
        // a font and not to another substitution.
        if (present.count(shape)) continue;
        for (const std::string& fallback : FallbacksOf(shape)) {
            if (!present.count(fallback)) continue;
            plan.substitutions.push_back({{name, shape}, "", {name, fallback}});
            break;
        }
    }
}

// m, b and bx stand for the nearest series the family has, in every shape.
void AddSeriesSubstitutions(const std::map<std::string, SeriesFaces>& series, LatexFamilyPlan& plan) {
    std::map<std::string, std::string> standIns;
    // A family with only l and sb gets l for m: weight 50 is 30 away from 80, weight 180 is 100
    // away.
    if (!series.count("m")) standIns["m"] = NearestSeries(series, kRegularWeight, kNormalWidth);
    // With m and sb but no b, sb stands for bold, 20 away from 200 against 120 for m. With m
    // alone, bold text is set in m.
    const std::string bold = series.count("b") ? "b" : NearestSeries(series, kBoldWeight, kNormalWidth);
    if (!series.count("b")) standIns["b"] = bold;
    standIns["bx"] = bold;
    for (const auto& [missing, standIn] : standIns)
        for (const char* shape : kShapes) plan.substitutions.push_back({{missing, shape}, "", {standIn, shape}});
}

const char* const kReplaceHint = "; choose another name, or give --replace to install it all the same";

// A family whose name begins with another's may get TeX names of the other's fonts (dv in the
// series sl: dvslmnt1, as dvsl's regular font); a package or font definition file of the
// family's names elsewhere (TeX Live's lato.sty) would be hidden by the family's, or hide it.
void CheckFamilyNameIsFree(const std::string& name, const fs::path& tree, const std::vector<LatexEncoding>& encodings,
                           ProcessStarter& starter) {
    // The same name is passed over here, because installing a family again is allowed;
    // CheckFamilyFaceIsKept judges that case.
    for (const std::string& other : FamiliesInTree(tree))
        if (other != name && (other.starts_with(name) || name.starts_with(other)))
            throw RastrumError("The LaTeX family " + name + " and the family " + other + " in " + tree.string() +
                               " begin alike, so the TeX names of their fonts may collide" + kReplaceHint);
    std::vector<std::string> files = {name + ".sty"};
    for (const LatexEncoding& encoding : encodings) files.push_back(FdFileName(name, encoding));
    const fs::path folder = LatexFolder(tree) / name;
    Kpsewhich kpathsea(starter);
    // The program name makes kpsewhich search along LaTeX's own paths, where a clash would matter.
    for (const fs::path& found : kpathsea.Find(files, {"-progname=latex"})) {
        std::error_code ignored;
        // A file from an earlier install of this family is no clash. The comparison is by file
        // identity, so a tree reached through a link is still recognised; if the tree has no such
        // file, the one found belongs to someone else.
        if (fs::equivalent(found, folder / found.filename(), ignored)) continue;
        const bool package = found.extension() == ".sty";
        throw RastrumError(std::string(package ? "A LaTeX package " : "A font definition file ") +
                           found.filename().string() + " exists already: " + found.string() + kReplaceHint);
    }
}

// The family of that name in the tree, made of another face, is replaced only when the install
// says so.
void CheckFamilyFaceIsKept(const std::string& name, const fs::path& tree, const std::string& faceFamily) {
    const std::optional<FamilyRecord> old = ReadFamilyRecord(tree, name);
    // A family without a record, or with one of the same face, passes.
    if (!old || old->face == faceFamily) return;
    throw RastrumError("The LaTeX family " + name + " in " + tree.string() + " is made of " + old->face + ", not " +
                       faceFamily + "; give --replace to replace it (its fonts that " + faceFamily +
                       " does not make go with it), or choose another name");
}

// Under the tree's lock: the family's record among the changes. Of an earlier install of the same
// face the fonts and files that this one does not make again stay, and the record keeps them; of
// another face's (--replace) they go.
void RecordFamily(const fs::path& tree, const std::string& name, const std::string& faceFamily,
                  const std::vector<InstallOptions>& fonts, ChangesBeside& changes, MessageSink& messages) {
    // Call it once `changes.files` holds all the family's other files, for the record lists what
    // it finds there.
    FamilyRecord record{name, faceFamily, {}, {}};
    for (const InstallOptions& font : fonts) record.fonts.push_back(font.texName);
    // Paths are recorded relative to the tree; old ones are joined to it again before they go into
    // `filesGone`.
    for (const TreeFile& file : changes.files) record.files.push_back(file.target.lexically_relative(tree));
    if (const std::optional<FamilyRecord> old = ReadFamilyRecord(tree, name)) {
        const bool sameFace = old->face == faceFamily;
        // Say the same face was installed in T1 and now goes in as OT1: the T1 fonts are not among
        // the new ones, so they are carried over into the record. Were they left out, a later
        // replacement would not know to remove them.
        for (const std::string& font : old->fonts) {
            if (std::ranges::count(record.fonts, font) > 0) continue;
            if (sameFace) record.fonts.push_back(font);
            else changes.fontsGone.push_back(font);
        }
        for (const fs::path& file : old->files) {
            // A file written again by this install must not be listed as gone as well, nor
            // recorded twice.
            if (std::ranges::count(record.files, file) > 0) continue;
            if (sameFace) record.files.push_back(file);
            else changes.filesGone.push_back(tree / file);
        }
        if (!sameFace)
            messages.Show({"The LaTeX family " + name + " of " + old->face + " is replaced; " +
                               std::to_string(changes.fontsGone.size()) + " of its fonts, which " + faceFamily +
                               " does not make, go with it",
                           "Rastrum", MessageIcon::Information});
    }
    // Added last, after the files were listed, so the record does not name itself.
    changes.files.push_back({FamilyRecordPath(tree, name), FamilyRecordText(record), {}});
}

}  // namespace

// Weight comes first, then width, and m is dropped when a width is named: 80 at 100 gives m, 80 at
// 75 gives c, 200 at 75 gives bc.
std::string NfssSeries(int weight, int width) {
    const std::string weightName = Nearest(kWeights, weight);
    const std::string widthName = Nearest(kWidths, width);
    if (widthName.empty()) return weightName;
    return weightName == "m" ? widthName : weightName + widthName;
}

// The larger bound is tested first, as an oblique slant of 110 also passes the italic bound of
// 100. A slant below 100 counts as upright.
std::string NfssShapeOfSlant(int slant) {
    if (slant >= kObliqueSlant) return "sl";
    if (slant >= kItalicSlant) return "it";
    return "n";
}

// Relies on the order of `faces` where two fall into one series and shape: the earlier one gives
// the font.
LatexFamilyPlan PlanLatexFamily(const std::string& family, const std::vector<FamilyFace>& faces) {
    // The steps below, and InstallLatexFamily after this call, count on at least one face.
    if (faces.empty()) throw RastrumError("fontconfig knows no style of the family " + family);
    std::map<std::string, SeriesFaces> series;
    for (const FamilyFace& face : faces) {
        // Different weights can meet in one series: 75 and 80 both lie nearest to m, so the second
        // upright of the two adds no font.
        SeriesFaces& of = series[NfssSeries(face.weight, face.width)];
        of.weight = face.weight;
        of.width = face.width;
        of.styles.emplace(NfssShapeOfSlant(face.slant), face.face.style);  // the first face of a shape
    }
    LatexFamilyPlan plan;
    for (const auto& [name, of] : series) AddFontsOfSeries(name, of, plan);
    AddSeriesSubstitutions(series, plan);
    const std::string regular = series.count("m") ? "m" : NearestSeries(series, kRegularWeight, kNormalWidth);
    const SeriesFaces& regularFaces = series.at(regular);
    // Without an upright the first shape by name serves. There always is one, as a series exists
    // only because a face was put into it.
    plan.regularStyle = regularFaces.styles.count("n") ? regularFaces.styles.at("n") : regularFaces.styles.begin()->second;
    return plan;
}

// The parts are joined without a separator: family dvs, series m and shape n give dvsmn and then
// the encoding's token. That is why CheckFamilyNameIsFree refuses families whose names begin
// alike.
std::string LatexTexName(const std::string& name, const NfssShape& shape, const LatexEncoding& encoding) {
    return name + shape.series + shape.shape + encoding.Token();
}

// The plan is the same for all encodings, so the TeX names are filled in here. Fonts come first,
// sorted by shape, and the substitutions follow in the plan's order.
std::vector<FdEntry> FdEntriesOf(const std::string& name, const LatexFamilyPlan& plan, const LatexEncoding& encoding) {
    std::vector<FdEntry> entries;
    for (const LatexFont& font : plan.fonts) entries.push_back({font.shape, LatexTexName(name, font.shape, encoding), {}});
    std::sort(entries.begin(), entries.end(), [](const FdEntry& a, const FdEntry& b) { return a.shape < b.shape; });
    entries.insert(entries.end(), plan.substitutions.begin(), plan.substitutions.end());
    return entries;
}

LatexEncoding LatexEncodingOf(const std::string& name) {
    // Checked before reading, so that an encoding that merely exists as a file is refused when
    // LaTeX has no short name for it.
    if (!EncodingFileOfShortName(name))
        throw RastrumError("The encoding " + name + " is none LaTeX has; a LaTeX family takes T1, OT1, LY1, TS1 or T2A");
    const Encoding encoding = ReadEncodingOfTexInstallation(name);
    LatexEncoding latex;
    latex.name = name;
    // A slot keeps the first reading of its glyph; one without readings is left as LatexEncoding
    // sets it up.
    for (std::size_t slot = 0; slot < 256; ++slot)
        if (!encoding.table[slot].readings.empty()) latex.text[slot] = encoding.table[slot].readings.front();
    return latex;
}

// Raises on unusable arguments, encodings, faces and names before InstallFonts is reached, so such
// an error leaves the tree untouched.
std::vector<std::string> InstallLatexFamily(const InstallOptions& options, const std::vector<std::string>& encodings,
                                            MessageSink& messages, ProcessStarter& starter, BatchProgress& progress) {
    CheckTexName(options.latex);
    if (options.texmf.empty()) throw RastrumError("No TEXMF tree given");
    if (encodings.empty()) throw RastrumError("A LaTeX family needs an encoding (--encoding T1, for example)");
    if (options.sizes.size() > 1) throw RastrumError("A LaTeX family has one design size; every other is scaled from it");
    if (NamesFontFile(options.font))
        throw RastrumError("A LaTeX family is made of a family that fontconfig knows, not of a font file: " + options.font);
    std::vector<LatexEncoding> latexEncodings;
    for (const std::string& encoding : encodings) latexEncodings.push_back(LatexEncodingOf(encoding));

    const FontCatalog catalog;
    const std::vector<FamilyFace> faces = catalog.ListFamilyFaces(options.font);
    // Must come before the uses of `faces.front()` below, since it raises when the list is empty.
    const LatexFamilyPlan plan = PlanLatexFamily(options.font, faces);
    // The name as the catalog gives it, not as the user typed it; the record stores this one, and
    // later installs are compared with it.
    const std::string faceFamily = faces.front().face.family;
    // Always finds a face, because the plan took its regular style from this same list.
    const auto regular = std::find_if(faces.begin(), faces.end(),
                                      [&](const FamilyFace& face) { return face.face.style == plan.regularStyle; });
    const FaceRole role = RoleOfFace(regular->face.file, regular->face.index, regular->monospace);
    // The family name has passed already, but the series, shape and encoding added to it make a
    // new name that has to pass too.
    for (const LatexEncoding& encoding : latexEncodings)
        for (const LatexFont& font : plan.fonts) CheckTexName(LatexTexName(options.latex, font.shape, encoding));
    // Made absolute and normal because RecordFamily derives the recorded paths from it lexically,
    // without asking the disk.
    const fs::path tree = fs::absolute(options.texmf).lexically_normal();
    if (!options.replace) CheckFamilyNameIsFree(options.latex, tree, latexEncodings, starter);

    std::vector<InstallOptions> fonts;
    // `latexEncodings` and `encodings` run in parallel, so one index serves both. Two encodings
    // and a plan of eight fonts give sixteen installs.
    for (std::size_t e = 0; e < latexEncodings.size(); ++e) {
        for (const LatexFont& font : plan.fonts) {
            // The copy carries over the tree, resolution, magnifications, threads and `replace`;
            // what differs from font to font is set below.
            InstallOptions one = options;
            // Cleared because each copy asks for a single font, not for the whole family again.
            one.latex.clear();
            one.font = faceFamily;
            one.style = font.style;
            // The one design size defaults to 10 points; as there is just one, no size is added to
            // the TeX name.
            one.sizes = {options.sizes.empty() ? 10 : options.sizes.front()};
            one.texName = LatexTexName(options.latex, font.shape, latexEncodings[e]);
            one.shape = font.glyphShape;
            one.encoding = encodings[e];
            fonts.push_back(std::move(one));
        }
    }
    if (!options.replace) CheckFamilyFaceIsKept(options.latex, tree, faceFamily);
    // The family's files go in with its fonts, in one change of the tree.
    const FilesBeside beside = [&](const std::vector<PlannedFont>& planned) {
        // Only the route's files are moved out below; its maps are still needed for the package
        // text.
        OutlineRoute route = OutlineRouteOf(options.latex, tree, planned, starter);
        ChangesBeside changes;
        changes.files = std::move(route.files);
        const fs::path folder = LatexFolder(tree) / options.latex;
        for (const LatexEncoding& encoding : latexEncodings) {
            changes.files.push_back({folder / FdFileName(options.latex, encoding),
                                     FdText(options.latex, faceFamily, encoding, FdEntriesOf(options.latex, plan, encoding)), {}});
            changes.files.push_back({folder / CmapFileName(options.latex, encoding), CmapText(options.latex, encoding), {}});
        }
        changes.files.push_back({folder / (options.latex + ".sty"), StyText(options.latex, faceFamily, role, latexEncodings, route.maps), {}});
        // Comes after all other files are in `changes`, as the record is drawn from them. `fonts`
        // is captured by reference and must stay as it is until InstallFonts returns.
        RecordFamily(tree, options.latex, faceFamily, fonts, changes, messages);
        return changes;
    };
    MessagesShownOnce shownOnce(messages);
    return InstallFonts(fonts, beside, shownOnce, starter, progress, SystemClock());
}

int RunInstallLatexFamily(const InstallOptions& options, const std::vector<std::string>& encodings,
                          MessageSink& messages, BatchProgress& progress) {
    PosixProcessStarter starter;
    // The starter lives on this frame and is used only while TellInstalled runs the lambda.
    return TellInstalled([&] { return InstallLatexFamily(options, encodings, messages, starter, progress); }, messages);
}

}  // namespace rastrum::texmf
