/*
 * Shapes a whole text through one reused HarfBuzz buffer and reads widths and kerned pen positions
 * off the resulting glyph positions.
 */
#include "pair_shaper.h"

namespace rastrum::testing {

PairShaper::PairShaper(hb_font_t* font) : font_(font) {
    for (const char* text : {"kern", "-liga", "-clig", "-calt", "-ccmp", "-locl", "-rlig", "-mark", "-mkmk", "-curs",
                             "-dist", "-rclt"}) {
        hb_feature_t feature;
        hb_feature_from_string(text, -1, &feature);
        features_.push_back(feature);
    }
}

// The returned array belongs to the buffer and lasts only until the next call. Clearing also drops
// direction and script, so they are set each time.
const hb_glyph_position_t* PairShaper::Shape(const std::u32string& text, unsigned& length) {
    hb_buffer_clear_contents(buffer_);
    for (std::size_t i = 0; i < text.size(); ++i) hb_buffer_add(buffer_, text[i], static_cast<unsigned>(i));
    hb_buffer_set_content_type(buffer_, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
    hb_shape(font_, buffer_, features_.data(), static_cast<unsigned>(features_.size()));
    return hb_buffer_get_glyph_positions(buffer_, &length);
}

int PairShaper::Width(const std::u32string& text) {
    unsigned length = 0;
    const hb_glyph_position_t* positions = Shape(text, length);
    int width = 0;
    for (unsigned i = 0; i < length; ++i) width += positions[i].x_advance;
    return width;
}

int PairShaper::LastPosition(const std::vector<char32_t>& text) {
    unsigned length = 0;
    const hb_glyph_position_t* positions = Shape(std::u32string(text.begin(), text.end()), length);
    if (length == 1) return positions[0].x_advance;
    // If the left glyph advances 670 instead of 700 and the right one is offset by -30, this gives
    // 640, and Kern returns -60.
    return positions[0].x_advance + positions[length - 1].x_offset;
}

}  // namespace rastrum::testing
