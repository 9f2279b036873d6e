/*
 * Decides which kerns survive when a lig/kern program outgrows a TFM file. A program that passes a
 * quick count is left untouched; otherwise its kerns are ranked by magnitude and admitted one by
 * one against running totals, and the groups are rebuilt in program order from the marks this
 * leaves.
 */
#include "engine/kerning_fit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "metrics/pl_number.h"

namespace rastrum {

namespace {

// Indices into the program, valid until the rebuild at the end changes it.
struct KernAt {
    std::size_t group;
    std::size_t kern;
};

std::size_t KernCount(const std::vector<PlKernGroup>& program) {
    std::size_t count = 0;
    for (const PlKernGroup& group : program) count += group.kerns.size();
    return count;
}

std::size_t LigatureCount(const std::vector<PlKernGroup>& program) {
    std::size_t count = 0;
    for (const PlKernGroup& group : program) count += group.ligatures.size();
    return count;
}

bool Fits(std::size_t steps, std::size_t amounts) {
    // Steps and amounts share the words left in the file: 32000 steps leave room for 128 amounts.
    return steps <= kTfmLigKernSteps && amounts <= kTfmKernAmounts && steps + amounts <= kTfmWordsForKerning;
}

bool FitsAsItIs(const std::vector<PlKernGroup>& program, std::size_t kerns, std::size_t boundarySteps) {
    // Takes each kern for a distinct amount, so it can fail a program that the exact count then
    // keeps whole, such as 6000 kerns of ten amounts.
    return Fits(kerns + LigatureCount(program) + program.size() + boundarySteps, std::min(kerns, kTfmKernAmounts + 1));
}

}  // namespace

std::size_t FitKerningProgramToTfm(std::vector<PlKernGroup>& program, std::size_t boundarySteps) {
    const std::size_t kerns = KernCount(program);
    if (FitsAsItIs(program, kerns, boundarySteps)) return kerns;

    std::vector<KernAt> order;
    order.reserve(kerns);
    for (std::size_t g = 0; g < program.size(); ++g)
        for (std::size_t k = 0; k < program[g].kerns.size(); ++k) order.push_back({g, k});
    const auto magnitude = [&](const KernAt& at) { return std::fabs(program[at.group].kerns[at.kern].amount); };
    std::stable_sort(order.begin(), order.end(), [&](const KernAt& a, const KernAt& b) { return magnitude(a) > magnitude(b); });

    std::vector<std::vector<bool>> keep(program.size());
    for (std::size_t g = 0; g < program.size(); ++g) keep[g].assign(program[g].kerns.size(), false);
    // The ligatures stay, with their labels.
    std::set<std::size_t> labels;
    for (std::size_t g = 0; g < program.size(); ++g)
        if (!program[g].ligatures.empty()) labels.insert(g);
    const std::size_t ligatures = LigatureCount(program) + boundarySteps;
    std::set<std::string> amounts;
    std::size_t kept = 0;
    for (const KernAt& at : order) {
        // Amounts are compared as written, so 0.1234561 and 0.1234564 share one word.
        const std::string amount = FormatPlReal(program[at.group].kerns[at.kern].amount, 6);
        // The first kern of a group without a label costs two steps, its own and the label's.
        const std::size_t labelCount = labels.size() + (labels.contains(at.group) ? 0 : 1);
        const std::size_t amountCount = amounts.size() + (amounts.contains(amount) ? 0 : 1);
        // Stopping at the first misfit, not skipping it, keeps any smaller kern from outliving a
        // larger one.
        if (!Fits(ligatures + kept + 1 + labelCount, amountCount)) break;
        labels.insert(at.group);
        amounts.insert(amount);
        keep[at.group][at.kern] = true;
        ++kept;
    }

    std::vector<PlKernGroup> fitted;
    for (std::size_t g = 0; g < program.size(); ++g) {
        PlKernGroup group{program[g].left, {}, std::move(program[g].ligatures)};
        for (std::size_t k = 0; k < program[g].kerns.size(); ++k)
            if (keep[g][k]) group.kerns.push_back(program[g].kerns[k]);
        if (!group.kerns.empty() || !group.ligatures.empty()) fitted.push_back(std::move(group));
    }
    program = std::move(fitted);
    return kept;
}

}  // namespace rastrum
