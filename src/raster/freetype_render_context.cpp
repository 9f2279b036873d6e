/*
 * Renders and measures the glyphs of one face by byte code, as monochrome bitmaps at an em height
 * or as plain measurements at a cell height. The constructor resolves codes to glyphs and
 * sequences, applies small capitals, reads what does not depend on the height and sets the first
 * height last; later steps use what earlier ones stored. Queries go through Load, whose result in
 * loaded_ describes what the face's single glyph slot holds. Code that puts another glyph into
 * that slot must therefore reset loaded_, and SetHeight drops it along with the scaled kerning
 * pairs.
 */
#include "raster/freetype_render_context.h"

#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include "common/rounding.h"
#include "encoding/code_page.h"
#include "raster/face_codes.h"
#include "raster/face_role.h"
#include "raster/freetype_face.h"

namespace rastrum {
namespace {

// Outlines (never embedded bitmaps), hinted for monochrome output by the face's own instructions
// (never the auto-hinter): the bitmaps are what the face's hinting makes of it at the device's
// size, whatever that size. A cell-height rendering measures the design itself for the metrics:
// there the outlines are only scaled, since grid fitting would move its edges by device pixels
// that mean nothing to TeX, and the interpreter would cost more than the rest of that pass.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT;
constexpr FT_Int32 kMeasureFlags = kLoadFlags | FT_LOAD_NO_HINTING;
constexpr std::uint8_t kDefaultBreakChar = 32;
constexpr long double kMaxEmPixels = 65535;  // FreeType keeps the em in 16 bits

// Gives 0 and clears `fits` for a value outside T: 40000 as a 16-bit signed number becomes 0. The
// flag is never set back to true, so a caller can narrow several values and test once at the end.
template <typename T>
T Narrow(long long value, bool& fits) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
        fits = false;
        return 0;
    }
    return static_cast<T>(value);
}

// A 26.6 value in whole pixels, ties to the even neighbour: RoundHalfEven(value / 64.0L), which is
// exact, in integers.
long long RoundedPixels(FT_Pos value) {
    // 96 (1.5 pixels) has whole 1 and a remainder of 32; 1 is odd, so it becomes 2. 160 (2.5)
    // stays 2. The floor makes negative values work alike: -32 (-0.5) has whole -1 and remainder
    // 32 and becomes 0.
    const long long whole = value >> 6;  // floor
    const long long sixtyFourths = value & 63;
    return whole + ((sixtyFourths > 32 || (sixtyFourths == 32 && (whole & 1) != 0)) ? 1 : 0);
}

// post italicAngle (16.16 degrees) in tenths of a degree; a nonzero angle stays nonzero.
std::int32_t ItalicAngleTenths(FT_Fixed angle) {
    // -12.5 degrees is -819200 in 16.16 and gives -125. An angle of 0.04 degrees would round to 0
    // and look upright, so it becomes 1.
    const auto tenths = static_cast<std::int32_t>(RoundHalfEven(angle * 10.0L / 65536.0L));
    if (tenths == 0 && angle != 0) return angle > 0 ? 1 : -1;
    return tenths;
}

// OS/2 usBreakChar (from version 2 on), else the space.
char32_t BreakChar(const TT_OS2* os2) { return os2 == nullptr || os2->version < 2 ? kDefaultBreakChar : os2->usBreakChar; }

// The break character as a code page 1252 byte or, in a symbol face, as a code of its symbol map.
std::uint8_t CodePageBreakCharCode(const TT_OS2* os2, std::uint8_t charSet) {
    if (os2 == nullptr || os2->version < 2) return kDefaultBreakChar;
    const char32_t breakChar = os2->usBreakChar;
    if (charSet == kSymbolCharSet) {
        // The first comparison keeps the unsigned subtraction from wrapping. A break character of
        // kSymbolBase + 32 gives code 32; one outside the 256 codes of the map gives the default.
        if (breakChar >= kSymbolBase && breakChar - kSymbolBase < 256)
            return static_cast<std::uint8_t>(breakChar - kSymbolBase);
        return kDefaultBreakChar;
    }
    return EncodeCp1252(breakChar).value_or(kDefaultBreakChar);
}

// Under an encoding: the first slot that holds the break character's glyph.
std::uint8_t SlotOfGlyph(const CodeGlyphs& glyphs, std::uint32_t glyph) {
    // Glyph 0 means that the face lacks the break character. It must not match, since slots
    // without a glyph hold 0 as well.
    for (int slot = 0; slot < 256; ++slot)
        if (glyph != 0 && glyphs[slot] == glyph) return static_cast<std::uint8_t>(slot);
    return kDefaultBreakChar;
}

