// The PL writer on values the fuzzer chooses: family and coding scheme of any bytes, reals of any
// value (mostly near the range a TFM file holds), up to 256 characters and a kerning program of
// one group a left code whose kerns go to characters of the font, as the conversion makes them.
//
// WritePlFile either writes the file or raises RastrumError and leaves nothing; a written file is
// CR LF lines with balanced parentheses, and for one input in 16 (by its first byte, so that a
// finding repeats) pltotf must compile it with no more than its notes on rounded values.
#include <fuzzer/FuzzedDataProvider.h>

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "fuzz_support.h"
#include "metrics/pl_writer.h"
#include "support/run_tool.h"

namespace rastrum::fuzzing {
namespace {

namespace fs = std::filesystem;

// Within what a TFM file holds (below 16 design sizes), so that whole fonts get written; or, in
// other inputs, near and beyond its limits, or anything at all.
class Reals {
public:
    explicit Reals(FuzzedDataProvider& input) : input_(input), withinTfm_(input.ConsumeBool()) {}
    double operator()() {
        if (withinTfm_) return input_.ConsumeFloatingPointInRange(-15.999999, 15.999999);
        switch (input_.ConsumeIntegralInRange(0, 7)) {
            case 0: return input_.ConsumeFloatingPoint<double>();
            case 1: return input_.ConsumeFloatingPointInRange(-2100.0, 2100.0);
            default: return input_.ConsumeFloatingPointInRange(-17.0, 17.0);
        }
    }

private:
    FuzzedDataProvider& input_;
    bool withinTfm_;
};

PlFont FontFromInput(FuzzedDataProvider& input) {
    Reals Real(input);
    PlFont font;
    font.header.family = input.ConsumeRandomLengthString(64);
    font.header.codingScheme = input.ConsumeRandomLengthString(64);
    font.header.designSize = input.ConsumeBool() ? input.ConsumeIntegralInRange(1, 2047) : Real() * 130;
    for (double* value : {&font.header.slant, &font.header.space, &font.header.stretch, &font.header.shrink,
                          &font.header.xHeight, &font.header.quad, &font.header.extraSpace})
        *value = Real();

    std::bitset<256> present;
    const int characters = input.ConsumeIntegralInRange(0, 256);
    for (int i = 0; i < characters && input.remaining_bytes() > 0; ++i) {
        const auto code = input.ConsumeIntegral<std::uint8_t>();
        if (present[code]) continue;
        present[code] = true;
        font.characters.push_back({code, static_cast<float>(Real()), static_cast<float>(Real()),
                                   input.ConsumeBool() ? 0.0f : static_cast<float>(Real()),
                                   input.ConsumeBool() ? 0.0f : static_cast<float>(Real())});
    }

    font.kerning = static_cast<PlKerning>(input.ConsumeIntegralInRange(0, 2));
    std::bitset<256> labelled;
    while (font.kerning == PlKerning::Program && !font.characters.empty() && input.remaining_bytes() > 0 &&
           input.ConsumeBool()) {
        const std::uint8_t left = font.characters[input.ConsumeIntegralInRange<std::size_t>(0, font.characters.size() - 1)].code;
        if (labelled[left]) continue;
        labelled[left] = true;
        PlKernGroup group{left, {}};
        const int kerns = input.ConsumeIntegralInRange(1, 64);
        for (int k = 0; k < kerns && input.remaining_bytes() > 0; ++k)
            group.kerns.push_back({font.characters[input.ConsumeIntegralInRange<std::size_t>(0, font.characters.size() - 1)].code,
                                   static_cast<long double>(Real())});
        font.ligTable.push_back(std::move(group));
    }
    return font;
}

void CheckLines(const std::string& text) {
    Require(text.ends_with("\r\n"), "the PL file does not end with a line end");
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) Require(false, "the PL file closes a group it did not open");
        if (c == '\n' && (i == 0 || text[i - 1] != '\r')) Require(false, "a PL line not ended by CR LF");
        if (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) Require(false, "a lone CR in the PL file");
        if ((static_cast<unsigned char>(c) < 32 && c != '\r' && c != '\n') || static_cast<unsigned char>(c) > 126)
            Require(false, "a byte that is not printable ASCII in the PL file");
    }
    Require(depth == 0, "the PL file has unbalanced parentheses");
}

// Anything pltotf says but its notes that it rounded values to fit its tables is a complaint.
void CheckPlToTfAccepts(const std::string& plPath, const std::string& tfmPath) {
    const testing::ToolRun run = testing::RunTool("pltotf", {plPath, tfmPath});
    std::istringstream lines(run.output + run.errors);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && !(line.starts_with("I had to round some ") && line.ends_with(" units.")))
            Require(false, "pltotf: " + line);
    Require(run.exitCode == 0, "pltotf failed on the PL file");
}

}  // namespace
}  // namespace rastrum::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum::fuzzing;
    static const std::string folder = ScratchFolder("pl");
    EmptyFolder(folder);
    const std::string path = folder + "/font.pl";
    FuzzedDataProvider input(data, size);
    const rastrum::PlFont font = FontFromInput(input);
    try {
        rastrum::WritePlFile(path, font);
    } catch (const rastrum::RastrumError&) {
        Require(std::filesystem::is_empty(folder), "a failed PL file left something behind");
        return 0;
    }
    CheckLines(ReadBytes(path));
    if (size > 0 && data[0] % 16 == 0) CheckPlToTfAccepts(path, folder + "/font.tfm");
    return 0;
}
