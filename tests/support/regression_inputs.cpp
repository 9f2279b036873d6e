/*
 * Lists the files of one test data folder in a fixed order and turns each path into a name that a
 * parameterised test may carry.
 */
#include "support/regression_inputs.h"

#include <algorithm>
#include <cctype>

namespace rastrum::testing {

std::vector<std::filesystem::path> RegressionInputs(const std::string& target) {
    std::vector<std::filesystem::path> inputs;
    const std::filesystem::path folder = std::filesystem::path(RASTRUM_TEST_DATA) / "regressions" / target;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    // A directory_iterator promises no order; sorting keeps the order of the tests the same on
    // each machine.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string RegressionTestName(const ::testing::TestParamInfo<std::filesystem::path>& info) {
    std::string name = info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace rastrum::testing
