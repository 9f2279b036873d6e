#include "postprocess/font_files.h"

#include "common/output_file.h"
#include "common/signal_cleanup.h"

namespace rastrum {

namespace {

std::string OutputPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

FontFilePaths FontFilesIn(const std::string& directory, const std::string& baseName) {
    return {OutputPath(directory, baseName + ".gf"), OutputPath(directory, baseName + ".pl")};
}

// Should the PL file not go in place, the old GF file goes back.
void WriteFontFiles(const FontFilePaths& paths, std::span<const std::uint8_t> gf, std::string_view pl) {
    OutputFile gfFile(paths.gf);
    gfFile.Write(gf);
    gfFile.Finish();
    OutputFile plFile(paths.pl);
    plFile.Write(pl);
    plFile.Finish();
    // The pair goes in place as one step: a signal that comes meanwhile is handled once both
    // files are in place (or, should the PL file fail, the old GF file is back) and the kept
    // copy of the old GF file is gone.
    const SignalCleanupHeld held;
    PreviousVersion previousGf(paths.gf);
    gfFile.Commit();
    try {
        plFile.Commit();
    } catch (...) {
        previousGf.Restore();
        throw;
    }
}

}  // namespace rastrum