// The top of a character's outline in font units; nothing when the face lacks it.
std::optional<long> OutlineTop(FT_Face face, char32_t character) {
    const FT_UInt glyph = FT_Get_Char_Index(face, character);
    // Unscaled loading gives font units and needs no size, which matters because the constructor
    // comes here before the first SetHeight.
    if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return std::nullopt;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0) return std::nullopt;
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    // Only a positive height counts, which keeps SmallCapitalScale from dividing by zero or
    // returning a negative scale.
    return box.yMax > 0 ? std::optional<long>(box.yMax) : std::nullopt;
}

// x-height / cap height: of the outlines of 'x' and 'H', else of the OS/2 table.
std::optional<double> SmallCapitalScale(FT_Face face) {
    const std::optional<long> x = OutlineTop(face, U'x');
    const std::optional<long> h = OutlineTop(face, U'H');
    // Both outlines are needed: one alone is not combined with a value from the OS/2 table. Tops
    // of 1000 and 1400 units give a scale of about 0.714.
    if (x && h) return static_cast<double>(*x) / static_cast<double>(*h);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->version >= 2 && os2->sxHeight > 0 && os2->sCapHeight > 0)
        return static_cast<double>(os2->sxHeight) / os2->sCapHeight;
    return std::nullopt;
}

}  // namespace

FreeTypeRenderContext::FreeTypeRenderContext(const std::string& file, int faceIndex, DeviceResolution resolution,
                                             int emPixels, std::shared_ptr<const Encoding> encoding,
                                             const GlyphShape& shape)
    : file_(file), resolution_(resolution), encoding_(std::move(encoding)), shape_(shape) {
    if (resolution.x <= 0 || resolution.y <= 0)
        throw RastrumError("Invalid device resolution " + std::to_string(resolution.x) + " x " +
                           std::to_string(resolution.y));
    faceIndex_ = faceIndex;
    face_.emplace(file, faceIndex);
    SelectCharacterMap();
    if (shape_.smallCaps) UseSmallCapitals();
    ReadOutlineMetrics();
    ReadSequenceKerns();
    // Negative heights are em heights in pixels, so the context starts out ready for bitmaps.
    // SetHeight divides by metrics that ReadOutlineMetrics fills when the height is positive.
    SetHeight(-emPixels);
}

// Copies what was read from the face and opens a library and face of its own over the shared
// bytes, so neither context disturbs the other's glyph slot. Kerning pairs and the loaded glyph
// are not copied; the twin makes them when asked. Shared ownership keeps the bytes alive if the
// origin is destroyed first.
FreeTypeRenderContext::FreeTypeRenderContext(const FreeTypeRenderContext& origin, FileBytes bytes)
    : file_(origin.file_),
      faceIndex_(origin.faceIndex_),
      resolution_(origin.resolution_),
      fileBytes_(std::move(bytes)),
      encoding_(origin.encoding_),
      breakGlyph_(origin.breakGlyph_),
      glyphs_(origin.glyphs_),
      sequences_(origin.sequences_),
      sequenceKerns_(origin.sequenceKerns_),
      shape_(origin.shape_),
      smallCapitals_(origin.smallCapitals_),
      outlineMetrics_(origin.outlineMetrics_) {
    face_.emplace(file_, *fileBytes_, faceIndex_);  // glyphs_ holds the glyph of each code: no character map is needed
    SetHeight(origin.height_);
}

std::unique_ptr<RenderContext> FreeTypeRenderContext::OpenTwin() {
    // The file is read at the first call only; later twins, and twins of a twin, share those
    // bytes. Null means that no faithful copy could be read.
    if (!fileBytes_) {
        std::ifstream in(file_, std::ios::binary);
        std::vector<FT_Byte> bytes(Face()->stream->size);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A short read shows up as a smaller count, which the size comparison below turns into a
        // refusal.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (in.get() != std::ifstream::traits_type::eof()) return nullptr;  // longer than the face's file
        // A file that changed since the face was opened would give other glyphs.
        if (in.bad() || bytes.size() != Face()->stream->size) return nullptr;
        fileBytes_ = std::make_shared<const std::vector<FT_Byte>>(std::move(bytes));
    }
    return std::unique_ptr<RenderContext>(new FreeTypeRenderContext(*this, fileBytes_));
}

