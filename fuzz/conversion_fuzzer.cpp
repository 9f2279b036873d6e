// A whole conversion (GF and PL) of a face whose bytes the fuzzer chooses.
//
// The input is written as a font file and converted with FreeType at 6 pt on a 100 dpi device,
// no code table and no TeX tools. The job must finish or end with a RastrumError; afterwards each
// of the GF and PL files is either absent or complete (the GF file parses whole, the PL file is
// CR LF lines with balanced parentheses ending in its closing line), a finished job has written
// both, and nothing else (no temporary file) is left in the output folder.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.h"
#include "engine/conversion_job.h"
#include "fuzz_support.h"
#include "postprocess/font_files.h"
#include "raster/freetype_rasterizer.h"
#include "support/gf_decoder.h"

namespace rastrum::fuzzing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBaseName = "fuzzface";

class FixedClock final : public Clock {
public:
    DateTimeText Now() const override { return {"01/01/26", "00:00:00"}; }
};

void CheckGfFile(const std::string& path) {
    try {
        testing::ParseGfFile(ReadBytes(path));
    } catch (const std::exception& error) {
        Require(false, std::string("the GF file left is not complete: ") + error.what());
    }
}

void CheckPlFile(const std::string& path) {
    const std::string text = ReadBytes(path);
    Require(text.ends_with(")\r\n"), "the PL file left does not end with its closing line");
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) Require(false, "the PL file left closes a group it did not open");
        if (c == '\n' && (i == 0 || text[i - 1] != '\r')) Require(false, "a PL line not ended by CR LF");
        if (c == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) Require(false, "a lone CR in the PL file");
    }
    Require(depth == 0, "the PL file left has unbalanced parentheses");
}

// Checks what the job left in `folder` and returns whether the GF and PL files stand there.
std::pair<bool, bool> CheckOutputFolder(const std::string& folder) {
    const std::string gf = std::string(kBaseName) + ".gf", pl = std::string(kBaseName) + ".pl";
    bool hasGf = false, hasPl = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == gf) hasGf = true;
        else if (name == pl) hasPl = true;
        else Require(false, "left in the output folder: " + name);
    }
    if (hasGf) CheckGfFile(folder + "/" + gf);
    if (hasPl) CheckPlFile(folder + "/" + pl);
    return {hasGf, hasPl};
}

}  // namespace
}  // namespace rastrum::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum::fuzzing;
    static const std::string fontPath = ScratchFolder("font") + "/face.ttf";
    static const std::string outputFolder = ScratchFolder("out");
    WriteBytes(fontPath, AsText(data, size));
    EmptyFolder(outputFolder);

    rastrum::FreeTypeRasterizer rasterizer;
    rastrum::NullMessageSink messages;
    rastrum::NullProgressSink progress;
    FixedClock clock;
    rastrum::ConversionEngine engine(rasterizer, messages, progress, clock);

    rastrum::ConversionRequest request;
    request.font = rastrum::SelectedFont{"Fuzz Face", "", 6, fontPath, 0};
    request.fileNameText = kBaseName;
    request.resolution = {100, 100};

    bool finished = false;
    try {
        const rastrum::ConversionOutcome outcome = engine.Convert(request);
        Require(outcome.finished, "the job was refused");
        rastrum::WriteFontFiles(rastrum::FontFilesIn(outputFolder, outcome.parameters.BaseName), outcome.gf, outcome.pl);
        finished = true;
    } catch (const rastrum::RastrumError&) {
    }
    const auto [hasGf, hasPl] = CheckOutputFolder(outputFolder);
    if (finished) Require(hasGf && hasPl, "a finished job did not leave both files");
    return 0;
}
