/*
 * Compares byte strings and folder listings and words a failure by the place where they part. Both
 * SameBytes overloads defined here end in Difference, whose empty result means equality and which
 * quotes the surroundings through Excerpt. SameTree cuts each entry into name and content, pairs
 * the entries by name and calls Difference for names found on both sides.
 */
#include "support/same_bytes.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace rastrum::testing {

namespace {

// An excerpt starts up to kShown bytes before the difference and holds at most twice that many: a
// difference at byte 100 shows bytes 84 to 115, one at byte 5 starts at byte 0.
constexpr std::size_t kShown = 16;  // bytes shown on each side of the first difference

// The bytes of `text` from `from`, at most kShown of them, printable ones as they are.
std::string Excerpt(std::string_view text, std::size_t from) {
    std::string shown = "\"";
    for (std::size_t at = from; at < std::min(text.size(), from + 2 * kShown); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Quotes and backslashes are escaped too, so a literal backslash in the data cannot be
        // mistaken for the start of an escape.
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return shown + "\"";
}

// Empty when they are the same; else where they differ.
std::string Difference(std::string_view actual, std::string_view expected) {
    // Given both ends, std::mismatch stops at the end of the shorter text. "abc" against "abcd"
    // therefore differs at byte 3, with sizes 3 and 4.
    const auto [actualEnd, expectedEnd] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (actualEnd == actual.end() && expectedEnd == expected.end()) return {};
    const auto offset = static_cast<std::size_t>(actualEnd - actual.begin());
    const std::size_t from = offset > kShown ? offset - kShown : 0;
    return "first differ at byte " + std::to_string(offset) + " (sizes " + std::to_string(actual.size()) + " and " +
           std::to_string(expected.size()) + "); from byte " + std::to_string(from) + ": " + Excerpt(actual, from) +
           " against " + Excerpt(expected, from);
}

// An entry without " = ", such as "folder/", is all name, because substr with npos keeps
// everything; ContentOf gives it empty content.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find(" = ")); }
std::string_view ContentOf(std::string_view entry) {
    const std::size_t at = entry.find(" = ");
    return at == std::string_view::npos ? std::string_view() : entry.substr(at + 3);
}

}  // namespace

::testing::AssertionResult SameBytes(const char* actualExpression, const char* expectedExpression,
                                     std::string_view actual, std::string_view expected) {
    const std::string difference = Difference(actual, expected);
    if (difference.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualExpression << " and " << expectedExpression << " " << difference;
}

::testing::AssertionResult SameBytes(const char* actualExpression, const char* expectedExpression,
                                     std::span<const std::uint8_t> actual, std::span<const std::uint8_t> expected) {
    return SameBytes(actualExpression, expectedExpression,
                     std::string_view(reinterpret_cast<const char*>(actual.data()), actual.size()),
                     std::string_view(reinterpret_cast<const char*>(expected.data()), expected.size()));
}

::testing::AssertionResult SameTree(const char* actualExpression, const char* expectedExpression,
                                    const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    // The maps hold views into the callers' strings, which must stay unchanged while they are in
    // use. If a name occurs twice in one listing, the later entry counts.
    std::map<std::string_view, std::string_view> actualEntries, expectedEntries;
    for (const std::string& entry : actual) actualEntries[NameOf(entry)] = ContentOf(entry);
    for (const std::string& entry : expected) expectedEntries[NameOf(entry)] = ContentOf(entry);
    std::string differences;
    for (const auto& [name, content] : actualEntries) {
        const auto other = expectedEntries.find(name);
        if (other == expectedEntries.end()) {
            differences += "\n  only in the first: " + std::string(name);
        } else if (const std::string difference = Difference(content, other->second); !difference.empty()) {
            differences += "\n  " + std::string(name) + ": " + difference;
        }
    }
    // Shared names were compared in the loop above, so this pass adds just the names missing from
    // the first listing.
    for (const auto& [name, content] : expectedEntries)
        if (!actualEntries.contains(name)) differences += "\n  only in the second: " + std::string(name);
    if (differences.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualExpression << " and " << expectedExpression << " differ:" << differences;
}

}  // namespace rastrum::testing