void FreeTypeRenderContext::SelectCharacterMap() {
    const FaceCodes codes = LookUpCodes(Face(), encoding_.get());
    // Set first because UseSmallCapitals and ReadOutlineMetrics both decide by the character set.
    outlineMetrics_.tmCharSet = codes.charSet;
    glyphs_ = codes.glyphs;
    sequences_ = codes.sequences;
}

bool FreeTypeRenderContext::UnderCodePage() const { return !IsTexEncoding(encoding_.get()); }

// Each lowercase code whose capital the face has shows that capital, reduced.
void FreeTypeRenderContext::UseSmallCapitals() {
    FT_Face face = Face();
    const std::optional<double> scale = SmallCapitalScale(face);
    if (!scale) throw RastrumError("Cannot make small capitals of " + file_ + ": it gives no x-height and cap height");
    smallCapitals_.scale = *scale;
    // In another character set the codes are not read as letters, so no code is given a capital.
    if (outlineMetrics_.tmCharSet != kAnsiCharSet) return;
    for (int code = 0; code < 256; ++code) {
        const std::optional<char32_t> character = UnderCodePage() ? DecodeCp1252(static_cast<std::uint8_t>(code))
                                                                  : encoding_->table[static_cast<std::size_t>(code)].Unicode();
        // For code 0x61 under code page 1252 the character is 'a' and its capital 'A': the code
        // takes the glyph of 'A' and is marked as reduced. A code without a capital, or whose
        // capital the face lacks, keeps the glyph it had.
        const std::optional<char32_t> capital = character ? CapitalOf(*character) : std::nullopt;
        const FT_UInt glyph = capital ? UnicodeGlyph(face, *capital) : 0;
        if (glyph == 0) continue;
        glyphs_[code] = glyph;
        smallCapitals_.reduced[code] = true;
    }
}

void FreeTypeRenderContext::SetShapeTransform(std::uint8_t code) {
    // The ratio of horizontal to vertical em pixels that SetHeight establishes: 2 for bitmaps at
    // 600 x 300, and 1 at a cell height, where both directions scale alike.
    const double aspect = height_ < 0 ? static_cast<double>(resolution_.x) / resolution_.y : 1.0;
    const ShapeMatrix shaped = ShapeMatrixOf(shape_, smallCapitals_, code, aspect);
    FT_Matrix matrix{shaped.xx, shaped.xy, shaped.yx, shaped.yy};
    // FreeType applies the matrix to later loads until it is replaced. As it depends on the code,
    // it is set again before a shaped glyph is loaded; a plain context never sets one.
    FT_Set_Transform(Face(), &matrix, nullptr);
}

void FreeTypeRenderContext::ReadOutlineMetrics() {
    FT_Face face = Face();
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (os2 != nullptr && os2->version == 0xFFFF) os2 = nullptr;  // FreeType's mark for "no OS/2 table"
    OutlineMetrics& metrics = outlineMetrics_;
    metrics.otmEMSquare = face->units_per_EM;
    if (UnderCodePage()) {
        metrics.tmBreakChar = CodePageBreakCharCode(os2, metrics.tmCharSet);
    } else {
        // The break glyph is kept besides its slot because an encoding may have no slot for it;
        // BreakCharAdvance then measures the glyph itself.
        breakGlyph_ = UnicodeGlyph(face, BreakChar(os2));
        metrics.tmBreakChar = SlotOfGlyph(glyphs_, breakGlyph_);
    }
    metrics.otmItalicAngle = post ? ItalicAngleTenths(post->italicAngle) : 0;
    if (hhea) {
        // The signed slope is kept as its bit pattern: a run of -212 is stored as 65324.
        metrics.otmsCharSlopeRise = static_cast<std::uint16_t>(hhea->caret_Slope_Rise);
        metrics.otmsCharSlopeRun = static_cast<std::uint16_t>(hhea->caret_Slope_Run);
    }
    metrics.cellUnits = CellOf(face).cellUnits;
    metrics.fixedPitch = IsMonospaced(face);
    if (os2 != nullptr && os2->version >= 2 && os2->sxHeight > 0) metrics.sxHeight = static_cast<std::uint16_t>(os2->sxHeight);
}

