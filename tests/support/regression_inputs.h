#pragma once
// The inputs a fuzz target found faults with, kept under tests/data/regressions/<target>/ and run
// again as parameterised tests.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rastrum::testing {

// Every file of the target's folder, sorted.
std::vector<std::filesystem::path> RegressionInputs(const std::string& target);

// The file's stem as a test name: letters and digits, "_" for anything else.
std::string RegressionTestName(const ::testing::TestParamInfo<std::filesystem::path>& info);

}  // namespace rastrum::testing
