// The whole conversion of DejaVu Serif 10 pt at 600 dpi, against a floor measured beside it:
// FreeType alone loading and rendering the same 256 codes at the same size, monochrome and
// hinted. The ratio of the two (medians of many alternating runs) is printed after the benchmark
// table.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "bench_faces.h"
#include "engine/glyph_loop.h"
#include "engine/job_steps.h"
#include "floor/floor_render.h"
#include "common/clock.h"
#include "engine/conversion_job.h"
#include "postprocess/font_files.h"
#include "encoding/code_page.h"
#include "raster/freetype_rasterizer.h"

namespace {

using namespace rastrum;

constexpr int kPointSize = 10;
constexpr std::int16_t kDpi = 600;

struct ConversionFixture {
    FreeTypeRasterizer rasterizer;
    NullMessageSink messages;
    NullProgressSink progress;
    SystemClock clock;
    std::filesystem::path directory = std::filesystem::temp_directory_path() / "rastrum-bench";
    ConversionEngine engine{rasterizer, messages, progress, clock};
    ConversionRequest request;

    explicit ConversionFixture(std::int16_t dpi = kDpi) {
        std::filesystem::create_directories(directory);
        request.font = SelectedFont{"DejaVu Serif", "", kPointSize, bench::DejaVuSerifFile(), 0};
        request.fileNameText = "dvserif";
        request.resolution = {dpi, dpi};
    }
    // The conversion and its two files, as the command line writes them.
    [[gnu::noinline]] void Run() {
        const ConversionOutcome outcome = engine.Convert(request);
        if (!outcome.finished) throw std::runtime_error("conversion refused");
        WriteFontFiles(FontFilesIn(directory.string(), outcome.parameters.BaseName), outcome.gf, outcome.pl);
    }
};

// The characters the 256 codes stand for: as the conversion reads them (code page 1252 in the
// face's Unicode map), or taken as the code points U+0000..U+00FF, which leave out the 27 glyphs
// of codes 128..159 and so make a lighter floor, printed beside the other for comparison.
enum class CodeReading { CodePage1252, Latin1CodePoints };

// FreeType on its own: the same face, em size and codes, mono hinted load and render.
struct FreeTypeFloor {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<FT_UInt> glyphs;

    explicit FreeTypeFloor(CodeReading reading = CodeReading::CodePage1252) {
        FT_Init_FreeType(&library);
        FT_New_Face(library, bench::DejaVuSerifFile().c_str(), 0, &face);
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        const int em = static_cast<int>(std::nearbyint(kPointSize * kDpi / 72.27));
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
        for (int code = 0; code < 256; ++code) {
            const std::optional<char32_t> character = reading == CodeReading::CodePage1252
                                                          ? DecodeCp1252(static_cast<std::uint8_t>(code))
                                                          : std::optional<char32_t>(static_cast<char32_t>(code));
            glyphs.push_back(character ? FT_Get_Char_Index(face, *character) : 0);
        }
    }
    ~FreeTypeFloor() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    std::size_t GlyphCount() const {
        return static_cast<std::size_t>(std::count_if(glyphs.begin(), glyphs.end(), [](FT_UInt glyph) { return glyph != 0; }));
    }
    [[gnu::noinline]] void Run() {
        for (FT_UInt glyph : glyphs) {
            if (glyph == 0) continue;
            FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
};

void BM_Conversion(benchmark::State& state) {
    ConversionFixture fixture;
    for (auto _ : state) fixture.Run();
}
BENCHMARK(BM_Conversion)->Unit(benchmark::kMillisecond);

// What dvipng asks for when it oversamples a 600 dpi page: glyphs of some 300 pixels, whose
// bitmaps and paint commands go beyond the buffers' first size.
void BM_ConversionAt2400Dpi(benchmark::State& state) {
    ConversionFixture fixture(2400);
    for (auto _ : state) fixture.Run();
}
BENCHMARK(BM_ConversionAt2400Dpi)->Unit(benchmark::kMillisecond);

void BM_FreeTypeFloor(benchmark::State& state) {
    FreeTypeFloor floor;
    for (auto _ : state) floor.Run();
}
BENCHMARK(BM_FreeTypeFloor)->Unit(benchmark::kMillisecond);

double SecondsOf(auto& work) {
    const auto start = std::chrono::steady_clock::now();
    work.Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The three alternate, run by run, so that a busy moment of the machine weighs on all alike; the
// medians of many runs leave such moments out.
void PrintRatio() {
    constexpr int kRuns = 101;
    ConversionFixture conversion;
    FreeTypeFloor floor;
    FreeTypeFloor latin1Floor(CodeReading::Latin1CodePoints);
    conversion.Run();
    floor.Run();
    latin1Floor.Run();
    std::vector<double> conversionSeconds;
    std::vector<double> floorSeconds;
    std::vector<double> latin1FloorSeconds;
    for (int run = 0; run < kRuns; ++run) {
        conversionSeconds.push_back(SecondsOf(conversion));
        floorSeconds.push_back(SecondsOf(floor));
        latin1FloorSeconds.push_back(SecondsOf(latin1Floor));
    }
    const double conversionMedian = Median(conversionSeconds);
    const double floorMedian = Median(floorSeconds);
    const double latin1FloorMedian = Median(latin1FloorSeconds);
    std::printf("\nconversion of DejaVu Serif 10 pt at 600 dpi: %.2f ms; FreeType floor (%zu glyphs of the codes "
                "read as the conversion reads them): %.2f ms; ratio %.2f (target at most 1.5)\n",
                conversionMedian * 1e3, floor.GlyphCount(), floorMedian * 1e3, conversionMedian / floorMedian);
    std::printf("against the floor of the code points U+0000..U+00FF (%zu glyphs): %.2f ms; ratio %.2f\n",
                latin1Floor.GlyphCount(), latin1FloorMedian * 1e3, conversionMedian / latin1FloorMedian);
    std::printf("(medians of %d alternating runs)\n", kRuns);
}

// The conversion in process against the floor on the same number of threads: one, and the
// conversion's default, at 600 and 2400 dpi.
void PrintThreadedRatios() {
    constexpr int kRuns = 101;
    for (const std::int16_t dpi : {std::int16_t{600}, std::int16_t{2400}}) {
        const int em = ComputeRenderHeight(kPointSize, dpi, 1000);
        for (const int threads : {1, 2, 4, 8, GlyphThreads(0, em)}) {
            ConversionFixture conversion(dpi);
            conversion.request.threads = threads;
            bench::FloorRender floor(bench::DejaVuSerifFile(), em);
            conversion.Run();
            floor.Run(threads);
            std::vector<double> conversionSeconds, floorSeconds;
            for (int run = 0; run < kRuns; ++run) {
                conversionSeconds.push_back(SecondsOf(conversion));
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(floor.Run(threads));
                floorSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            const double c = Median(conversionSeconds), f = Median(floorSeconds);
            std::printf("in process at %d dpi on %d thread(s): conversion %.2f ms, FreeType floor %.2f ms, ratio %.2f%s\n",
                        dpi, threads, c * 1e3, f * 1e3, c / f, threads == 1 ? " (goal at most 1.2)" : "");
        }
    }
}

}  // namespace

namespace rastrum::bench {
void PrintProcessFigures();
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rastrum-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);  // where the whole-process runs write
    PrintRatio();
    PrintThreadedRatios();
    rastrum::bench::PrintProcessFigures();
    return 0;
}