// A negative height is the em in vertical pixels, a positive one the height of the whole cell.
// With an em of 2048 units and a cell of 2400, height 2400 gives an em of 2048 pixels.
void FreeTypeRenderContext::SetHeight(int height) {
    if (height == 0) throw RasterError("Cannot set the font height 0 on " + file_);
    const bool bitmaps = height < 0;
    const long double emY = bitmaps ? -static_cast<long double>(height)
                                    : static_cast<long double>(height) * outlineMetrics_.otmEMSquare /
                                          outlineMetrics_.cellUnits;
    // Pixels need not be square: height -100 at 600 x 300 gives an em 200 pixels wide and 100
    // high.
    const long double emX = bitmaps ? emY * resolution_.x / resolution_.y : emY;
    // Tested on the floating-point values, before they are converted to FreeType's integers.
    if (emX > kMaxEmPixels || emY > kMaxEmPixels)
        throw RasterError("Cannot set the font height " + std::to_string(height) + " on " + file_ +
                          ": the em would exceed 65535 pixels");
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    // At least 1, because FreeType reads a 0 in one direction as "the same scale as the other".
    request.width = std::max<FT_Long>(1, static_cast<FT_Long>(RoundHalfEven(emX * 64)));  // 26.6 pixels
    request.height = std::max<FT_Long>(1, static_cast<FT_Long>(RoundHalfEven(emY * 64)));
    if (const FT_Error error = FT_Request_Size(Face(), &request))
        throw RasterError("Cannot set the font height " + std::to_string(height) + " on " + file_ + ": " +
                          FreeTypeErrorText(error));
    // Reached only when FreeType took the size, so a refused height leaves the recorded height,
    // flags and caches as they were. The glyph and scaled pairs of the old size go; the kerning
    // pairs in font units hold at any height and stay.
    height_ = height;
    loadFlags_ = bitmaps ? kLoadFlags : kMeasureFlags;
    loaded_.reset();
    pixelKerningPairs_.reset();
}

OutlineMetrics FreeTypeRenderContext::GetOutlineMetrics() { return outlineMetrics_; }

void FreeTypeRenderContext::FailGlyph(std::uint8_t code, const char* what, FT_Error error) const {
    throw RasterError(std::string(what) + " " + std::to_string(code) + " of " + file_ + ": " +
                      FreeTypeErrorText(error));
}

// Loads a glyph and works out its metrics without drawing it. The reference leads into loaded_ and
// ends with the next load of another code or the next SetHeight. Asking again for the same code
// costs nothing and keeps a bitmap already rendered.
FreeTypeRenderContext::LoadedGlyph& FreeTypeRenderContext::Load(std::uint8_t code) {
    if (loaded_ && loaded_->code == code) return *loaded_;
    // Cleared before the slot is touched: if loading fails, loaded_ must not go on describing a
    // glyph that is gone.
    loaded_.reset();
    if (!sequences_[code].empty()) return LoadSequence(code);
    if (!shape_.IsPlain()) SetShapeTransform(code);
    if (const FT_Error error = FT_Load_Glyph(Face(), glyphs_[code], loadFlags_))
        FailGlyph(code, "Cannot load glyph", error);
    const FT_GlyphSlot slot = Face()->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        throw RasterError("Glyph " + std::to_string(code) + " of " + file_ + " has no outline");

    LoadedGlyph glyph;
    glyph.code = code;
    bool fits = true;
    glyph.metrics.gmCellIncX = Narrow<std::int16_t>(RoundedPixels(slot->advance.x), fits);
    // FreeType presets a one-pixel box for an outline without contours; such a glyph is empty.
    if (slot->outline.n_contours > 0) {
        // The size FreeType expects the bitmap to have, known before rendering. FetchGlyph checks
        // the drawn bitmap against it.
        glyph.metrics.gmBlackBoxX = Narrow<std::uint16_t>(slot->bitmap.width, fits);
        glyph.metrics.gmBlackBoxY = Narrow<std::uint16_t>(slot->bitmap.rows, fits);
        glyph.metrics.gmptGlyphOriginX = Narrow<std::int16_t>(slot->bitmap_left, fits);
        glyph.metrics.gmptGlyphOriginY = Narrow<std::int16_t>(slot->bitmap_top, fits);
        const long long width = glyph.metrics.gmBlackBoxX;
        // Rows are padded to whole 32-bit words: a width of 33 takes 2 words, or 8 bytes, so 20
        // rows take 160.
        const long long bytes = 4 * ((width + 31) / 32) * glyph.metrics.gmBlackBoxY;
        glyph.byteCount = Narrow<std::int32_t>(bytes, fits);
    }
    if (!fits)
        throw RasterError("Glyph " + std::to_string(code) + " of " + file_ + " is too large at height " +
                          std::to_string(height_));
    loaded_ = glyph;
    return *loaded_;
}

