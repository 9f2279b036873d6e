#pragma once
// HarfBuzz as the oracle of a face's kerning: the face opened by HarfBuzz alone, and each pair of
// characters shaped as text.
#include <harfbuzz/hb.h>

#include <string>
#include <vector>

namespace rastrum::testing {

struct HbFace {
    explicit HbFace(const std::string& file) {
        hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
        face = hb_face_create(blob, 0);
        hb_blob_destroy(blob);
        font = hb_font_create(face);
    }
    ~HbFace() {
        hb_font_destroy(font);
        hb_face_destroy(face);
    }
    HbFace(const HbFace&) = delete;
    HbFace& operator=(const HbFace&) = delete;

    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
};

// Where the right character stands with the left one before it, shaped as text with 'kern' and
// without the features that would replace or move glyphs otherwise, against the left one's own
// advance: the left glyph's advance plus the right glyph's offset, since HarfBuzz shares a kern of
// the 'kern' table between the advance of the one and the offset of the other.
class PairShaper {
public:
    explicit PairShaper(hb_font_t* font);
    ~PairShaper() { hb_buffer_destroy(buffer_); }
    PairShaper(const PairShaper&) = delete;
    PairShaper& operator=(const PairShaper&) = delete;

    int Kern(char32_t left, char32_t right) { return LastPosition({left, right}) - LastPosition({left}); }
    // The advances of the text shaped as a whole, kerns included, in font units.
    int Width(const std::u32string& text);

private:
    // The pen position at the last glyph's origin (after a single glyph: its advance).
    int LastPosition(const std::vector<char32_t>& text);
    const hb_glyph_position_t* Shape(const std::u32string& text, unsigned& length);

    hb_font_t* font_;
    hb_buffer_t* buffer_ = hb_buffer_create();
    std::vector<hb_feature_t> features_;
};

}  // namespace rastrum::testing
