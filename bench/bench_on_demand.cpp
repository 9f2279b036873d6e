// Fonts made on demand as kpathsea has them made: the whole mktexpk process, through Rastrum's
// wrapper command, for DejaVu Serif 10 pt at 1200 and at 4800 dpi, beside the floor program
// (bench/floor) rendering the same glyphs at the same em and putting as many bytes under the PK's
// name (written beside it and renamed, as a reader must never see half a file), and at 1200 dpi in the T1 encoding (its encoding file and glyph lists found for each
// font); and a plain TeX page that uses the font at ten sizes, drawn by dvipng at 600 dpi for the
// first time, so that each size is made on demand. The TEXMF tree (TEXMFHOME) is the benchmark's
// own, the fonts installed once. The second argument 1 adds a TEXMFLOCAL whose ls-R lists 150,000
// files (large_database.h). The counters: this_build_ms, floor_ms and over_floor (goal at most
// 1.5) for each font made.
//
// RASTRUM_BENCH_COMPARE may name the build folder of another version (its share/rastrum/mktex/
// wrappers are used): each iteration then times that build too, alternately with this one, so
// that a busy moment of the machine weighs on both; the counter "ratio" is this build's time over
// the other's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_faces.h"
#include "common/messages.h"
#include "engine/glyph_loop.h"
#include "engine/job_steps.h"
#include "large_database.h"
#include "postprocess/process_starter.h"
#include "raster/font_catalog.h"
#include "texmf/install.h"
#include "texmf/texmf_paths.h"