std::int32_t FreeTypeRenderContext::QueryGlyph(std::uint8_t code, GlyphMetrics& metrics) {
    // Cleared first, so a code without a glyph, or one that fails to load, leaves zeros and no
    // values of an earlier call.
    metrics = GlyphMetrics{};
    if (glyphs_[code] == 0) return 0;
    const LoadedGlyph& glyph = Load(code);
    metrics = glyph.metrics;
    // Also 0 for a glyph without ink, such as a space, but then the metrics still carry its
    // advance.
    return glyph.byteCount;
}

void FreeTypeRenderContext::Render(LoadedGlyph& glyph) {
    // The slot keeps its bitmap until the next load, so a repeated fetch of the same code draws
    // nothing anew.
    if (glyph.rendered) return;
    if (const FT_Error error = FT_Render_Glyph(Face()->glyph, FT_RENDER_MODE_MONO))
        FailGlyph(glyph.code, "Cannot render glyph", error);
    glyph.rendered = true;
}

// Writes the rows from the top down, leftmost pixel in the high bit, each padded to 4 bytes. The
// buffer must hold the byte count QueryGlyph returns; without a glyph or ink it is left untouched.
void FreeTypeRenderContext::FetchGlyph(std::uint8_t code, std::span<std::uint8_t> bitmap) {
    if (glyphs_[code] == 0) return;
    LoadedGlyph& glyph = Load(code);
    if (glyph.byteCount == 0) return;
    if (bitmap.size() < static_cast<std::size_t>(glyph.byteCount))
        throw RasterError("The bitmap of glyph " + std::to_string(code) + " needs " +
                          std::to_string(glyph.byteCount) + " bytes, the buffer holds " +
                          std::to_string(bitmap.size()));
    // Only LoadSequence records pen positions, so their presence marks a code built from several
    // glyphs.
    if (!glyph.pens.empty()) {
        // A copy, because `glyph` refers into loaded_, which the next line empties.
        const LoadedGlyph sequence = glyph;
        loaded_.reset();  // the face's slot holds one glyph of the sequence after another
        FetchSequence(sequence, bitmap);
        return;
    }
    Render(glyph);

    const FT_GlyphSlot slot = Face()->glyph;
    const FT_Bitmap& rendered = slot->bitmap;
    const unsigned width = glyph.metrics.gmBlackBoxX;
    const unsigned rows = glyph.metrics.gmBlackBoxY;
    // The buffer was sized and the stride computed from the metrics found at loading; a bitmap of
    // another shape would be copied wrongly or past the buffer's end.
    if (rendered.pixel_mode != FT_PIXEL_MODE_MONO || rendered.width != width || rendered.rows != rows ||
        slot->bitmap_left != glyph.metrics.gmptGlyphOriginX || slot->bitmap_top != glyph.metrics.gmptGlyphOriginY)
        throw RasterError("The rendered glyph " + std::to_string(code) + " of " + file_ +
                          " differs from its size query");

    // A width of 10 gives a stride of 4, 2 bytes that carry pixels and the mask 0xC0, which keeps
    // the top 2 bits of the second byte.
    const std::size_t stride = 4 * ((width + 31) / 32);
    const std::size_t rowBytes = (width + 7) / 8;
    const std::uint8_t lastByteMask = width % 8 == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - width % 8));
    const std::size_t pitch = static_cast<std::size_t>(rendered.pitch < 0 ? -rendered.pitch : rendered.pitch);
    for (unsigned row = 0; row < rows; ++row) {
        // A negative pitch means that rows are stored from the bottom up, so they are read in
        // reverse.
        const unsigned sourceRow = rendered.pitch >= 0 ? row : rows - 1 - row;
        const std::uint8_t* source = rendered.buffer + sourceRow * pitch;
        std::uint8_t* target = bitmap.data() + row * stride;
        // The fill after the row's bytes lies within its last 4 bytes: those are cleared first.
        std::memset(target + stride - 4, 0, 4);
        std::memcpy(target, source, rowBytes);
        // Clears the bits right of the glyph's last column, so padding from the renderer does not
        // reach the output.
        target[rowBytes - 1] &= lastByteMask;
    }
}

