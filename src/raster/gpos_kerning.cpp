/*
 * Measures pair kerning by letting HarfBuzz shape glyph sequences and comparing advances, instead
 * of interpreting the GPOS subtables itself. The 'kern' lookups first tell which glyphs can stand
 * on either side of a pair, and the 256 codes are narrowed to those glyphs. KernMatrix then lays
 * the candidate pairs out in buffers, KernShaper shapes them, and a pair's amount is the left
 * glyph's advance in the pair minus its advance unkerned. ReadGposKerningPairs drives these steps
 * and turns the amounts by glyph back into pairs of codes. The glyph lists and the shaper must
 * outlive the matrix, which refers to them.
 */
#include "raster/gpos_kerning.h"

#include "raster/harfbuzz.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "raster/gpos_lookups.h"

namespace rastrum {
namespace {

constexpr hb_tag_t kKernFeature = HB_TAG('k', 'e', 'r', 'n');
// In a private use plane, so the code points carry no script behaviour of their own. Glyph 5
// travels as U+F0005, and a 16-bit glyph index ends at U+FFFFF, still within Unicode.
constexpr hb_codepoint_t kGlyphCodeBase = 0xF0000;  // U+F0000 + glyph index stands for the glyph
// Three glyphs to a triple, so a full buffer holds 6144 glyphs.
constexpr std::size_t kTriplesPerBuffer = 2048;
// Chained pairs share glyphs, so a full buffer holds 4097 glyphs.
constexpr std::size_t kChainedPairsPerBuffer = 4096;

// Every feature the shaper would apply by default for Latin text, besides 'kern'.
constexpr std::array<hb_tag_t, 25> kFeaturesOff = {
    HB_TAG('a', 'b', 'v', 'm'), HB_TAG('b', 'l', 'w', 'm'), HB_TAG('c', 'a', 'l', 't'),
    HB_TAG('c', 'c', 'm', 'p'), HB_TAG('c', 'l', 'i', 'g'), HB_TAG('c', 'u', 'r', 's'),
    HB_TAG('d', 'i', 's', 't'), HB_TAG('d', 'n', 'o', 'm'), HB_TAG('f', 'r', 'a', 'c'),
    HB_TAG('l', 'i', 'g', 'a'), HB_TAG('l', 'o', 'c', 'l'), HB_TAG('l', 't', 'r', 'a'),
    HB_TAG('l', 't', 'r', 'm'), HB_TAG('m', 'a', 'r', 'k'), HB_TAG('m', 'k', 'm', 'k'),
    HB_TAG('n', 'u', 'm', 'r'), HB_TAG('r', 'a', 'n', 'd'), HB_TAG('r', 'c', 'l', 't'),
    HB_TAG('r', 'l', 'i', 'g'), HB_TAG('r', 'v', 'r', 'n'), HB_TAG('t', 'r', 'a', 'k'),
    HB_TAG('H', 'a', 'r', 'f'), HB_TAG('H', 'A', 'R', 'F'), HB_TAG('B', 'u', 'z', 'z'),
    HB_TAG('B', 'U', 'Z', 'Z'),
};

// Deleters by type: HarfBuzz's functions are reached through pointers looked up at run time.
using SetPtr = std::unique_ptr<hb_set_t, decltype([](hb_set_t* set) { HarfBuzz().set_destroy(set); })>;
using FontPtr = std::unique_ptr<hb_font_t, decltype([](hb_font_t* font) { HarfBuzz().font_destroy(font); })>;
using FontFuncsPtr =
    std::unique_ptr<hb_font_funcs_t, decltype([](hb_font_funcs_t* funcs) { HarfBuzz().font_funcs_destroy(funcs); })>;
using BufferPtr = std::unique_ptr<hb_buffer_t, decltype([](hb_buffer_t* buffer) { HarfBuzz().buffer_destroy(buffer); })>;
using ShapePlanPtr =
    std::unique_ptr<hb_shape_plan_t, decltype([](hb_shape_plan_t* plan) { HarfBuzz().shape_plan_destroy(plan); })>;

SetPtr NewSet() { return SetPtr(HarfBuzz().set_create()); }

// The lookups of the 'kern' feature, in every script and language system.
SetPtr KernLookups(hb_face_t* face) {
    SetPtr lookups = NewSet();
    // HB_TAG_NONE ends the list; HarfBuzz reads tags until it meets it.
    const hb_tag_t features[] = {kKernFeature, HB_TAG_NONE};
    HarfBuzz().ot_layout_collect_lookups(face, HB_OT_TAG_GPOS, nullptr, nullptr, features, lookups.get());
    return lookups;
}

// The glyphs the 'kern' lookups read: as the glyph a lookup starts at (left), as any input or
// look-ahead glyph (right), and anywhere at all (including backtrack context).
struct KernGlyphs {
    SetPtr lookups = NewSet();
    SetPtr left = NewSet();
    SetPtr right = NewSet();
    SetPtr touched = NewSet();
};

// Returns nothing when the face has no 'kern' lookup. The sets may be too large, which costs time
// but no accuracy: a pair that does not kern measures as 0 and is dropped later.
std::optional<KernGlyphs> CollectKernGlyphs(hb_face_t* face) {
    const HarfBuzzFunctions& hb = HarfBuzz();
    KernGlyphs glyphs;
    glyphs.lookups = KernLookups(face);
    if (hb.set_is_empty(glyphs.lookups.get())) return std::nullopt;
    // Starting from the invalid value makes set_next yield the smallest member first; it returns
    // false after the last, which ends the loop.
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb.set_next(glyphs.lookups.get(), &lookup);) {
        SetPtr before = NewSet(), input = NewSet(), after = NewSet();
        hb.ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GPOS, lookup, before.get(), input.get(),
                                           after.get(), nullptr);
        hb.set_union(glyphs.left.get(), input.get());
        // The input set does not tell the first glyph of a pair from the second, so its glyphs
        // count for both sides.
        hb.set_union(glyphs.right.get(), input.get());
        hb.set_union(glyphs.right.get(), after.get());
        hb.set_union(glyphs.touched.get(), before.get());
        hb.set_union(glyphs.touched.get(), input.get());
        hb.set_union(glyphs.touched.get(), after.get());
    }
    return glyphs;
}

