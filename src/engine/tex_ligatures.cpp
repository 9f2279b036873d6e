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

void AddLigature(PlKernGroup& group, const PlLigature& ligature) {
    const bool pairTaken = std::any_of(group.ligatures.begin(), group.ligatures.end(),
                                       [&](const PlLigature& l) { return l.right == ligature.right; });
    if (!pairTaken) group.ligatures.push_back(ligature);
}

}  // namespace

std::vector<PlKernGroup> TexLigatureGroups(const CharMetrics& metrics, const CodeMap& codes) {
    std::vector<PlKernGroup> groups;
    for (const TexLigature& ligature : kTexLigatures) {
        if (!metrics.Converted[ligature.left] || !metrics.Converted[ligature.right] || !metrics.Converted[ligature.result])
            continue;
        AddLigature(GroupOf(groups, codes.DestinationCode(ligature.left)),
                    {codes.DestinationCode(ligature.right), codes.DestinationCode(ligature.result)});
    }
    return groups;
}

void MergeLigatures(std::vector<PlKernGroup>& program, const std::vector<PlKernGroup>& groups) {
    for (const PlKernGroup& group : groups) {
        PlKernGroup& into = GroupOf(program, group.left);
        for (const PlLigature& ligature : group.ligatures) AddLigature(into, ligature);
    }
}

}  // namespace rastrum
