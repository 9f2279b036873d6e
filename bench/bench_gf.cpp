// The GF row coder and the GF file writer: one ordinary glyph, the worst case of the largest
// accepted bitmap, and a whole file of 256 characters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/clock.h"
#include "gf/gf_writer.h"
#include "gf/glyph_rows.h"

namespace {

using rastrum::GlyphBitmapView;

// Times the packing of one-bit bitmaps into GF paint commands, alone and as part of writing a
// file. Bitmaps built before the timed loops go through EncodeGlyphRows, either over and over into
// one buffer or 256 times per file into a GfWriter. Each file needs its characters added first,
// then their widths set, then Write. The file goes into a temporary folder that lives as long as
// the benchmark function's run.
struct Bitmap {
    std::vector<std::uint8_t> bytes;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    GlyphBitmapView View() const { return {bytes, width, height}; }
};

// A glyph-like 60 x 80 bitmap: a ring with a vertical stem, a few black runs per row.
Bitmap TypicalGlyph() {
    // Rows are padded to whole 32-bit words: 60 pixels need two words, so 8 bytes a row and 640 in
    // all.
    Bitmap bitmap{std::vector<std::uint8_t>(8 * 80), 60, 80};
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x) {
            const int dx = x - 30, dy = y - 45;
            const int r2 = dx * dx + dy * dy;
            const bool black = (r2 >= 18 * 18 && r2 <= 27 * 27) || (x >= 48 && x < 56);
            // The leftmost pixel is the byte's highest bit: x = 50, y = 2 sets mask 0x20 in byte
            // 22.
            if (black) bitmap.bytes[static_cast<std::size_t>(8 * y + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    return bitmap;
}

// The largest accepted bitmap, 8196 bytes of 32-pixel rows, in alternating pixels.
Bitmap WorstCase() { return {std::vector<std::uint8_t>(8196, 0x55), 32, 2049}; }

void EncodeBitmap(benchmark::State& state, const Bitmap& bitmap) {
    rastrum::PaintCommands commands;
    // Reserved outside the loop, so that growing the buffer is not timed.
    commands.reserve(rastrum::kPaintCommandsCapacity);
    for (auto _ : state) {
        rastrum::EncodeGlyphRows(bitmap.View(), commands);
        benchmark::DoNotOptimize(commands.data());
    }
    // The rate counts bitmap bytes read, 640 or 8196 per iteration, not paint bytes produced.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bitmap.bytes.size()));
    state.counters["paint_bytes"] = static_cast<double>(commands.size());
}

void BM_EncodeGlyphRows_Typical60x80(benchmark::State& state) { EncodeBitmap(state, TypicalGlyph()); }
void BM_EncodeGlyphRows_WorstCase8196Bytes(benchmark::State& state) { EncodeBitmap(state, WorstCase()); }

// A constant date and time gives the writer the same clock reading in each iteration.
class FixedClock final : public rastrum::Clock {
public:
    rastrum::DateTimeText Now() const override { return {"12/18/2024", "9:49:05"}; }
};

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rastrum-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so the pattern must be writable and path_ is
        // taken from it only afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    std::string File(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A whole conversion's GF output: 256 characters of 60 x 80, specials, postamble, locators.
void BM_WriteGfFile_256Characters60x80(benchmark::State& state) {
    const Bitmap glyph = TypicalGlyph();
    const BenchFolder folder;
    const std::string path = folder.File("bench.gf");
    FixedClock clock;
    std::int64_t fileBytes = 0;
    for (auto _ : state) {
        // A new writer per iteration, so that characters of the previous file are not carried
        // over.
        rastrum::GfWriter writer(clock);
        rastrum::PaintCommands paint;
        for (int code = 0; code < 256; ++code) {
            const auto source = static_cast<std::uint8_t>(code);
            rastrum::EncodeGlyphRows(glyph.View(), paint);
            // The box fits the bitmap, both ends included: 2 to 61 is 60 columns, -10 to 69 is 80
            // rows.
            writer.AddCharacter(source, source, {2, 61, -10, 69}, 64, paint);
        }
        for (int code = 0; code < 256; ++code) writer.SetWidth(static_cast<std::uint8_t>(code), 0x0B859A);
        writer.Write(path, {"identifier Bench Serif", "codingscheme ANSI"}, {10 << 20, 544094, 544094});
        fileBytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    }
    // Here the rate counts bytes of the finished file, so it can't be compared with the row
    // coder's rate.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fileBytes);
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
}

BENCHMARK(BM_EncodeGlyphRows_Typical60x80);
BENCHMARK(BM_EncodeGlyphRows_WorstCase8196Bytes);
BENCHMARK(BM_WriteGfFile_256Characters60x80)->Unit(benchmark::kMillisecond);

}  // namespace