namespace {

using namespace rastrum;
namespace fs = std::filesystem;

constexpr const char* kFont = "rbdemand";
constexpr const char* kT1Font = "rbdemandt";

fs::path ThisBuildsWrappers() { return fs::path(RASTRUM_BENCH_BUILD_DIR) / "share" / "rastrum" / "mktex"; }

std::optional<fs::path> ComparedWrappers() {
    const char* build = std::getenv("RASTRUM_BENCH_COMPARE");
    if (!build || !*build) return std::nullopt;
    return fs::path(build) / "share" / "rastrum" / "mktex";
}

// A temporary TEXMFHOME with DejaVu Serif 10 pt installed, TEXMFVAR and VARTEXFONTS beside it,
// for as long as the object lives.
class BenchTree {
public:
    explicit BenchTree(bool largeDatabase) {
        std::string pattern = (fs::temp_directory_path() / "rastrum-bench-demand-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
        root_ = pattern;
        for (const char* folder : {"texmf", "var", "varfonts", "work"}) fs::create_directories(root_ / folder);
        ::setenv("TEXMFHOME", Home().c_str(), 1);
        ::setenv("TEXMFVAR", (root_ / "var").c_str(), 1);
        ::setenv("VARTEXFONTS", (root_ / "varfonts").c_str(), 1);
        if (largeDatabase) bench::AddLargeDatabase(root_ / "local");
        else ::unsetenv("TEXMFLOCAL");
        texmf::InstallOptions options;
        options.font = "DejaVu Serif";
        options.sizes = {10};
        options.texName = kFont;
        options.texmf = Home().string();
        NullMessageSink messages;
        PosixProcessStarter starter;
        texmf::Install(options, messages, starter);
        options.texName = kT1Font;
        options.encoding = "T1";
        texmf::Install(options, messages, starter);
    }
    ~BenchTree() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    BenchTree(const BenchTree&) = delete;
    BenchTree& operator=(const BenchTree&) = delete;

    fs::path Home() const { return root_ / "texmf"; }
    fs::path Work() const { return root_ / "work"; }
    // Removes every PK file made since the install.
    void ForgetMadeFonts() const {
        std::error_code ignored;
        for (const char* font : {kFont, kT1Font})
            for (const auto& entry : fs::directory_iterator(texmf::PkFolder(Home(), font), ignored))
                if (entry.path().filename() != "dpi600") fs::remove_all(entry.path(), ignored);
        fs::remove_all(root_ / "varfonts" / "pk", ignored);
        fs::remove_all(root_ / "var" / "fonts", ignored);
    }

private:
    fs::path root_;
};

// Runs `script` with sh in `folder`, `wrappers` first in PATH, its output unseen; the seconds it took.
double SecondsToRun(const fs::path& folder, const fs::path& wrappers, const std::string& script) {
    const char* path = std::getenv("PATH");
    PosixProcessStarter starter;
    const ToolCommand command{"sh", {"-c", "cd \"$0\" && { " + script + " ; } >/dev/null 2>&1", folder.string()},
                              {"PATH=" + wrappers.string() + ":" + (path ? path : "")}};
    const auto start = std::chrono::steady_clock::now();
    const std::optional<int> status = RunToEnd(starter, command);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) throw std::runtime_error("failed: " + script);
    return seconds;
}

bool DejaVuSerifMissing(benchmark::State& state) {
    if (FontCatalog().FindFace("DejaVu Serif", "")) return false;
    state.SkipWithError("DejaVu Serif is not installed");
    return true;
}

// Times `script` with this build's wrappers and, when asked, the other build's; and
// `floorScript`, when there is one, in the same way between them.
void TimeBothBuilds(benchmark::State& state, const BenchTree& tree, const std::string& script,
                    const std::string& floorScript = {}) {
    const std::optional<fs::path> other = ComparedWrappers();
    double ours = 0, theirs = 0, floor = 0;
    for (auto _ : state) {
        tree.ForgetMadeFonts();
        const double seconds = SecondsToRun(tree.Work(), ThisBuildsWrappers(), script);
        ours += seconds;
        state.SetIterationTime(seconds);
        if (!floorScript.empty()) floor += SecondsToRun(tree.Work(), ThisBuildsWrappers(), floorScript);
        if (other) {
            tree.ForgetMadeFonts();
            theirs += SecondsToRun(tree.Work(), *other, script);
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["this_build_ms"] = ours / iterations * 1000;
    if (!floorScript.empty()) {
        state.counters["floor_ms"] = floor / iterations * 1000;
        state.counters["over_floor"] = ours / floor;
    }
    if (other) {
        state.counters["compared_build_ms"] = theirs / iterations * 1000;
        state.counters["ratio"] = ours / theirs;
    }
}

// The floor program making the glyphs of DejaVu Serif 10 pt at `dpi`, written to the PK's name.
std::string FloorScript(int dpi) {
    const int em = ComputeRenderHeight(10, static_cast<std::int16_t>(dpi), 1000);
    return std::string(RASTRUM_FLOOR) + " '" + bench::DejaVuSerifFile() + "' " + std::to_string(em) + " " +
           std::to_string(GlyphThreads(0, em)) + " " + kFont + "." + std::to_string(dpi) + "pk";
}

void BM_MktexpkThroughTheWrapper(benchmark::State& state) {
    if (DejaVuSerifMissing(state)) return;
    const BenchTree tree(state.range(1) != 0);
    const int dpi = static_cast<int>(state.range(0));
    TimeBothBuilds(state, tree, "mktexpk --mfmode / --bdpi 600 --mag 1+0/600 --dpi " + std::to_string(dpi) + " " + kFont,
                   FloorScript(dpi));
}
// Arguments: the resolution asked for; 1 for the large file database.
BENCHMARK(BM_MktexpkThroughTheWrapper)
    ->ArgsProduct({{1200, 4800}, {0, 1}})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_MktexpkInTheT1Encoding(benchmark::State& state) {
    if (DejaVuSerifMissing(state)) return;
    const BenchTree tree(state.range(0) != 0);
    TimeBothBuilds(state, tree, std::string("mktexpk --mfmode / --bdpi 600 --mag 1+0/600 --dpi 1200 ") + kT1Font);
}
// Argument: 1 for the large file database.
BENCHMARK(BM_MktexpkInTheT1Encoding)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_TenSizePageFirstDrawn(benchmark::State& state) {
    if (DejaVuSerifMissing(state)) return;
    const BenchTree tree(state.range(0) != 0);
    std::string page = "\\nopagenumbers\n";
    for (const char* size : {"5", "6", "7", "8", "9", "10", "12", "14", "17", "20"})
        page += "\\font\\f=" + std::string(kFont) + " at " + size + "pt \\f Rastrum at " + size + " pt.\\par\n";
    page += "\\bye\n";
    const std::string script = "printf '%s' '" + page + "' > page.tex && tex -interaction=batchmode page.tex";
    SecondsToRun(tree.Work(), ThisBuildsWrappers(), script);
    TimeBothBuilds(state, tree, "dvipng -D 600 -o page%d.png page.dvi");
}
// Argument: 1 for the large file database.
BENCHMARK(BM_TenSizePageFirstDrawn)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
