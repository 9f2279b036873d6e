#pragma once
// The floor of a conversion: FreeType alone opening the face and rendering the glyphs of the 256
// codes (code page 1252 read in the face's Unicode map, as the conversion reads them) at the
// bitmaps' em, monochrome and hinted, on a number of threads (one FT_Face each over one copy of
// the file in memory), keeping the bitmaps' bytes. Used in process by rastrum_bench and, linked
// statically, as the program rastrum_floor.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rastrum::bench {

// Code page 1252's characters of codes 128..159 (0: none); the other codes are their code points.
inline char32_t Cp1252Character(int code) {
    static const char32_t kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                       0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    return code >= 128 && code < 160 ? kHigh[code - 128] : static_cast<char32_t>(code);
}

class FloorRender {
public:
    FloorRender(const std::string& file, int emPixels) : emPixels_(emPixels) {
        std::ifstream in(file, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes_.empty()) throw std::runtime_error("cannot read " + file);
    }

    // Renders every glyph on `threads` threads; returns the bytes of all bitmaps.
    std::size_t Run(int threads) {
        std::atomic<int> next{0};
        std::atomic<std::size_t> bytes{0};
        const auto work = [&] {
            FT_Library library = nullptr;
            FT_Face face = nullptr;
            FT_Init_FreeType(&library);
            FT_New_Memory_Face(library, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face);
            FT_Select_Charmap(face, FT_ENCODING_UNICODE);
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels_));
            std::size_t own = 0;
            for (int code = next++; code < 256; code = next++) {
                const char32_t character = Cp1252Character(code);
                const FT_UInt glyph = character == 0 ? 0 : FT_Get_Char_Index(face, character);
                if (glyph == 0) continue;
                if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT) != 0) continue;
                if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                own += static_cast<std::size_t>(bitmap.rows) * static_cast<std::size_t>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
            }
            bytes += own;
            FT_Done_Face(face);
            FT_Done_FreeType(library);
        };
        std::vector<std::thread> helpers;
        for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
        work();
        for (std::thread& helper : helpers) helper.join();
        return bytes;
    }

private:
    std::vector<FT_Byte> bytes_;
    int emPixels_;
};

}  // namespace rastrum::bench
