// A slot built from a sequence of characters: its glyphs side by side, each at the pen position
// the advances and the face's kern before it give, kerning with what precedes by its first glyph
// and with what follows by its last; against the same glyphs in slots of their own.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "raster/freetype_render_context.h"
#include "raster_test_fonts.h"

namespace rastrum {
namespace {

constexpr std::uint8_t kSequence = 1;  // "ct": c then t

std::shared_ptr<const Encoding> SequenceEncoding() {
    auto encoding = std::make_shared<Encoding>();
    encoding->name = "Sequence";
    encoding->table[kSequence] = {"c_t_sequence", {U"ct"}};
    for (const char c : std::string("cotTVAy."))
        encoding->table[static_cast<unsigned char>(c)] = {std::string(1, c), {std::u32string(1, static_cast<char32_t>(c))}};
    return encoding;
}

std::map<std::pair<int, int>, int> PairsOf(RenderContext& context) {
    std::vector<KerningPair> pairs(context.CountKerningPairs());
    context.GetKerningPairs(pairs);
    std::map<std::pair<int, int>, int> byCodes;
    for (const KerningPair& pair : pairs) byCodes[{pair.wFirst, pair.wSecond}] = pair.iKernAmount;
    return byCodes;
}

int Kern(const std::map<std::pair<int, int>, int>& pairs, int left, int right) {
    const auto found = pairs.find({left, right});
    return found == pairs.end() ? 0 : found->second;
}

TEST(SequenceSlot, StandsSideBySideAndKernsByItsOuterGlyphs) {
    RASTRUM_SKIP_WITHOUT_FACE(testing::kDejaVuSerif);
    FreeTypeRenderContext context(testing::kDejaVuSerif.file, 0, {600, 600}, 200, SequenceEncoding());
    for (const int height : {-200, 2048}) {  // the bitmaps' em, the metrics pass's cell
        SCOPED_TRACE(height);
        context.SetHeight(height);
        const std::map<std::pair<int, int>, int> pairs = PairsOf(context);
        GlyphMetrics c, t, ct;
        ASSERT_GT(context.QueryGlyph('c', c), 0);
        ASSERT_GT(context.QueryGlyph('t', t), 0);
        const std::int32_t bytes = context.QueryGlyph(kSequence, ct);
        ASSERT_GT(bytes, 0);
        const int kern = Kern(pairs, 'c', 't');
        EXPECT_EQ(ct.gmCellIncX, c.gmCellIncX + kern + t.gmCellIncX);
        EXPECT_EQ(ct.gmptGlyphOriginX, c.gmptGlyphOriginX);
        EXPECT_EQ(ct.gmBlackBoxX, c.gmCellIncX + kern + t.gmptGlyphOriginX + t.gmBlackBoxX - c.gmptGlyphOriginX);
        EXPECT_EQ(ct.gmptGlyphOriginY, std::max(c.gmptGlyphOriginY, t.gmptGlyphOriginY));
        int telling = 0;  // the pairs where t and c kern differently, which tell the glyphs apart
        for (const char other : std::string("cotTVAy.")) {
            telling += Kern(pairs, 't', other) != Kern(pairs, 'c', other) || Kern(pairs, other, 't') != Kern(pairs, other, 'c');
            EXPECT_EQ(Kern(pairs, kSequence, other), Kern(pairs, 't', other)) << "ct before " << other;
            EXPECT_EQ(Kern(pairs, other, kSequence), Kern(pairs, other, 'c')) << other << " before ct";
        }
        EXPECT_GT(telling, 0);
        if (height > 0) continue;
        // The bitmap holds both glyphs' pixels where they stand.
        std::vector<std::uint8_t> sequence(static_cast<std::size_t>(bytes)), alone(static_cast<std::size_t>(context.QueryGlyph('t', t)));
        context.FetchGlyph(kSequence, sequence);
        context.FetchGlyph('t', alone);
        const std::size_t stride = sequence.size() / ct.gmBlackBoxY, aloneStride = alone.size() / t.gmBlackBoxY;
        const int x0 = c.gmCellIncX + kern + t.gmptGlyphOriginX - ct.gmptGlyphOriginX;
        const int y0 = ct.gmptGlyphOriginY - t.gmptGlyphOriginY;
        int differing = 0;
        for (int y = 0; y < t.gmBlackBoxY; ++y)
            for (int x = 0; x < t.gmBlackBoxX; ++x) {
                const bool inAlone = (alone[y * aloneStride + x / 8] >> (7 - x % 8)) & 1;
                const int sx = x0 + x, sy = y0 + y;
                const bool inSequence = (sequence[sy * stride + sx / 8] >> (7 - sx % 8)) & 1;
                if (inAlone && !inSequence) ++differing;
            }
        EXPECT_EQ(differing, 0) << "pixels of t missing from ct";
    }
}

}  // namespace
}  // namespace rastrum