// Finds a glyph that no 'kern' lookup lists, to stand between pairs and keep them apart. The
// search starts at 1 because glyph 0 is the missing-glyph shape. Returns nothing when no glyph
// qualifies; pairs are then shaped without a separator.
std::optional<hb_codepoint_t> FindSeparator(hb_face_t* face, const hb_set_t* touched) {
    const HarfBuzzFunctions& hb = HarfBuzz();
    const unsigned glyphCount = hb.face_get_glyph_count(face);
    for (hb_codepoint_t glyph = 1; glyph < glyphCount; ++glyph) {
        if (hb.set_has(touched, glyph)) continue;
        // A mark or ligature will not do: a lookup flagged to ignore that class would step over it
        // and join the glyphs on either side.
        const hb_ot_layout_glyph_class_t kind = hb.ot_layout_get_glyph_class(face, glyph);
        if (kind == HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED || kind == HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH)
            return glyph;
    }
    return std::nullopt;
}

struct GlyphFontData {
    unsigned glyphCount = 0;
};

// Undoes the mapping made in KernShaper::Advances, so a chosen glyph reaches the shaper without
// the face's character map.
hb_bool_t GlyphOfCodePoint(hb_font_t*, void* fontData, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*) {
    const unsigned glyphCount = static_cast<const GlyphFontData*>(fontData)->glyphCount;
    // The first test keeps the unsigned subtraction from wrapping round; the second refuses
    // indices the face does not have.
    if (unicode < kGlyphCodeBase || unicode - kGlyphCodeBase >= glyphCount) return false;
    *glyph = unicode - kGlyphCodeBase;
    return true;
}

