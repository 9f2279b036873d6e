#include "engine/tex_ligatures.h"

#include <algorithm>

namespace rastrum {

namespace {

PlKernGroup& GroupOf(std::vector<PlKernGroup>& program, std::uint8_t left) {
    const auto same = std::find_if(program.begin(), program.end(), [&](const PlKernGroup& g) { return g.left == left; });
    if (same != program.end()) return *same;
    const auto higher = std::find_if(program.begin(), program.end(), [&](const PlKernGroup& g) { return g.left > left; });
    return *program.insert(higher, PlKernGroup{left, {}, {}});
}

void AddLigature(std::vector<PlLigature>& ligatures, const PlLigature& ligature) {
    const bool pairTaken = std::any_of(ligatures.begin(), ligatures.end(),
                                       [&](const PlLigature& l) { return l.right == ligature.right; });
    if (!pairTaken) ligatures.push_back(ligature);
}

bool Kept(const CharMetrics& metrics, const TexLigature& ligature) {
    return (ligature.rightIsBoundary || metrics.Converted[ligature.right]) && metrics.Converted[ligature.result];
}

PlLigature Destination(const TexLigature& ligature, const CodeMap& codes) {
    const std::uint8_t right = ligature.rightIsBoundary ? ligature.right : codes.DestinationCode(ligature.right);
    return {right, codes.DestinationCode(ligature.result), ligature.op};
}

std::vector<std::optional<std::uint8_t>> SlotsOrAny(const Encoding& encoding, const std::string& name) {
    if (name == kAnyGlyph) return {std::nullopt};
    std::vector<std::optional<std::uint8_t>> slots;
    for (const int slot : encoding.SlotsOf(name)) slots.emplace_back(static_cast<std::uint8_t>(slot));
    return slots;
}

// One named ligature on every pair of slots of its names.
void AddNamedLigature(const Encoding& encoding, const NamedLigature& named, SlotLigKern& program) {
    const std::vector<int> results = encoding.SlotsOf(named.result);
    if (results.empty()) return;
    const auto result = static_cast<std::uint8_t>(results.front());
    const bool leftBoundary = named.left == kBoundaryName;
    const bool rightBoundary = named.right == kBoundaryName;
    if (rightBoundary && !program.boundaryChar) return;
    const std::vector<int> lefts = leftBoundary ? std::vector<int>{0} : encoding.SlotsOf(named.left);
    const std::vector<int> rights = rightBoundary ? std::vector<int>{*program.boundaryChar} : encoding.SlotsOf(named.right);
    for (const int left : lefts)
        for (const int right : rights) {
            const TexLigature ligature{static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(right), result,
                                       named.op, rightBoundary};
            (leftBoundary ? program.boundaryLigatures : program.ligatures).push_back(ligature);
        }
}

}  // namespace

SlotLigKern EncodingLigKern(const Encoding& encoding, bool fLigatures) {
    SlotLigKern program;
    const LigKernProgram& given = encoding.ligKern;
    if (given.boundaryChar) program.boundaryChar = static_cast<std::uint8_t>(*given.boundaryChar);
    for (const NamedLigature& named : given.given ? given.ligatures : UsualTexLigatures())
        AddNamedLigature(encoding, named, program);
    if (fLigatures)
        for (const NamedLigature& named : FLigatures()) AddNamedLigature(encoding, named, program);
    for (const NamedKernRemoval& removal : given.removedKerns)
        for (const std::optional<std::uint8_t> left : SlotsOrAny(encoding, removal.left))
            for (const std::optional<std::uint8_t> right : SlotsOrAny(encoding, removal.right))
                program.removedKerns.push_back({left, right});
    return program;
}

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

void MergeLigatures(std::vector<PlKernGroup>& program, const std::vector<PlKernGroup>& groups) {
    for (const PlKernGroup& group : groups) {
        PlKernGroup& into = GroupOf(program, group.left);
        for (const PlLigature& ligature : group.ligatures) AddLigature(into.ligatures, ligature);
    }
}

std::size_t RemoveKerns(std::vector<PlKernGroup>& program, std::span<const RemovedKern> removed, const CodeMap& codes) {
    const auto matches = [&](std::optional<std::uint8_t> slot, std::uint8_t code) {
        return !slot || codes.DestinationCode(*slot) == code;
    };
    std::size_t count = 0;
    for (PlKernGroup& group : program)
        count += std::erase_if(group.kerns, [&](const PlKern& kern) {
            return std::any_of(removed.begin(), removed.end(), [&](const RemovedKern& r) {
                return matches(r.left, group.left) && matches(r.right, kern.right);
            });
        });
    return count;
}

}  // namespace rastrum
