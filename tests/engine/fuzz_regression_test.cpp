// Faces the conversion fuzzer found faults with (tests/data/regressions/conversion_fuzzer), each
// converted as the fuzzer does: the job finishes or ends with a RastrumError, and what it leaves
// in the output folder, while the engine lives on, is only complete GF and PL files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/conversion_job.h"
#include "raster/freetype_rasterizer.h"
#include "support/fake_rasterizer.h"
#include "support/written_conversion.h"
#include "support/gf_decoder.h"
#include "support/recording_sinks.h"
#include "support/regression_inputs.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

namespace fs = std::filesystem;

// Converts each regression face into a fresh output folder and then checks the outcome from the
// folder's contents alone. The fixture holds the engine and what it is built from; members are
// constructed in declaration order, so the engine comes last, and the temporary folder, declared
// first, is removed after the engine is gone. The test copies the face, runs the job, lists the
// folder, and only then parses the files.
class ConversionFuzzRegressionTest : public ::testing::TestWithParam<fs::path> {
protected:
    testing::TempDir dir;
    FreeTypeRasterizer rasterizer;
    testing::RecordingMessages messages;
    testing::RecordingProgress progress;
    testing::FixedClock clock;
    ConversionEngine engine{rasterizer, messages, progress, clock};
};

TEST_P(ConversionFuzzRegressionTest, FinishesOrFailsCleanlyAndLeavesOnlyCompleteFiles) {
    const std::string fontPath = dir.File("face.ttf");
    fs::copy_file(GetParam(), fontPath);
    // A folder apart from the copied face, so that the listing below holds only what the
    // conversion left.
    const std::string outputFolder = dir.File("out");
    fs::create_directory(outputFolder);

    ConversionRequest request;
    request.font = SelectedFont{"Fuzz Face", "", 6, fontPath, 0};
    request.fileNameText = "fuzzface";
    request.resolution = {100, 100};
    bool finished = false;
    std::string errorText;
    try {
        finished = testing::ConvertAndWrite(engine, request, outputFolder).finished;
        // Returning without having finished is a failure too; an exception of another type than
        // RastrumError also fails the test, since nothing here catches it.
        EXPECT_TRUE(finished);
    } catch (const RastrumError& error) {
        errorText = error.what();
        EXPECT_NE(errorText, "");
    }
    SCOPED_TRACE(finished ? "the job finished" : "the job ended with: " + errorText);

    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(outputFolder))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, and the comparison below needs one.
    std::sort(left.begin(), left.end());
    if (finished) {
        EXPECT_EQ(left, (std::vector<std::string>{"fuzzface.gf", "fuzzface.pl"}));
    } else {
        // After an error an empty folder passes, as does either file alone, but a leftover under
        // any other name fails.
        for (const std::string& name : left) EXPECT_TRUE(name == "fuzzface.gf" || name == "fuzzface.pl") << name;
    }
    const std::string gfPath = outputFolder + "/fuzzface.gf", plPath = outputFolder + "/fuzzface.pl";
    if (fs::exists(gfPath)) {
        EXPECT_NO_THROW(testing::ParseGfFile(testing::ReadFile(gfPath)));
        testing::ExpectGfTypeAccepts(gfPath);
    }
    // The TFM file goes beside the output folder, not into it.
    if (fs::exists(plPath)) testing::ExpectCompilesToTfm(plPath, dir.File("fuzzface.tfm"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, ConversionFuzzRegressionTest,
                         ::testing::ValuesIn(testing::RegressionInputs("conversion_fuzzer")),
                         testing::RegressionTestName);

}  // namespace
}  // namespace rastrum
