/*
 * Plans the outline route in two passes over the planned fonts. The first keeps the fonts a map
 * line can serve and gathers the file names of their faces; kpathsea is then asked about all those
 * names together, and the second pass fixes each face's name and builds the encoding files, links
 * and map texts. The names must be complete before the question is asked, hence two passes. The
 * result is a list of tree files that the function returns without writing them itself.
 */
#include "texmf/outline_maps.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "common/text.h"
#include "texmf/font_encodings.h"
#include "texmf/kpathsea.h"
#include "texmf/texmf_paths.h"

namespace rastrum::texmf {

namespace fs = std::filesystem;

namespace {

// A number as a map line holds it: plain decimals, no exponent.
std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    // Six decimals are always printed, so the trimming stops at the point at the latest and the
    // zeros of a whole number survive: 10.000000 becomes "10." and then "10", and a sixth becomes
    // "0.166667".
    std::string decimal = text;
    while (decimal.back() == '0') decimal.pop_back();
    if (decimal.back() == '.') decimal.pop_back();
    return decimal;
}

// Fields of a map line are parted by blanks, so a name with a blank, a quote or a control
// character would break the line. Bytes beyond ASCII fail too, whether char is signed (below the
// blank) or unsigned (above "~").
bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c <= '~' && c != '"'; });
}

bool EndsWithTtf(const std::string& name) {
    // Without this check the subtraction below would wrap around for a short name and substr would
    // throw.
    if (name.size() < 4) return false;
    return AsciiLowercase(name.substr(name.size() - 4)) == ".ttf";
}

// Links are followed, so a link to the face counts as the face. When either path cannot be
// examined the answer is false, and the face gets a link of its own.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ignored;
    return fs::equivalent(a, b, ignored);
}

// Where kpathsea finds files of these names now; by name.
std::map<std::string, fs::path> FoundByName(const std::set<std::string>& names, ProcessStarter& starter) {
    std::map<std::string, fs::path> found;
    Kpsewhich kpathsea(starter);
    // A name that kpathsea does not find has no entry in the result; of several paths with one
    // file name, emplace keeps the first.
    for (const fs::path& path : kpathsea.Find({names.begin(), names.end()}, {}))
        found.emplace(path.filename().string(), path);
    return found;
}

// A font that passed the first pass. The pointer goes into the caller's vector, which must outlive
// the line; the layout is owned here, so that the second pass need not work it out again.
struct Line {
    const PlannedFont* font;
    OutlineLayout layout;
};

}  // namespace

OutlineRoute OutlineRouteOf(const std::string& family, const fs::path& tree, const std::vector<PlannedFont>& fonts,
                            ProcessStarter& starter) {
    std::vector<Line> lines;
    std::set<std::string> faceNames;
    for (const PlannedFont& font : fonts) {
        // Tested before the layout is worked out, so that a font which gets no line costs no look
        // at its face. A font without an encoding, or with a code page for one, has no line in
        // either map.
        if (font.entry->shape.smallCaps || !font.font->encoding || font.font->encoding->codePage) continue;
        OutlineLayout layout = OutlineLayoutOf(*font.font);
        // The PostScript name becomes a field of pdfTeX's line and part of a link's file name, so
        // it has to be one plain word.
        if (layout.inCollection || !IsPlainName(layout.postScriptName)) continue;
        faceNames.insert(fs::path(font.font->file).filename().string());
        lines.push_back({&font, std::move(layout)});
    }
    OutlineRoute route;
    // Returns before kpsewhich is run; both map names stay empty.
    if (lines.empty()) return route;

    const std::map<std::string, fs::path> found = FoundByName(faceNames, starter);
    std::map<std::string, std::string> nameOfFace;  // by face file: the name the maps give it
    std::set<std::string> linkNames;
    std::string pdftex = "% rastrum-" + family + ".map: pdfTeX's map of the outlines of the LaTeX family " + family +
                         ", made by Rastrum.\n";
    std::string dvipdfmx = "% rastrum-" + family + "-dvipdfmx.map: dvipdfmx's map of the outlines of the LaTeX family " +
                           family + ", made by Rastrum.\n";
    bool anyPdftex = false, anyDvipdfmx = false;
    for (const Line& line : lines) {
        const std::string& file = line.font->font->file;
        const std::string& texName = line.font->entry->texName;
        // Fonts that share a face file share its name: the first of them settles it and adds the
        // link if one is needed, the later ones reuse it.
        if (!nameOfFace.count(file)) {
            const std::string base = fs::path(file).filename().string();
            const auto where = found.find(base);
            // Finding the name is not enough: kpathsea may find another file of the same name, say
            // another version of the face, and the driver would then embed outlines that do not
            // match the layout.
            if (IsPlainName(base) && EndsWithTtf(base) && where != found.end() && SameFile(where->second, file)) {
                nameOfFace[file] = base;
            } else {
                // Two faces of one PostScript name (two versions of a face) get links of their own.
                std::string stem = "rastrum-" + family + "-" + line.layout.postScriptName;
                // The first face of a PostScript name gets the bare stem, the next one "-2", then
                // "-3", until the name is free.
                for (int other = 2; linkNames.count(stem + ".ttf"); ++other)
                    stem = "rastrum-" + family + "-" + line.layout.postScriptName + "-" + std::to_string(other);
                const fs::path link = FaceLinkFolder(tree, family) / (stem + ".ttf");
                linkNames.insert(link.filename().string());
                // The target is made absolute because a relative one would be resolved from the
                // link's own folder, not from the current one.
                route.files.push_back({link, {}, fs::absolute(file)});
                nameOfFace[file] = link.filename().string();
            }
        }
        const fs::path encoding = OutlineEncodingPath(tree, texName);
        route.files.push_back({encoding, OutlineEncodingText(texName, line.layout), {}});
        const GlyphShape& shape = line.font->entry->shape;
        const std::string encodingName = encoding.filename().string();
        if (shape.IsPlain()) {
            pdftex += texName + " " + line.layout.postScriptName + " <" + encodingName + " <" + nameOfFace[file] + "\n";
            anyPdftex = true;
        }
        if (line.layout.dvipdfmxFindsAll) {
            dvipdfmx += texName + " " + encodingName + " " + nameOfFace[file];
            // The defaults, slant 0 and extension 1, are left out, so an upright font of normal
            // width ends its line at the face's name.
            if (shape.slant != 0.0) dvipdfmx += " -s " + Decimal(shape.slant);
            if (shape.extend != 1.0) dvipdfmx += " -e " + Decimal(shape.extend);
            dvipdfmx += "\n";
            anyDvipdfmx = true;
        }
    }
    // A map that got no line is not added, and its name stays empty to tell the caller so.
    if (anyPdftex) {
        route.files.push_back({PdftexMapPath(tree, family), pdftex, {}});
        route.maps.pdftexMap = PdftexMapPath(tree, family).filename().string();
    }
    if (anyDvipdfmx) {
        route.files.push_back({DvipdfmxMapPath(tree, family), dvipdfmx, {}});
        route.maps.dvipdfmxMap = DvipdfmxMapPath(tree, family).filename().string();
    }
    return route;
}

}  // namespace rastrum::texmf
