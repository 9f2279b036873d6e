/*
 * Strips the common start and end of the two texts and looks for a line break in what remains of
 * `before`.
 */
#include "support/line_edits.h"

namespace rastrum::testing {

bool KeepsAllButOneLine(std::string_view before, std::string_view after) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    // Counted only beyond the prefix, so no character is shared twice: "aa" to "a" leaves one "a",
    // not a negative length.
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return before.substr(prefix, before.size() - prefix - suffix).find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace rastrum::testing
