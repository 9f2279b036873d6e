#include "raster/kerning.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <harfbuzz/hb-ft.h>

#include <memory>

#include "common/rounding.h"
#include "raster/gpos_kerning.h"

namespace rastrum {

std::vector<UnitKerningPair> ReadKernTablePairs(FT_Face face, const CodeGlyphs& glyphs) {
    std::vector<UnitKerningPair> pairs;
    if (!FT_HAS_KERNING(face)) return pairs;
    for (int first = 0; first < 256; ++first) {
        if (glyphs[first] == 0) continue;
        for (int second = 0; second < 256; ++second) {
            if (glyphs[second] == 0) continue;
            FT_Vector kern{};
            if (FT_Get_Kerning(face, glyphs[first], glyphs[second], FT_KERNING_UNSCALED, &kern) != 0) continue;
            if (kern.x != 0)
                pairs.push_back({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second),
                                 static_cast<std::int32_t>(kern.x)});
        }
    }
    return pairs;
}

std::vector<UnitKerningPair> ReadKerningPairs(FT_Face face, const CodeGlyphs& glyphs) {
    if (FT_HAS_KERNING(face)) return ReadKernTablePairs(face, glyphs);
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> hbFace(hb_ft_face_create_referenced(face),
                                                                       hb_face_destroy);
    return ReadGposKerningPairs(hbFace.get(), glyphs);
}

std::vector<KerningPair> ScaleKerningPairs(const std::vector<UnitKerningPair>& pairs, long double pixelsPerUnit) {
    std::vector<KerningPair> scaled;
    for (const UnitKerningPair& pair : pairs) {
        const std::int16_t amount = RoundTo<std::int16_t>(pair.amount * pixelsPerUnit);
        if (amount != 0) scaled.push_back({pair.first, pair.second, amount});
    }
    return scaled;
}

}  // namespace rastrum
