// The PK file of DejaVu Serif 10 pt at 600 dpi: our writer, in memory and file to file, against
// starting gftopk on the same GF file and waiting for it (what a batch saves per font).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "bench_faces.h"
#include "common/clock.h"
#include "engine/conversion_job.h"
#include "pk/pk_writer.h"
#include "postprocess/font_files.h"
#include "postprocess/process_starter.h"
#include "raster/freetype_rasterizer.h"

namespace {

using namespace rastrum;

// One conversion into a folder of its own, made once; its GF file is what every run packs.
struct SerifGf {
    // Must stay declared before the two paths, whose initializers read it.
    std::filesystem::path directory = std::filesystem::temp_directory_path() / "rastrum-bench-pk";
    // The name has to agree with fileNameText and outputDirectory below, since the constructor
    // reads the conversion's result back from this path.
    std::string gfPath = (directory / "dvserif.gf").string();
    std::string pkPath = (directory / "dvserif.pk").string();
    std::vector<std::uint8_t> bytes;

    SerifGf() {
        std::filesystem::create_directories(directory);
        FreeTypeRasterizer rasterizer;
        NullMessageSink messages;
        NullProgressSink progress;
        SystemClock clock;
        ConversionEngine engine{rasterizer, messages, progress, clock};
        ConversionRequest request;
        request.font = SelectedFont{"DejaVu Serif", "", 10, bench::DejaVuSerifFile(), 0};
        request.fileNameText = "dvserif";
        request.resolution = {600, 600};
        ConversionOutcome outcome = engine.Convert(request);
        if (!outcome.finished) throw std::runtime_error("the conversion was refused");
        WriteFontFiles(FontFilesIn(directory.string(), outcome.parameters.BaseName), outcome.gf, outcome.pl);
        bytes = std::move(outcome.gf);
    }
    ~SerifGf() { std::filesystem::remove_all(directory); }
};

// The static is built on the first call and shared by all three benchmarks. Each calls this before
// its loop, so the conversion is never timed; the folder is removed when the program exits.
const SerifGf& Gf() {
    static const SerifGf gf;
    return gf;
}

// Packs from bytes already in memory, so no file access is timed, but allocating and freeing the
// result is.
void BM_PackGfFile_InMemory(benchmark::State& state) {
    const SerifGf& gf = Gf();
    std::size_t pkBytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> pk = PackGfFile(gf.bytes);
        pkBytes = pk.size();
        benchmark::DoNotOptimize(pk.data());
    }
    state.counters["gf_bytes"] = static_cast<double>(gf.bytes.size());
    state.counters["pk_bytes"] = static_cast<double>(pkBytes);
}

void BM_WritePkFile(benchmark::State& state) {
    const SerifGf& gf = Gf();
    // Every iteration writes to the same PK path, so reading the GF file and replacing the output
    // both count.
    for (auto _ : state) WritePkFile(gf.gfPath, gf.pkPath);
}

void BM_StartGftopkAndWait(benchmark::State& state) {
    const SerifGf& gf = Gf();
    PosixProcessStarter starter;
    const ToolCommand gftopk{"gftopk", {gf.gfPath, gf.pkPath}};
    for (auto _ : state) {
        const std::optional<pid_t> pid = starter.Start(gftopk, {});
        // The missing pid is tested first, so it is never dereferenced. Waiting puts the tool's
        // whole run into the measured time and keeps two runs from writing the same PK file at
        // once.
        if (!pid || WaitForTool(*pid) != 0) {
            state.SkipWithError("gftopk did not run");
            return;
        }
    }
}

// All three report in microseconds, so their rows can be compared directly.
BENCHMARK(BM_PackGfFile_InMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WritePkFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartGftopkAndWait)->Unit(benchmark::kMicrosecond);

}  // namespace
