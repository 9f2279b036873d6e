#pragma once
// The fixture of the command-line tests that need a real face of some size: DejaVu Serif, the
// test skipped when it is not installed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/installed_faces.h"

namespace rastrum::testing {

class WithDejaVuSerif : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> file = InstalledFaceFile("DejaVu Serif");
        if (!file) GTEST_SKIP() << MissingFaceReason("DejaVu Serif");
        serif_ = *file;
    }
    std::string serif_;
};

}  // namespace rastrum::testing
