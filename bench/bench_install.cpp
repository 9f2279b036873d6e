// One install of DejaVu Serif (found through fontconfig) in 3 sizes at 9 magnifications into a
// temporary TEXMF tree: the 27 conversions side by side on 2 and 4 threads and on one thread per
// core, each against the same install made one conversion after another. Both are timed in each
// iteration, alternately, so that a busy moment of the machine weighs on both; the counters give
// the speedup and the speedup per thread used (1: every thread fully used).
//
// And DejaVu Serif 10 pt at the same 9 magnifications (one thread per core), timed alternately
// without and with a TEXMFLOCAL whose ls-R is as large as a full TeX Live's, each going first in
// every other iteration: the counter "ratio" is the time with the large database over the time
// without it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "common/messages.h"
#include "large_database.h"
#include "postprocess/process_starter.h"
#include "raster/font_catalog.h"
#include "texmf/conversion_batch.h"
#include "texmf/install.h"

namespace {

using namespace rastrum;
namespace fs = std::filesystem;

texmf::InstallOptions DejaVuSerifBatch(const fs::path& tree, int threads) {
    texmf::InstallOptions options;
    options.font = "DejaVu Serif";
    options.sizes = {8, 10, 12};
    options.texName = "rastrumbench";
    options.texmf = tree.string();
    options.magnifications = {800, 900, 1000, 1095, 1200, 1440, 1728, 2074, 2488};
    options.threads = threads;
    return options;
}

fs::path TemporaryFolder(const char* name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    return pattern;
}

// The seconds `options` take to install into a new temporary tree.
double SecondsToInstall(texmf::InstallOptions options) {
    const fs::path tree = TemporaryFolder("rastrum-bench-texmf");
    options.texmf = tree.string();
    NullMessageSink messages;
    PosixProcessStarter starter;
    const auto start = std::chrono::steady_clock::now();
    texmf::Install(options, messages, starter);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(tree);
    return seconds;
}

double SecondsToInstall(int threads) { return SecondsToInstall(DejaVuSerifBatch({}, threads)); }

void BM_InstallBatchSideBySide(benchmark::State& state) {
    if (!FontCatalog().FindFace("DejaVu Serif", "")) {
        state.SkipWithError("DejaVu Serif is not installed");
        return;
    }
    const int threads = texmf::WorkerThreads(static_cast<int>(state.range(0)), 27);
    double oneAfterAnother = 0;
    double sideBySide = 0;
    for (auto _ : state) {
        const double sequential = SecondsToInstall(1);
        const double parallel = SecondsToInstall(threads);
        oneAfterAnother += sequential;
        sideBySide += parallel;
        state.SetIterationTime(parallel);
    }
    const double speedup = oneAfterAnother / sideBySide;
    state.counters["threads"] = threads;
    state.counters["one_after_another_s"] = oneAfterAnother / static_cast<double>(state.iterations());
    state.counters["speedup"] = speedup;
    state.counters["speedup_per_thread"] = speedup / threads;
}
// Argument: the threads asked for; 0: one per core.
BENCHMARK(BM_InstallBatchSideBySide)->Arg(2)->Arg(4)->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_InstallNineMagnificationsWithLargeDatabase(benchmark::State& state) {
    if (!FontCatalog().FindFace("DejaVu Serif", "")) {
        state.SkipWithError("DejaVu Serif is not installed");
        return;
    }
    texmf::InstallOptions options = DejaVuSerifBatch({}, 0);
    options.sizes = {10};
    const char* local = std::getenv("TEXMFLOCAL");
    const std::string saved = local ? local : "";
    const fs::path largeTree = TemporaryFolder("rastrum-bench-local");
    double without = 0, with = 0;
    bool largeFirst = false;  // taking turns at going first, so that neither gains from the order
    for (auto _ : state) {
        for (const bool large : {largeFirst, !largeFirst}) {
            if (large) bench::AddLargeDatabase(largeTree);
            else ::unsetenv("TEXMFLOCAL");
            const double seconds = SecondsToInstall(options);
            (large ? with : without) += seconds;
            if (large) state.SetIterationTime(seconds);
        }
        largeFirst = !largeFirst;
    }
    if (local) ::setenv("TEXMFLOCAL", saved.c_str(), 1);
    else ::unsetenv("TEXMFLOCAL");
    fs::remove_all(largeTree);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["without_ms"] = without / iterations * 1000;
    state.counters["with_ms"] = with / iterations * 1000;
    state.counters["ratio"] = with / without;
}
BENCHMARK(BM_InstallNineMagnificationsWithLargeDatabase)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
