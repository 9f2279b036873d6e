/*
 * Checks that a family and style exist in the catalog and words the error when they do not. A
 * family with faces but not the style gets its list of styles; an unknown one gets the nearest
 * names, found by edit distance over folded spellings.
 */
#include "cli/font_suggestions.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "common/error.h"

namespace rastrum::cli {

namespace {

// Goes byte by byte; the unsigned char matters because isspace and tolower are undefined for
// negative values.
std::string Folded(const std::string& text) {
    std::string folded;
    for (const unsigned char c : text)
        if (!std::isspace(c)) folded += static_cast<char>(std::tolower(c));
    return folded;
}

// Levenshtein's distance: the fewest insertions, deletions and replacements from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    // One row stands for the whole table: after round i, row[j] is the distance from the first i
    // bytes of `a` to the first j of `b`.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Kept before it is overwritten, since the next column needs it as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// `last` replaces the comma before the final item: A, B, C with " and " gives "A, B and C"; one
// item stands alone.
std::string Joined(const std::vector<std::string>& items, const std::string& last) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? last : ", ";
        text += items[i];
    }
    return text;
}

}  // namespace

std::vector<std::string> NearestFamilies(const std::string& typed, const std::vector<std::string>& known) {
    // "DejaVu Serf" folds to 10 letters, so 3 edits are allowed; "dejavuserif" is 1 away and
    // "dejavusans" 3.
    const std::string wanted = Folded(typed);
    // A third of the name may be mistyped, and never less than two letters.
    const std::size_t allowed = std::max<std::size_t>(2, wanted.size() / 3);
    std::vector<std::pair<std::size_t, std::string>> near;
    // The set drops the repeats of families with several faces and puts the names in order, which
    // the stable sort keeps among equal distances.
    for (const std::string& family : std::set<std::string>(known.begin(), known.end())) {
        const std::string candidate = Folded(family);
        std::size_t distance = EditDistance(wanted, candidate);
        // A name cut short counts as one slip: "DejaVu" is 4 edits from "dejavusans", above its
        // limit of 2, yet gets 1. An empty name is left out because every family starts with it.
        if (candidate.starts_with(wanted) && !wanted.empty()) distance = std::min<std::size_t>(distance, 1);
        if (distance <= allowed) near.emplace_back(distance, family);
    }
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> nearest;
    // The size test comes first, so front() is not reached when nothing is near.
    for (std::size_t i = 0; i < near.size() && i < 3 && near[i].first == near.front().first; ++i)
        nearest.push_back(near[i].second);
    return nearest;
}

void CheckFamilyAndStyle(const FontCatalog& catalog, const std::string& family, const std::string& style) {
    if (catalog.FindFace(family, style)) return;
    const std::vector<FamilyFace> faces = catalog.ListFamilyFaces(family);
    if (!faces.empty()) {
        std::set<std::string> styles;
        for (const FamilyFace& face : faces) styles.insert(face.face.style);
        throw RastrumError("Style " + style + " not found in " + faces.front().face.family + "; its styles are " +
                           Joined({styles.begin(), styles.end()}, " and "));
    }
    std::vector<std::string> families;
    for (const FaceEntry& face : catalog.ListTrueTypeFaces()) families.push_back(face.family);
    const std::vector<std::string> nearest = NearestFamilies(family, families);
    std::string text = "Font not found: " + family + ".";
    if (!nearest.empty()) text += " Did you mean " + Joined(nearest, " or ") + "?";
    throw RastrumError(text + " rastrum-cli fonts lists every face");
}

}  // namespace rastrum::cli
