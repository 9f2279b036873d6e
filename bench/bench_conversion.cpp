// The whole conversion of DejaVu Serif 10 pt at 600 dpi, against a floor measured beside it:
// FreeType alone loading and rendering the same 256 codes at the same size, monochrome and
// hinted. The ratio of the two is printed after the benchmark table.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/clock.h"
#include "engine/conversion_job.h"
#include "raster/freetype_rasterizer.h"

namespace {

using namespace rastrum;

const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr int kPointSize = 10;
constexpr std::int16_t kDpi = 600;

class NoMessages final : public MessageSink {
public:
    void Show(const Message&) override {}
};
class NoProgress final : public ProgressSink {
public:
    void SetVisible(bool) override {}
    void SetProgress(int) override {}
};
class NoProcesses final : public ProcessStarter {
public:
    std::optional<pid_t> Start(const ToolCommand&, const std::string&) override { return std::nullopt; }
};

struct ConversionFixture {
    FreeTypeRasterizer rasterizer;
    NoMessages messages;
    NoProgress progress;
    SystemClock clock;
    NoProcesses starter;
    std::filesystem::path directory = std::filesystem::temp_directory_path() / "rastrum-bench";
    ConversionEngine engine{rasterizer, messages, progress, clock, starter, "/"};
    ConversionRequest request;

    ConversionFixture() {
        std::filesystem::create_directories(directory);
        request.font = SelectedFont{"DejaVu Serif", "", kPointSize, kFontFile, 0};
        request.fileNameText = "dvserif";
        request.resolution = {kDpi, kDpi};
        request.outputDirectory = directory.string();
    }
    void Run() {
        if (!engine.Convert(request).finished) throw std::runtime_error("conversion refused");
    }
};

// FreeType on its own: the same face, em size and codes, mono hinted load and render.
struct FreeTypeFloor {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<FT_UInt> glyphs;

    FreeTypeFloor() {
        FT_Init_FreeType(&library);
        FT_New_Face(library, kFontFile, 0, &face);
        const int em = static_cast<int>(std::nearbyint(kPointSize * kDpi / 72.27));
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
        for (FT_ULong code = 0; code < 256; ++code) glyphs.push_back(FT_Get_Char_Index(face, code));
    }
    ~FreeTypeFloor() {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    void Run() {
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

void BM_FreeTypeFloor(benchmark::State& state) {
    FreeTypeFloor floor;
    for (auto _ : state) floor.Run();
}
BENCHMARK(BM_FreeTypeFloor)->Unit(benchmark::kMillisecond);

template <typename Work>
double MedianSeconds(Work& work, int runs) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work.Run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(seconds.begin(), seconds.begin() + runs / 2, seconds.end());
    return seconds[static_cast<std::size_t>(runs / 2)];
}

void PrintRatio() {
    ConversionFixture conversion;
    FreeTypeFloor floor;
    conversion.Run();
    floor.Run();
    const double conversionSeconds = MedianSeconds(conversion, 31);
    const double floorSeconds = MedianSeconds(floor, 31);
    std::printf("\nconversion of DejaVu Serif 10 pt at 600 dpi: %.2f ms; FreeType floor: %.2f ms; "
                "ratio %.2f (target at most 1.5)\n",
                conversionSeconds * 1e3, floorSeconds * 1e3, conversionSeconds / floorSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatio();
    return 0;
}
