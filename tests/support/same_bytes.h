#pragma once
// Comparisons of file contents whose failure says where they differ instead of printing them: the
// first differing byte's offset, both sizes and a few bytes around it. Used as
//
//   EXPECT_PRED_FORMAT2(testing::SameBytes, ReadFile(gf), expectedGf);
//   EXPECT_PRED_FORMAT2(testing::SameTree, TreeOf(folder), before);
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rastrum::testing {

::testing::AssertionResult SameBytes(const char* actualExpression, const char* expectedExpression,
                                     std::string_view actual, std::string_view expected);
::testing::AssertionResult SameBytes(const char* actualExpression, const char* expectedExpression,
                                     std::span<const std::uint8_t> actual, std::span<const std::uint8_t> expected);
inline ::testing::AssertionResult SameBytes(const char* actualExpression, const char* expectedExpression,
                                            const std::vector<std::uint8_t>& actual,
                                            const std::vector<std::uint8_t>& expected) {
    return SameBytes(actualExpression, expectedExpression, std::span<const std::uint8_t>(actual),
                     std::span<const std::uint8_t>(expected));
}

// Two listings of TreeOf ("name = content", "folder/"): the names that only one holds, and for a
// file in both whose contents differ, where they do.
::testing::AssertionResult SameTree(const char* actualExpression, const char* expectedExpression,
                                    const std::vector<std::string>& actual, const std::vector<std::string>& expected);

}  // namespace rastrum::testing