// Shapes buffers of glyphs with the 'kern' feature alone.
class KernShaper {
public:
    explicit KernShaper(hb_face_t* face) : glyphData_{HarfBuzz().face_get_glyph_count(face)} {
        const HarfBuzzFunctions& hb = HarfBuzz();
        // Advances come from the face's own metrics through the parent font; only the mapping
        // of code points to glyphs is this font's.
        FontPtr parent(hb.font_create(face));
        const int unitsPerEm = static_cast<int>(hb.face_get_upem(face));
        // With the scale equal to the units per em, positions come out in font units: a kern of
        // -50 units reads as -50.
        hb.font_set_scale(parent.get(), unitsPerEm, unitsPerEm);
        // The sub-font holds its own reference to the parent, so the local one may be released
        // when the constructor ends.
        font_.reset(hb.font_create_sub_font(parent.get()));
        FontFuncsPtr funcs(hb.font_funcs_create());
        hb.font_funcs_set_nominal_glyph_func(funcs.get(), GlyphOfCodePoint, nullptr, nullptr);
        hb.font_funcs_make_immutable(funcs.get());
        // The font keeps the address of glyphData_, so that member must stay in place while the
        // font lives. It is declared before font_ and is therefore destroyed after it.
        hb.font_set_funcs(font_.get(), funcs.get(), &glyphData_, nullptr);

        features_.push_back({kKernFeature, 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
        for (hb_tag_t tag : kFeaturesOff)
            features_.push_back({tag, 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
        // Fixed rather than guessed from the text, since private use code points would give no
        // script to guess from.
        properties_.direction = HB_DIRECTION_LTR;
        properties_.script = HB_SCRIPT_LATIN;
        properties_.language = HB_LANGUAGE_INVALID;
        // One plan serves all buffers, so the lookups are selected once and not for each call.
        plan_.reset(hb.shape_plan_create_cached(face, &properties_, features_.data(),
                                                static_cast<unsigned>(features_.size()), nullptr));
    }

    // A copy would leave the font pointing at the glyphData_ of the original.
    KernShaper(const KernShaper&) = delete;
    KernShaper& operator=(const KernShaper&) = delete;

    // The shaped advances of `glyphs`, or nothing when shaping changed the glyph sequence.
    std::optional<std::vector<hb_position_t>> Advances(const std::vector<hb_codepoint_t>& glyphs) {
        const HarfBuzzFunctions& hb = HarfBuzz();
        hb.buffer_clear_contents(buffer_.get());
        codePoints_.resize(glyphs.size());
        std::transform(glyphs.begin(), glyphs.end(), codePoints_.begin(),
                       [](hb_codepoint_t glyph) { return kGlyphCodeBase + glyph; });
        hb.buffer_add_codepoints(buffer_.get(), codePoints_.data(), static_cast<int>(codePoints_.size()), 0,
                                 static_cast<int>(codePoints_.size()));
        // Clearing the buffer also dropped its properties. They must be set again before each run
        // and match those the plan was made for.
        hb.buffer_set_segment_properties(buffer_.get(), &properties_);
        if (!hb.shape_plan_execute(plan_.get(), font_.get(), buffer_.get(), features_.data(),
                                   static_cast<unsigned>(features_.size())))
            return std::nullopt;
        unsigned length = 0;
        const hb_glyph_info_t* infos = hb.buffer_get_glyph_infos(buffer_.get(), &length);
        const hb_glyph_position_t* positions = hb.buffer_get_glyph_positions(buffer_.get(), nullptr);
        // Checked before the loop, which indexes the input by output position.
        if (length != glyphs.size()) return std::nullopt;
        std::vector<hb_position_t> advances(length);
        for (unsigned i = 0; i < length; ++i) {
            // Clusters were numbered by position when the text was added, so a differing glyph or
            // cluster shows a substitution, merge or reordering. An advance could then no longer
            // be matched to its pair.
            if (infos[i].codepoint != glyphs[i] || infos[i].cluster != i) return std::nullopt;
            advances[i] = positions[i].x_advance;
        }
        return advances;
    }

private:
    GlyphFontData glyphData_;
    FontPtr font_;
    std::vector<hb_feature_t> features_;
    hb_segment_properties_t properties_ = HB_SEGMENT_PROPERTIES_DEFAULT;
    ShapePlanPtr plan_;
    // Kept between calls, as codePoints_ is, to reuse the storage.
    BufferPtr buffer_{HarfBuzz().buffer_create()};
    std::vector<hb_codepoint_t> codePoints_;
};

// The distinct glyphs of the codes whose glyph is in `set`, and each code's place among them.
struct GlyphList {
    std::vector<hb_codepoint_t> glyphs;
    // Index into `glyphs`, or -1 for a code with no glyph or with one outside the set.
    std::array<int, 256> indexOfCode{};
};

// Codes with glyphs 7, 3, 7, all in the set, give the list {3, 7} and the indices 1, 0, 1, so a
// glyph shared by several codes is measured once. Glyph 0 means no glyph.
GlyphList ListGlyphs(const CodeGlyphs& codeGlyphs, const hb_set_t* set) {
    GlyphList list;
    for (std::uint32_t glyph : codeGlyphs)
        if (glyph != 0 && HarfBuzz().set_has(set, glyph)) list.glyphs.push_back(glyph);
    // Sorting serves the removal of duplicates and the binary search below, and lets ChooseLayout
    // compare two lists with ==.
    std::sort(list.glyphs.begin(), list.glyphs.end());
    list.glyphs.erase(std::unique(list.glyphs.begin(), list.glyphs.end()), list.glyphs.end());
    for (std::size_t code = 0; code < codeGlyphs.size(); ++code) {
        const auto found = std::lower_bound(list.glyphs.begin(), list.glyphs.end(), codeGlyphs[code]);
        // lower_bound also returns a position for a glyph that is absent, hence the test for
        // equality.
        list.indexOfCode[code] = codeGlyphs[code] != 0 && found != list.glyphs.end() && *found == codeGlyphs[code]
                                     ? static_cast<int>(found - list.glyphs.begin())
                                     : -1;
    }
    return list;
}

// Tells whether a lookup that skips marks and ligatures would see each of these glyphs.
bool AllBaseGlyphs(hb_face_t* face, const std::vector<hb_codepoint_t>& glyphs) {
    return std::all_of(glyphs.begin(), glyphs.end(), [face](hb_codepoint_t glyph) {
        const hb_ot_layout_glyph_class_t kind = HarfBuzz().ot_layout_get_glyph_class(face, glyph);
        return kind == HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED || kind == HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH;
    });
}

// Every ordered pair of 0..n-1 once as adjacent entries: a de Bruijn sequence of order 2 (the
// Lyndon words 0, 0 1, 0 2, ..., 0 n-1, 1, 1 2, ..., n-1 in turn), closed by its first entry.
std::vector<std::uint32_t> EveryPairInTurn(std::uint32_t n) {
    std::vector<std::uint32_t> sequence;
    sequence.reserve(std::size_t{n} * n + 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        sequence.push_back(i);
        // For n = 3 the whole sequence is 0 0 1 0 2 1 1 2 2 0: ten entries whose nine adjacent
        // pairs are all different.
        for (std::uint32_t j = i + 1; j < n; ++j) sequence.insert(sequence.end(), {i, j});
    }
    // Supplies the one pair still lacking, (n-1, 0).
    sequence.push_back(0);
    return sequence;
}

// Ordered by cost: for n glyphs on each side, about n * n glyphs in all, then three times as many,
// then one shaping call per pair.
enum class PairLayout {
    Chained,  // one glyph per pair: each glyph is the right one of a pair and the left one of the next
    Triples,  // [left, right, separator]
    Alone,    // each pair in a buffer of its own
};

// Amounts in font units, [left index][right index] flattened.
class KernMatrix {
public:
    // Keeps references to the shaper and both lists. Chained needs equal lists, and Triples needs
    // a separator.
    KernMatrix(KernShaper& shaper, const GlyphList& left, const GlyphList& right,
               std::optional<hb_codepoint_t> separator, PairLayout layout)
        : shaper_(shaper), left_(left), right_(right), separator_(separator),
          amounts_(left.glyphs.size() * right.glyphs.size(), 0) {
        // Must come first, because each layout subtracts these advances.
        ReadBaseAdvances();
        switch (layout) {
            case PairLayout::Chained:
                ReadChained();
                break;
            case PairLayout::Triples:
                ReadInTriples();
                break;
            case PairLayout::Alone:
                ReadPairByPair();
                break;
        }
    }

    // Both indices must come from indexOfCode and not be -1. With 3 right glyphs, left 2 and right
    // 1 give entry 2 * 3 + 1 = 7.
    std::int32_t Amount(int leftIndex, int rightIndex) const {
        return amounts_[static_cast<std::size_t>(leftIndex) * right_.glyphs.size() + rightIndex];
    }

private:
    // The advance of each left glyph when nothing kerns with it.
    void ReadBaseAdvances() {
        if (separator_) {
            std::vector<hb_codepoint_t> glyphs;
            // Glyph and separator alternate, so the advance of left glyph i is found at 2 * i.
            for (hb_codepoint_t glyph : left_.glyphs) glyphs.insert(glyphs.end(), {glyph, *separator_});
            if (const auto advances = shaper_.Advances(glyphs)) {
                for (std::size_t i = 0; i < left_.glyphs.size(); ++i) baseAdvances_.push_back((*advances)[2 * i]);
                return;
            }
        }
        // Without a separator, or when the joint buffer could not be used, each glyph is shaped by
        // itself.
        for (hb_codepoint_t glyph : left_.glyphs) baseAdvances_.push_back(ShapedAdvance({glyph}));
    }

    // Needs the same glyphs on both sides.
    void ReadChained() {
        const std::size_t n = left_.glyphs.size();
        const std::vector<std::uint32_t> sequence = EveryPairInTurn(static_cast<std::uint32_t>(n));
        std::vector<hb_codepoint_t> glyphs;
        for (std::size_t start = 0; start + 1 < sequence.size(); start += kChainedPairsPerBuffer) {
            // `end` is the right glyph of the buffer's last pair and is included in the buffer.
            // The next buffer starts with that same entry, so the pair across the boundary is not
            // lost: entries 0 to 4096, then from 4096 on.
            const std::size_t end = std::min(sequence.size() - 1, start + kChainedPairsPerBuffer);
            glyphs.clear();
            for (std::size_t at = start; at <= end; ++at) glyphs.push_back(left_.glyphs[sequence[at]]);
            const auto advances = shaper_.Advances(glyphs);
            for (std::size_t at = start; at < end; ++at) {
                const std::uint32_t leftIndex = sequence[at];
                const std::uint32_t rightIndex = sequence[at + 1];
                // When shaping the buffer as a whole fails, its pairs are shaped one at a time
                // instead.
                const hb_position_t advance =
                    advances ? (*advances)[at - start]
                             : ShapedAdvance({left_.glyphs[leftIndex], right_.glyphs[rightIndex]});
                // An advance of 560 against a base of 600 gives a kern of -40.
                amounts_[leftIndex * n + rightIndex] = advance - baseAdvances_[leftIndex];
            }
        }
    }

    void ReadInTriples() {
        const std::size_t pairCount = amounts_.size();
        std::vector<hb_codepoint_t> glyphs;
        for (std::size_t start = 0; start < pairCount; start += kTriplesPerBuffer) {
            const std::size_t end = std::min(pairCount, start + kTriplesPerBuffer);
            glyphs.clear();
            // The separator after each pair keeps its right glyph from kerning with the next
            // pair's left one.
            for (std::size_t pair = start; pair < end; ++pair)
                glyphs.insert(glyphs.end(), {LeftGlyph(pair), RightGlyph(pair), *separator_});
            const auto advances = shaper_.Advances(glyphs);
            for (std::size_t pair = start; pair < end; ++pair) {
                // Each pair takes three places with its left glyph first, so the third pair of a
                // buffer is read at 6.
                const hb_position_t advance =
                    advances ? (*advances)[3 * (pair - start)]
                             : ShapedAdvance({LeftGlyph(pair), RightGlyph(pair), *separator_});
                amounts_[pair] = advance - baseAdvances_[pair / right_.glyphs.size()];
            }
        }
    }

    void ReadPairByPair() {
        for (std::size_t pair = 0; pair < amounts_.size(); ++pair)
            amounts_[pair] = ShapedAdvance({LeftGlyph(pair), RightGlyph(pair)}) - baseAdvances_[pair / right_.glyphs.size()];
    }

    // The advance of the first glyph in a buffer of its own; `glyphs` must not be empty.
    hb_position_t ShapedAdvance(const std::vector<hb_codepoint_t>& glyphs) {
        const auto advances = shaper_.Advances(glyphs);
        return advances ? advances->front() : 0;
    }

    // Pairs are numbered as amounts_ is laid out: with 3 right glyphs, pair 7 is left 7 / 3 = 2
    // and right 7 % 3 = 1.
    hb_codepoint_t LeftGlyph(std::size_t pair) const { return left_.glyphs[pair / right_.glyphs.size()]; }
    hb_codepoint_t RightGlyph(std::size_t pair) const { return right_.glyphs[pair % right_.glyphs.size()]; }

    KernShaper& shaper_;
    const GlyphList& left_;
    const GlyphList& right_;
    std::optional<hb_codepoint_t> separator_;
    std::vector<hb_position_t> baseAdvances_;
    std::vector<std::int32_t> amounts_;
};

PairLayout ChooseLayout(hb_face_t* face, const KernGlyphs& kernGlyphs, const GlyphList& left, const GlyphList& right,
                        std::optional<hb_codepoint_t> separator, GposReading reading) {
    // Chaining makes each glyph serve on both sides, so the lists must be the same.
    if (reading == GposReading::Fastest && left.glyphs == right.glyphs) {
        const PairLookupTraits traits = ReadPairLookupTraits(face, kernGlyphs.lookups.get());
        // In a chain, a skipped mark would let its two neighbours kern with each other and spoil
        // the measured advance. Lookups that skip are accepted only when the list has nothing for
        // them to skip.
        if (traits.chainable && (!traits.skipsNonBaseGlyphs || AllBaseGlyphs(face, left.glyphs)))
            return PairLayout::Chained;
    }
    return separator ? PairLayout::Triples : PairLayout::Alone;
}

}  // namespace

// True as soon as a 'kern' lookup exists; the pairs read for a given encoding may still be none.
bool GposHasKerning(hb_face_t* face) { return !HarfBuzz().set_is_empty(KernLookups(face).get()); }

// The pairs come ordered by first code, then second, without zero amounts. Codes that share a
// glyph each get their own pairs. The result is empty when the face has no 'kern' lookup or no
// code's glyph fits one of the sides.
std::vector<UnitKerningPair> ReadGposKerningPairs(hb_face_t* face, const CodeGlyphs& glyphs, GposReading reading) {
    std::vector<UnitKerningPair> pairs;
    const std::optional<KernGlyphs> kernGlyphs = CollectKernGlyphs(face);
    if (!kernGlyphs) return pairs;
    const GlyphList left = ListGlyphs(glyphs, kernGlyphs->left.get());
    const GlyphList right = ListGlyphs(glyphs, kernGlyphs->right.get());
    if (left.glyphs.empty() || right.glyphs.empty()) return pairs;

    KernShaper shaper(face);
    const std::optional<hb_codepoint_t> separator = FindSeparator(face, kernGlyphs->touched.get());
    const KernMatrix matrix(shaper, left, right, separator,
                            ChooseLayout(face, *kernGlyphs, left, right, separator, reading));
    // Counted in int, since an 8-bit counter would wrap at 255 and never end the loop.
    for (int first = 0; first < 256; ++first) {
        if (left.indexOfCode[first] < 0) continue;
        for (int second = 0; second < 256; ++second) {
            if (right.indexOfCode[second] < 0) continue;
            const std::int32_t amount = matrix.Amount(left.indexOfCode[first], right.indexOfCode[second]);
            if (amount != 0)
                pairs.push_back({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second), amount});
        }
    }
    return pairs;
}

}  // namespace rastrum
