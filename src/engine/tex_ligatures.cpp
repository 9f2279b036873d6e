/*
 * Puts an encoding's ligatures, which are given by glyph name, on its slots and works them into a
 * kerning program. EncodingLigKern turns names into slots; TexLigatureGroups and BoundaryLigatures
 * then drop what the face lacks and translate slots to destination codes; MergeLigatures adds the
 * groups to the program, and RemoveKerns takes kerns out of it. Converted is indexed by slot and
 * the program holds destination codes, so the test has to come before the translation. Where two
 * ligatures claim one pair, the earlier one wins, so list order is priority. LigatureLoopOf works
 * on the encoding alone, without a face.
 */
#include "engine/tex_ligatures.h"

#include <algorithm>

#include "engine/ligature_loops.h"

namespace rastrum {

namespace {

// Finds the group of `left` or inserts an empty one before the first group with a higher code: 97
// goes between 70 and 102. The whole program is searched first because its groups need not be
// ascending once a code table has mapped them. The reference holds only until the next insertion
// into `program`.
PlKernGroup& GroupOf(std::vector<PlKernGroup>& program, std::uint8_t left) {
    const auto same = std::find_if(program.begin(), program.end(), [&](const PlKernGroup& g) { return g.left == left; });
    if (same != program.end()) return *same;
    const auto higher = std::find_if(program.begin(), program.end(), [&](const PlKernGroup& g) { return g.left > left; });
    return *program.insert(higher, PlKernGroup{left, {}, {}});
}

// The list belongs to one left character, so an equal right character means the same pair; the
// later ligature is dropped.
void AddLigature(std::vector<PlLigature>& ligatures, const PlLigature& ligature) {
    const bool pairTaken = std::any_of(ligatures.begin(), ligatures.end(),
                                       [&](const PlLigature& l) { return l.right == ligature.right; });
    if (!pairTaken) ligatures.push_back(ligature);
}

// The left character is not looked at here: TexLigatureGroups tests it itself, and a boundary
// program has none. A right boundary needs no converted character, as it stands for the end of a
// word.
bool Kept(const CharMetrics& metrics, const TexLigature& ligature) {
    return (ligature.rightIsBoundary || metrics.Converted[ligature.right]) && metrics.Converted[ligature.result];
}

PlLigature Destination(const TexLigature& ligature, const CodeMap& codes) {
    const std::uint8_t right = ligature.rightIsBoundary ? ligature.right : codes.DestinationCode(ligature.right);
    return {right, codes.DestinationCode(ligature.result), ligature.op};
}

// A single empty optional stands for any glyph. An empty list means that the encoding has no slot
// of that name, and the removal then yields nothing.
std::vector<std::optional<std::uint8_t>> SlotsOrAny(const Encoding& encoding, const std::string& name) {
    if (name == kAnyGlyph) return {std::nullopt};
    std::vector<std::optional<std::uint8_t>> slots;
    for (const int slot : encoding.SlotsOf(name)) slots.emplace_back(static_cast<std::uint8_t>(slot));
    return slots;
}

// The slots of the ligature's glyph `which` (0 left, 1 right, 2 result): by name, and by the
// character where the ligature gives one.
std::vector<int> SlotsOfGlyph(const Encoding& encoding, const NamedLigature& named, std::size_t which) {
    const std::string& name = which == 0 ? named.left : which == 1 ? named.right : named.result;
    // Only a list of exactly three characters can be indexed by `which`; with any other length the
    // names alone decide.
    if (named.characters.size() != 3) return encoding.SlotsOf(name);
    return encoding.SlotsOf(name, named.characters[which]);
}

// One named ligature on every pair of slots of its names.
void AddNamedLigature(const Encoding& encoding, const NamedLigature& named, SlotLigKern& program) {
    // A left name on two slots and a right name on three give six steps. The result is one
    // character, so its first slot serves for all of them; without a slot for it there is no
    // ligature.
    const std::vector<int> results = SlotsOfGlyph(encoding, named, 2);
    if (results.empty()) return;
    const auto result = static_cast<std::uint8_t>(results.front());
    const bool leftBoundary = named.left == kBoundaryName;
    const bool rightBoundary = named.right == kBoundaryName;
    // A step before the word boundary needs a character to stand for it, so without one the
    // ligature is left out.
    if (rightBoundary && !program.boundaryChar) return;
    // The 0 only makes the loop run once: steps in boundaryLigatures are used without their left
    // code, and kBoundaryLeft would not fit in its 8 bits.
    const std::vector<int> lefts = leftBoundary ? std::vector<int>{0} : SlotsOfGlyph(encoding, named, 0);
    const std::vector<int> rights =
        rightBoundary ? std::vector<int>{*program.boundaryChar} : SlotsOfGlyph(encoding, named, 1);
    for (const int left : lefts)
        for (const int right : rights) {
            const TexLigature ligature{static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(right), result,
                                       named.op, rightBoundary};
            (leftBoundary ? program.boundaryLigatures : program.ligatures).push_back(ligature);
        }
}

// The encoding's named ligatures in the order they are put on its slots: its own program (or
// TeX's usual ligatures), then the f-ligatures unless left out. Loops are looked for with the
// f-ligatures in, as the face is not known yet.
std::vector<NamedLigature> NamedLigaturesOf(const Encoding& encoding, bool fLigatures = true) {
    const LigKernProgram& given = encoding.ligKern;
    // A program of the encoding's own replaces the usual ligatures even when it is empty. The
    // f-ligatures come last, so they yield to it on a shared pair.
    std::vector<NamedLigature> named = given.given ? given.ligatures : UsualTexLigatures();
    if (fLigatures) named.insert(named.end(), FLigatures().begin(), FLigatures().end());
    return named;
}

// AddNamedLigature reads the boundary character from the program it fills, so a program has to
// start from here.
SlotLigKern BoundaryOnly(const Encoding& encoding) {
    SlotLigKern program;
    if (encoding.ligKern.boundaryChar) program.boundaryChar = static_cast<std::uint8_t>(*encoding.ligKern.boundaryChar);
    return program;
}

std::string SlotName(const Encoding& encoding, int slot) {
    // Tested first because the boundary is not a slot of the table.
    if (slot == kBoundaryLeft) return std::string(kBoundaryName);
    const std::string& name = encoding.table[static_cast<std::size_t>(slot)].glyphName;
    return name.empty() ? "slot " + std::to_string(slot) : name;
}

}  // namespace

std::optional<std::string> LigatureLoopOf(const Encoding& encoding) {
    if (encoding.codePage) return std::nullopt;
    // Each slot step with the named step it comes from.
    std::vector<LoopStep> steps;
    std::vector<std::size_t> origins;
    const std::vector<NamedLigature> named = NamedLigaturesOf(encoding);
    for (std::size_t i = 0; i < named.size(); ++i) {
        // A fresh program for each named ligature shows which slot steps came from it.
        SlotLigKern one = BoundaryOnly(encoding);
        AddNamedLigature(encoding, named[i], one);
        for (const TexLigature& l : one.ligatures) steps.push_back({l.left, l.right, l.result, l.op});
        for (const TexLigature& l : one.boundaryLigatures) steps.push_back({kBoundaryLeft, l.right, l.result, l.op});
        // resize fills only the new entries: when steps grows from 3 to 5, entries 3 and 4 get i
        // and the earlier ones keep theirs. Both lists thus stay equally long.
        origins.resize(steps.size(), i);
    }
    const std::vector<std::size_t> loop = FindLigatureLoop(steps);
    if (loop.empty()) return std::nullopt;
    std::string text;
    std::vector<std::size_t> told;
    for (const std::size_t step : loop) {
        // One named step on several slots may occur more than once in the loop but is told once.
        if (std::find(told.begin(), told.end(), origins[step]) != told.end()) continue;
        told.push_back(origins[step]);
        // The first step brings the opening quote, and the closing one follows the last: two steps
        // read "A ; B ;".
        text += (text.empty() ? "\"" : " ; ") + LigKernStepText(named[origins[step]]);
    }
    const LoopStep& first = steps[loop.front()];
    return "from " + SlotName(encoding, first.left) + " followed by " + SlotName(encoding, first.right) + ", the steps " +
           text + " ;\" lead back to the same pair";
}

SlotLigKern EncodingLigKern(const Encoding& encoding, bool fLigatures) {
    SlotLigKern program = BoundaryOnly(encoding);
    const LigKernProgram& given = encoding.ligKern;
    for (const NamedLigature& named : NamedLigaturesOf(encoding, fLigatures)) AddNamedLigature(encoding, named, program);
    // Each removal becomes every pairing of its left and right slots; "any" counts as one entry,
    // not 256.
    for (const NamedKernRemoval& removal : given.removedKerns)
        for (const std::optional<std::uint8_t> left : SlotsOrAny(encoding, removal.left))
            for (const std::optional<std::uint8_t> right : SlotsOrAny(encoding, removal.right))
                program.removedKerns.push_back({left, right});
    return program;
}

// Two slots with one destination code share a group, in which the first ligature of a pair stays.
// The groups come out in ascending order, as each is inserted in its place into a list that starts
// empty.
std::vector<PlKernGroup> TexLigatureGroups(const CharMetrics& metrics, const CodeMap& codes,
                                           std::span<const TexLigature> ligatures) {
    std::vector<PlKernGroup> groups;
    for (const TexLigature& ligature : ligatures) {
        if (!metrics.Converted[ligature.left] || !Kept(metrics, ligature)) continue;
        AddLigature(GroupOf(groups, codes.DestinationCode(ligature.left)).ligatures, Destination(ligature, codes));
    }
    return groups;
}

std::vector<PlLigature> BoundaryLigatures(const CharMetrics& metrics, const CodeMap& codes,
                                          std::span<const TexLigature> ligatures) {
    std::vector<PlLigature> steps;
    for (const TexLigature& ligature : ligatures)
        if (Kept(metrics, ligature)) AddLigature(steps, Destination(ligature, codes));
    return steps;
}

// Ligatures already in the program keep their pairs, and kerns are not touched; a left code
// without a group gets one without kerns. `groups` must be a different list from `program`, whose
// elements move on insertion.
void MergeLigatures(std::vector<PlKernGroup>& program, const std::vector<PlKernGroup>& groups) {
    for (const PlKernGroup& group : groups) {
        PlKernGroup& into = GroupOf(program, group.left);
        for (const PlLigature& ligature : group.ligatures) AddLigature(into.ligatures, ligature);
    }
}

// Removals name slots but the program already holds destination codes, so each slot is translated
// before it is compared. A group that loses all its kerns stays in the program. The caller
// subtracts the count from its number of pairs, to tell these kerns from those cut for lack of
// room.
std::size_t RemoveKerns(std::vector<PlKernGroup>& program, std::span<const RemovedKern> removed, const CodeMap& codes) {
    const auto matches = [&](std::optional<std::uint8_t> slot, std::uint8_t code) {
        return !slot || codes.DestinationCode(*slot) == code;
    };
    std::size_t count = 0;
    for (PlKernGroup& group : program)
        count += std::erase_if(group.kerns, [&](const PlKern& kern) {
            // A kern that several removals match is erased and counted once.
            return std::any_of(removed.begin(), removed.end(), [&](const RemovedKern& r) {
                return matches(r.left, group.left) && matches(r.right, kern.right);
            });
        });
    return count;
}

}  // namespace rastrum
