#pragma once
// A conversion whose files are written as the front ends write them: the engine's outcome, then
// the GF and PL pair in a folder.
#include <string>

#include "engine/conversion_job.h"
#include "postprocess/font_files.h"

namespace rastrum::testing {

struct WrittenConversion {
    bool finished = false;
    JobParameters parameters;
    std::string gfPath;  // empty when the conversion was refused
    std::string plPath;
};

// Converts `request` and writes its files into `directory`; raises what either step raises.
inline WrittenConversion ConvertAndWrite(ConversionEngine& engine, const ConversionRequest& request,
                                         const std::string& directory) {
    ConversionOutcome outcome = engine.Convert(request);
    if (!outcome.finished) return {};
    const FontFilePaths paths = FontFilesIn(directory, outcome.parameters.BaseName);
    WriteFontFiles(paths, outcome.gf, outcome.pl);
    return {true, std::move(outcome.parameters), paths.gf, paths.pl};
}

}  // namespace rastrum::testing