std::int16_t FreeTypeRenderContext::BreakCharAdvance(std::uint8_t breakCode) {
    // The slot really shows the break character, or codes are plain code page bytes: the ordinary
    // advance of the code is right. Otherwise no slot holds the glyph, and it is loaded directly
    // below.
    if (UnderCodePage() || glyphs_[breakCode] == breakGlyph_) return RenderContext::BreakCharAdvance(breakCode);
    if (breakGlyph_ == 0) return 0;
    // The load below replaces what is in the slot, so the remembered glyph no longer describes it.
    loaded_.reset();
    if (const FT_Error error = FT_Load_Glyph(Face(), breakGlyph_, loadFlags_))
        FailGlyph(breakCode, "Cannot load the break character's glyph for code", error);
    bool fits = true;
    const auto advance = Narrow<std::int16_t>(RoundedPixels(Face()->glyph->advance.x), fits);
    if (!fits) throw RasterError("The break character of " + file_ + " is too large at height " + std::to_string(height_));
    return advance;
}

std::vector<std::uint8_t> FreeTypeRenderContext::EmptySlots() {
    if (UnderCodePage()) return {};
    // Qualified because the member of the same name hides the free function.
    return rastrum::EmptySlots(*encoding_, glyphs_);
}

AbcWidths FreeTypeRenderContext::GetCharAbcWidths(std::uint8_t code) {
    if (glyphs_[code] == 0) return AbcWidths{};
    const GlyphMetrics& metrics = Load(code).metrics;
    bool fits = true;
    AbcWidths widths;
    widths.abcA = metrics.gmptGlyphOriginX;
    widths.abcB = metrics.gmBlackBoxX;
    // The rest of the advance, so that A + B + C equals it. An advance of 10 with the ink starting
    // at 1 and 8 wide leaves 1; ink 11 wide leaves -2, which means that it overhangs the next
    // character.
    widths.abcC = Narrow<std::int16_t>(
        static_cast<long long>(metrics.gmCellIncX) - metrics.gmptGlyphOriginX - metrics.gmBlackBoxX, fits);
    if (!fits)
        throw RasterError("The widths of glyph " + std::to_string(code) + " of " + file_ + " are too large");
    return widths;
}

// Two stages of cache: pairs in font units are read and shaped once, and their pixel values are
// made again after a change of height.
const ScaledKerningPairs& FreeTypeRenderContext::PixelKerningPairs() {
    if (!pixelKerningPairs_) {
        if (!unitKerningPairs_) {
            unitKerningPairs_ = ReadUnitKerningPairs();
            if (!shape_.IsPlain()) ShapeKerningPairs(*unitKerningPairs_, shape_, smallCapitals_);
        }
        // x_scale is a 16.16 factor from font units to 1/64 pixel. For a 2048-unit em at 100
        // pixels it is 204800, which becomes 3.125 and then 0.0488 pixels per unit.
        const long double pixelsPerUnit = Face()->size->metrics.x_scale / 65536.0L / 64.0L;
        pixelKerningPairs_ = ScaleKerningPairs(*unitKerningPairs_, pixelsPerUnit);
    }
    return *pixelKerningPairs_;
}

std::size_t FreeTypeRenderContext::CountKerningPairs() { return PixelKerningPairs().kept.size(); }

void FreeTypeRenderContext::GetKerningPairs(std::span<KerningPair> pairs) {
    const std::vector<KerningPair>& all = PixelKerningPairs().kept;
    // Copies no more than the span holds, so a buffer smaller than CountKerningPairs gets the
    // first pairs only.
    std::copy_n(all.begin(), std::min(all.size(), pairs.size()), pairs.begin());
}

std::size_t FreeTypeRenderContext::CountDroppedKerningPairs() { return PixelKerningPairs().dropped; }

KerningSource FreeTypeRenderContext::SourceOfKerning() const {
    return UnderCodePage() ? KerningSource::KernTableFirst : KerningSource::AsAShaper;
}

