// Kerning pairs against the rest of the rasterizer's work in a conversion of DejaVu Serif 10 pt
// at 600 dpi: the bitmap pass (an em of 83 px: 256 size queries and bitmap fetches) and the
// metrics pass (a cell of 2048 px, the em square: 256 size queries and ABC widths). The pairs
// are read at the metrics pass's height, once through the face's 'kern' table (which DejaVu
// Serif has, so the rasterizer uses it) and once through its GPOS 'kern' feature, as for a face
// without a 'kern' table.
#include <benchmark/benchmark.h>
#include <harfbuzz/hb.h>

#include <vector>

#include "bench_faces.h"
#include "encoding/code_page.h"
#include "raster/freetype_rasterizer.h"
#include "raster/gpos_kerning.h"
#include "raster/kerning.h"

namespace rastrum {
namespace {

constexpr int kBitmapEm = 83;  // 10 pt at 600 dpi
constexpr int kEmSquare = 2048;

std::unique_ptr<RenderContext> OpenDejaVuSerif() {
    FreeTypeRasterizer rasterizer;
    SelectedFont font;
    font.faceName = "DejaVu Serif";
    font.file = bench::DejaVuSerifFile();
    return rasterizer.Open(font, {600, 600});
}

void BitmapPass(RenderContext& context, std::vector<std::uint8_t>& bitmap) {
    context.SetHeight(-kBitmapEm);
    for (int code = 0; code < 256; ++code) {
        GlyphMetrics metrics;
        const std::int32_t bytes = context.QueryGlyph(static_cast<std::uint8_t>(code), metrics);
        if (bytes > 0 && bytes <= static_cast<std::int32_t>(bitmap.size()))
            context.FetchGlyph(static_cast<std::uint8_t>(code), std::span(bitmap).first(static_cast<std::size_t>(bytes)));
    }
}

void MetricsPass(RenderContext& context) {
    context.SetHeight(kEmSquare);
    for (int code = 0; code < 256; ++code) {
        GlyphMetrics metrics;
        benchmark::DoNotOptimize(context.GetCharAbcWidths(static_cast<std::uint8_t>(code)));
        benchmark::DoNotOptimize(context.QueryGlyph(static_cast<std::uint8_t>(code), metrics));
    }
}

void BM_BitmapAndMetricsPasses(benchmark::State& state) {
    std::unique_ptr<RenderContext> context = OpenDejaVuSerif();
    std::vector<std::uint8_t> bitmap(kGlyphBitmapCapacity);
    for (auto _ : state) {
        BitmapPass(*context, bitmap);
        MetricsPass(*context);
    }
}
BENCHMARK(BM_BitmapAndMetricsPasses)->Unit(benchmark::kMillisecond);

void BM_BitmapPass(benchmark::State& state) {
    std::unique_ptr<RenderContext> context = OpenDejaVuSerif();
    std::vector<std::uint8_t> bitmap(kGlyphBitmapCapacity);
    for (auto _ : state) BitmapPass(*context, bitmap);
}
BENCHMARK(BM_BitmapPass)->Unit(benchmark::kMillisecond);

void BM_MetricsPass(benchmark::State& state) {
    std::unique_ptr<RenderContext> context = OpenDejaVuSerif();
    for (auto _ : state) MetricsPass(*context);
}
BENCHMARK(BM_MetricsPass)->Unit(benchmark::kMillisecond);

// A fresh context each time: the pairs are read once per context and then kept.
void BM_CountKerningPairs(benchmark::State& state) {
    std::size_t pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<RenderContext> context = OpenDejaVuSerif();
        context->SetHeight(kEmSquare);
        state.ResumeTiming();
        pairs = context->CountKerningPairs();
        benchmark::DoNotOptimize(pairs);
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    state.counters["pairs"] = static_cast<double>(pairs);
}
BENCHMARK(BM_CountKerningPairs)->Unit(benchmark::kMillisecond);

void BM_GposKerningPairs(benchmark::State& state) {
    hb_blob_t* blob = hb_blob_create_from_file(bench::DejaVuSerifFile().c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    CodeGlyphs glyphs{};
    for (int code = 0; code < 256; ++code) {
        const std::optional<char32_t> character = DecodeCp1252(static_cast<std::uint8_t>(code));
        hb_codepoint_t glyph = 0;
        if (character && hb_font_get_nominal_glyph(font, *character, &glyph)) glyphs[code] = glyph;
    }
    std::size_t pairs = 0;
    for (auto _ : state) {
        pairs = ReadGposKerningPairs(face, glyphs).size();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}
BENCHMARK(BM_GposKerningPairs)->Unit(benchmark::kMillisecond);

// Hostile 'kern' tables, read from their bytes: the time must follow the table's size.
void AppendU16(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// `subtables` subtables of `length` bytes claiming `claimed` pairs, each holding the pair
// `left right value` as often as the length allows.
std::vector<std::uint8_t> KernTable(int subtables, int length, int claimed, int left, int right, int value) {
    std::vector<std::uint8_t> bytes;
    AppendU16(bytes, 0);
    AppendU16(bytes, subtables);
    for (int table = 0; table < subtables; ++table) {
        for (int word : {0, length, 1, claimed, 0, 0, 0}) AppendU16(bytes, word);
        for (int pair = 0; pair < (length - 14) / 6; ++pair)
            for (int word : {left, right, value}) AppendU16(bytes, word);
    }
    return bytes;
}

void ReadKernTable(benchmark::State& state, const std::vector<std::uint8_t>& table, const CodeGlyphs& glyphs) {
    std::size_t pairs = 0;
    for (auto _ : state) {
        pairs = ReadKernTablePairs(table, glyphs).size();
        benchmark::DoNotOptimize(pairs);
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["table bytes"] = static_cast<double>(table.size());
}

// 65535 subtables of one pair A V each, all claiming 65535 pairs (1.3 MB).
void BM_KernTableOfManySubtables(benchmark::State& state) {
    CodeGlyphs glyphs{};
    glyphs['A'] = 3;
    glyphs['V'] = 2;
    ReadKernTable(state, KernTable(65535, 20, 65535, 3, 2, -1), glyphs);
}
BENCHMARK(BM_KernTableOfManySubtables)->Unit(benchmark::kMillisecond);

// One subtable of the longest length, the pair A A over and over, every code leading to A.
void BM_KernTableOfOnePairRepeated(benchmark::State& state) {
    CodeGlyphs glyphs{};
    glyphs.fill(3);
    ReadKernTable(state, KernTable(1, 65534, 65535, 3, 3, -50), glyphs);
}
BENCHMARK(BM_KernTableOfOnePairRepeated)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rastrum

// main() comes from bench_conversion.cpp: every file in bench/ goes into one program.
