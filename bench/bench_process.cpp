// Whole conversions, process start to exit: rastrum-cli convert of DejaVu Serif 10 pt at 600 and
// 2400 dpi against the floor program (bench/floor: FreeType and the C++ runtime linked
// statically, the same glyphs on the same number of threads, as many bytes written to a pair of
// files that it replaces as safely as rastrum-cli replaces its GF and PL files), and, when
// RASTRUM_BENCH_BEFORE names another rastrum-cli (an earlier build), against that one too. The
// programs alternate run by run; the medians of many runs and their quartiles are printed after
// the benchmark table, without and then with a TeX Live-sized ls-R in TEXMFLOCAL
// (large_database.h), which a conversion must not come to read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_faces.h"
#include "large_database.h"
#include "engine/glyph_loop.h"
#include "engine/job_steps.h"

extern char** environ;

namespace rastrum::bench {

void PrintProcessFigures();

namespace {

// The argv pointers borrow the strings of `arguments`, which must therefore outlive the spawn. The
// program is started by the path in its first element, with no PATH search. A failed spawn, a
// death by signal or a nonzero exit status aborts the whole benchmark, so a broken run never
// counts as a fast one.
double SecondsToRun(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The clock starts once the redirections are prepared and is read right after the wait, so the
    // figure covers spawning, running and reaping the child but not this setup.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return seconds;
}

// Takes a copy because nth_element reorders it. With 61 values the middle is index 30, with 30
// values on either side; an even count gives the upper of the two middle values. The list must not
// be empty, since the result is dereferenced.
double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// "4.12 ms (3.98-4.31)": the median and the quartiles, in milliseconds.
std::string Spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f ms (%.2f-%.2f)", values[n / 2] * 1e3, values[n / 4] * 1e3,
                  values[3 * n / 4] * 1e3);
    return text;
}

std::vector<std::string> Convert(const std::string& program, int dpi) {
    return {program, "convert", DejaVuSerifFile(), "--size", "10", "--dpi", std::to_string(dpi), "--name", "bench"};
}

// The floor program, replacing a pair of files as rastrum-cli replaces its GF and PL files, the
// second as large as the PL file rastrum-cli wrote (`plBytes`).
std::vector<std::string> Floor(int dpi, std::uintmax_t plBytes) {
    const int em = ComputeRenderHeight(10, static_cast<std::int16_t>(dpi), 1000);
    return {RASTRUM_FLOOR, DejaVuSerifFile(), std::to_string(em), std::to_string(GlyphThreads(0, em)), "floor.out",
            "floor.pl", std::to_string(plBytes)};
}

std::uintmax_t PlBytes(int dpi) {
    SecondsToRun(Convert(RASTRUM_CLI, dpi));
    return std::filesystem::file_size("bench.pl");
}

void BM_WholeProcess(benchmark::State& state) {
    const int dpi = static_cast<int>(state.range(0));
    const std::vector<std::string> command = Convert(RASTRUM_CLI, dpi);
    for (auto _ : state) benchmark::DoNotOptimize(SecondsToRun(command));
}
BENCHMARK(BM_WholeProcess)->Arg(600)->Arg(2400)->Unit(benchmark::kMillisecond);

void BM_FloorProcess(benchmark::State& state) {
    const int dpi = static_cast<int>(state.range(0));
    const std::vector<std::string> command = Floor(dpi, PlBytes(dpi));
    for (auto _ : state) benchmark::DoNotOptimize(SecondsToRun(command));
}
BENCHMARK(BM_FloorProcess)->Arg(600)->Arg(2400)->Unit(benchmark::kMillisecond);

// The figures of both resolutions in the TeX setting the environment holds now.
void PrintFigures(const char* setting) {
    constexpr int kRuns = 61;
    const char* before = std::getenv("RASTRUM_BENCH_BEFORE");
    for (const int dpi : {600, 2400}) {
        std::vector<std::vector<std::string>> commands = {Convert(RASTRUM_CLI, dpi), Floor(dpi, PlBytes(dpi))};
        if (before != nullptr) commands.push_back(Convert(before, dpi));
        std::vector<std::vector<double>> seconds(commands.size());
        for (const auto& command : commands) SecondsToRun(command);  // warm the caches
        for (int run = 0; run < kRuns; ++run)
            for (std::size_t i = 0; i < commands.size(); ++i) seconds[i].push_back(SecondsToRun(commands[i]));
        const double after = Median(seconds[0]), floor = Median(seconds[1]);
        std::printf("\nwhole process, DejaVu Serif 10 pt at %d dpi, %s: rastrum-cli %s, floor program %s "
                    "(%s threads), ratio %.2f (goal at most 1.35)",
                    dpi, setting, Spread(seconds[0]).c_str(), Spread(seconds[1]).c_str(), commands[1][3].c_str(),
                    after / floor);
        if (before != nullptr)
            std::printf("; before %s, after/before %.2f", Spread(seconds[2]).c_str(), after / Median(seconds[2]));
        std::printf("\n");
    }
    std::printf("(medians and quartiles of %d alternating runs)\n", kRuns);
}

}  // namespace

void PrintProcessFigures() {
    const char* local = std::getenv("TEXMFLOCAL");
    const std::string kept = local ? local : "";
    PrintFigures("no ls-R added");
    AddLargeDatabase(std::filesystem::current_path() / "large-texmf");
    PrintFigures("a TeX Live-sized ls-R in TEXMFLOCAL");
    if (local) ::setenv("TEXMFLOCAL", kept.c_str(), 1);
    else ::unsetenv("TEXMFLOCAL");
}

}  // namespace rastrum::bench