// A slot built from a sequence kerns with what follows by its last glyph and with what precedes
// by its first.
std::vector<UnitKerningPair> FreeTypeRenderContext::ReadUnitKerningPairs() {
    std::vector<UnitKerningPair> pairs = ReadKerningPairs(Face(), glyphs_, SourceOfKerning());
    // A second table of glyphs in which a code built from a sequence stands for its last glyph, to
    // read how it kerns with what follows.
    CodeGlyphs lastGlyphs = glyphs_;
    std::array<bool, 256> endsOtherwise{};
    for (int code = 0; code < 256; ++code)
        if (!sequences_[code].empty() && sequences_[code].back() != sequences_[code].front()) {
            lastGlyphs[code] = sequences_[code].back();
            endsOtherwise[code] = true;
        }
    // Every sequence ends in the glyph it starts with, or there are none: the first reading is
    // already complete.
    if (std::none_of(endsOtherwise.begin(), endsOtherwise.end(), [](bool b) { return b; })) return pairs;
    // The first reading took these codes by their first glyph, which is wrong on the left of a
    // pair. Those pairs are dropped here and replaced by the ones from the second reading.
    std::erase_if(pairs, [&](const UnitKerningPair& pair) { return endsOtherwise[pair.first]; });
    for (const UnitKerningPair& pair : ReadKerningPairs(Face(), lastGlyphs, SourceOfKerning()))
        if (endsOtherwise[pair.first]) pairs.push_back(pair);
    // The replacements were appended at the end; sorting restores the order by first and then
    // second code.
    std::sort(pairs.begin(), pairs.end(), [](const UnitKerningPair& a, const UnitKerningPair& b) {
        return std::pair(a.first, a.second) < std::pair(b.first, b.second);
    });
    return pairs;
}

// The kern between neighbours of each sequence, as the face kerns them (a pair of codes standing
// for the two glyphs), widened with the glyphs.
void FreeTypeRenderContext::ReadSequenceKerns() {
    for (int code = 0; code < 256; ++code) {
        const std::vector<std::uint32_t>& sequence = sequences_[code];
        // Also keeps the size() - 1 below from wrapping around for an empty sequence.
        if (sequence.empty()) continue;
        std::vector<std::int32_t>& kerns = sequenceKerns_[code];
        // One kern for each gap: three glyphs have two. A gap the face does not kern keeps 0.
        kerns.assign(sequence.size() - 1, 0);
        for (std::size_t i = 0; i + 1 < sequence.size(); ++i) {
            // Codes 0 and 1 stand for the left and right glyph. The reading may also return the
            // pair reversed or a glyph with itself, so only (0, 1) is taken.
            CodeGlyphs pair{};
            pair[0] = sequence[i];
            pair[1] = sequence[i + 1];
            for (const UnitKerningPair& found : ReadKerningPairs(Face(), pair, SourceOfKerning()))
                if (found.first == 0 && found.second == 1) kerns[i] = found.amount;
        }
        if (!shape_.IsPlain())
            for (std::int32_t& kern : kerns) kern = static_cast<std::int32_t>(std::lround(kern * shape_.extend));
    }
}

namespace {

// The box around the ink of several glyphs, in pixels from the first pen position, y upward.
struct InkBox {
    bool inked = false;
    long long left = 0, right = 0, top = 0, bottom = 0;

    void Add(long long glyphLeft, long long glyphTop, long long width, long long rows) {
        // The first glyph replaces the zeros instead of being joined with them, or the box would
        // reach to the origin even where there is no ink. Ink from 1 to 6 and then from 7 to 11
        // gives a box from 1 to 11.
        const bool first = !inked;
        left = first ? glyphLeft : std::min(left, glyphLeft);
        right = first ? glyphLeft + width : std::max(right, glyphLeft + width);
        top = first ? glyphTop : std::max(top, glyphTop);
        bottom = first ? glyphTop - rows : std::min(bottom, glyphTop - rows);
        inked = true;
    }
};

}  // namespace

// The glyphs of the sequence side by side, each at the pen position the advances and kerns
// before it give; the box holds them all.
FreeTypeRenderContext::LoadedGlyph& FreeTypeRenderContext::LoadSequence(std::uint8_t code) {
    // Set once for the whole sequence, since the transform depends on the code and not on the
    // single glyph.
    if (!shape_.IsPlain()) SetShapeTransform(code);
    const long double pixelsPerUnit = Face()->size->metrics.x_scale / 65536.0L / 64.0L;
    LoadedGlyph glyph;
    glyph.code = code;
    long long pen = 0;
    InkBox ink;
    const std::vector<std::uint32_t>& sequence = sequences_[code];
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (const FT_Error error = FT_Load_Glyph(Face(), sequence[i], loadFlags_))
            FailGlyph(code, "Cannot load glyph", error);
        const FT_GlyphSlot slot = Face()->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            throw RasterError("Glyph " + std::to_string(code) + " of " + file_ + " has no outline");
        // Recorded for glyphs without ink too, so that position i belongs to glyph i when
        // FetchSequence walks the sequence again.
        glyph.pens.push_back(pen);
        if (slot->outline.n_contours > 0) ink.Add(pen + slot->bitmap_left, slot->bitmap_top, slot->bitmap.width, slot->bitmap.rows);
        pen += RoundedPixels(slot->advance.x);
        // Advances and kerns are rounded one by one, so each glyph starts on a whole pixel. An
        // advance of 12 with a kern of -40 units at 0.05 pixels per unit moves the pen by 10.
        if (i + 1 < sequence.size()) pen += RoundTo<std::int16_t>(sequenceKerns_[code][i] * pixelsPerUnit);
    }
    bool fits = true;
    glyph.metrics.gmCellIncX = Narrow<std::int16_t>(pen, fits);
    if (ink.inked) {
        glyph.metrics.gmBlackBoxX = Narrow<std::uint16_t>(ink.right - ink.left, fits);
        // y grows upward, so the top is the larger number.
        glyph.metrics.gmBlackBoxY = Narrow<std::uint16_t>(ink.top - ink.bottom, fits);
        glyph.metrics.gmptGlyphOriginX = Narrow<std::int16_t>(ink.left, fits);
        glyph.metrics.gmptGlyphOriginY = Narrow<std::int16_t>(ink.top, fits);
        glyph.byteCount = Narrow<std::int32_t>(4 * ((ink.right - ink.left + 31) / 32) * (ink.top - ink.bottom), fits);
    }
    if (!fits)
        throw RasterError("Glyph " + std::to_string(code) + " of " + file_ + " is too large at height " +
                          std::to_string(height_));
    loaded_ = glyph;
    return *loaded_;
}

// Draws the sequence by loading its glyphs a second time. FetchGlyph calls this right after Load,
// so the face still has the size and transform with which the positions and the box were measured.
void FreeTypeRenderContext::FetchSequence(const LoadedGlyph& glyph, std::span<std::uint8_t> bitmap) {
    const std::size_t stride = 4 * ((std::size_t{glyph.metrics.gmBlackBoxX} + 31) / 32);
    // Cleared as a whole, because the loop below only sets bits.
    std::fill_n(bitmap.begin(), static_cast<std::size_t>(glyph.byteCount), std::uint8_t{0});
    const std::vector<std::uint32_t>& sequence = sequences_[glyph.code];
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (const FT_Error error = FT_Load_Glyph(Face(), sequence[i], loadFlags_))
            FailGlyph(glyph.code, "Cannot load glyph", error);
        if (Face()->glyph->outline.n_contours <= 0) continue;
        if (const FT_Error error = FT_Render_Glyph(Face()->glyph, FT_RENDER_MODE_MONO))
            FailGlyph(glyph.code, "Cannot render glyph", error);
        const FT_GlyphSlot slot = Face()->glyph;
        const FT_Bitmap& rendered = slot->bitmap;
        // The glyph's place inside the common box: a pen at 10 and a left edge of 1 in a box
        // starting at 1 give column 10. A glyph top of 14 under a box top of 20 gives row 6.
        const long long x0 = glyph.pens[i] + slot->bitmap_left - glyph.metrics.gmptGlyphOriginX;
        const long long y0 = static_cast<long long>(glyph.metrics.gmptGlyphOriginY) - slot->bitmap_top;
        const std::size_t pitch = static_cast<std::size_t>(rendered.pitch < 0 ? -rendered.pitch : rendered.pitch);
        for (unsigned row = 0; row < rendered.rows; ++row) {
            const unsigned sourceRow = rendered.pitch >= 0 ? row : rendered.rows - 1 - row;
            const std::uint8_t* source = rendered.buffer + sourceRow * pitch;
            std::uint8_t* target = bitmap.data() + static_cast<std::size_t>(y0 + row) * stride;
            // Pixels go over one at a time, since a glyph may start at any bit of a byte. They are
            // joined with OR because boxes of kerned neighbours can overlap, and copying bytes
            // would erase ink already drawn.
            for (unsigned x = 0; x < rendered.width; ++x)
                if ((source[x / 8] >> (7 - x % 8)) & 1) {
                    const auto at = static_cast<std::size_t>(x0 + x);
                    // Column 10 is bit 0x20 of byte 1.
                    target[at / 8] |= static_cast<std::uint8_t>(0x80 >> (at % 8));
                }
        }
    }
}

}  // namespace rastrum
