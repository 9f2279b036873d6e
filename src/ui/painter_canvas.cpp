#include "ui/painter_canvas.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

#include "raster/sfnt_directory.h"

namespace rastrum::ui {

namespace {

QColor ToColor(Rgb color) { return QColor(color.red, color.green, color.blue); }

int Sign(int value) { return (value > 0) - (value < 0); }

// Glyphs are placed from the face's unhinted metrics (the cell's ascent), so they are drawn from
// unhinted outlines too: hinting at small sizes makes a face's capitals shorter or taller than
// their outlines, and put DejaVu Serif's accents above the cell at 96 dpi.
constexpr QFont::HintingPreference kDrawnHinting = QFont::PreferNoHinting;

// Qt opens the first face of a font file: a later face of a collection is handed over first.
QRawFont RawFont(const FaceLocation& location, double em) {
    const QString file = QString::fromStdString(location.file);
    if ((location.index & 0xFFFF) == 0) return QRawFont(file, em, kDrawnHinting);
    const std::optional<std::string> bytes = CollectionWithFaceFirst(location.file, location.index);
    if (!bytes) return {};
    return QRawFont(QByteArray::fromStdString(*bytes), em, kDrawnHinting);
}

std::optional<DrawableFace> LoadFace(const FaceLocation& location, int cellHeight) {
    std::optional<FaceGlyphs> glyphs = ReadFaceGlyphs(location.file, location.index);
    if (!glyphs || glyphs->cellUnits <= 0) return std::nullopt;
    const double em = static_cast<double>(cellHeight) * glyphs->unitsPerEm / glyphs->cellUnits;
    DrawableFace face{*glyphs, RawFont(location, em), 0};
    if (!face.raw.isValid()) return std::nullopt;
    face.ascent = static_cast<double>(glyphs->ascentUnits) * em / glyphs->unitsPerEm;
    return face;
}

// A font of the family whose cell (ascent plus descent) is `cellHeight` pixels of `device`. A
// family that is not installed is the one fontconfig substitutes for it ("Arial" a sans, "Courier
// New" a monospaced face), so no style hint overrides that choice.
QFont CellSizedFont(const std::string& family, int cellHeight, QPaintDevice* device) {
    QFont font(QString::fromStdString(family));
    font.setPixelSize(std::max(1, cellHeight));
    const int cell = QFontMetrics(font, device).height();
    if (cell > 0 && cell != cellHeight)
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cellHeight) * cellHeight / cell))));
    return font;
}

}  // namespace

std::shared_ptr<const FontCatalog> CatalogSource::Get() {
    if (!catalog_) catalog_ = std::make_shared<const FontCatalog>();
    return catalog_;
}

void CatalogSource::Refresh() {
    if (given_ || !catalog_ || catalog_->IsCurrent()) return;
    catalog_.reset();
    ++generation_;
}

const DrawableFace* FaceCache::Find(const std::string& family, const std::string& style, int cellHeight) {
    if (generation_ != catalog_.Generation()) {
        faces_.clear();
        generation_ = catalog_.Generation();
    }
    const auto key = std::make_tuple(family, style, cellHeight);
    auto found = faces_.find(key);
    if (found == faces_.end()) {
        std::optional<DrawableFace> face;
        if (const std::optional<FaceLocation> location = catalog_.Get()->FindFace(family, style))
            face = LoadFace(*location, cellHeight);
        found = faces_.emplace(key, std::move(face)).first;
    }
    return found->second ? &*found->second : nullptr;
}

PainterCanvas::PainterCanvas(QPainter& painter, FaceCache& faces) : painter_(painter), faces_(faces) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

void PainterCanvas::Fill(int left, int top, int width, int height, Rgb color) {
    painter_.fillRect(QRect(left, top, width, height), ToColor(color));
}

void PainterCanvas::SetFont(const CanvasFont& font) {
    face_ = faces_.Find(font.family, font.style, font.cellHeight);
    textFont_ = CellSizedFont(font.family, font.cellHeight, painter_.device());
    textColor_ = ToColor(font.color);
}

void PainterCanvas::SetPen(Rgb color) { penColor_ = ToColor(color); }

void PainterCanvas::DrawText(int x, int y, const std::string& text) {
    const QString string = QString::fromStdString(text);
    const QFontMetrics metrics(textFont_, painter_.device());
    painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(string), metrics.height()), Qt::white);
    painter_.setFont(textFont_);
    painter_.setPen(textColor_);
    painter_.drawText(QPoint(x, y + metrics.ascent()), string);
}

int PainterCanvas::CodeAdvance(std::uint8_t code) const {
    if (!face_ || face_->glyphs.glyphOfCode[code] == 0) return 0;
    const QList<QPointF> advances = face_->raw.advancesForGlyphIndexes(QList<quint32>{face_->glyphs.glyphOfCode[code]});
    return advances.isEmpty() ? 0 : static_cast<int>(std::lround(advances.front().x()));
}

void PainterCanvas::DrawCode(int x, int y, std::uint8_t code) {
    if (!face_ || face_->glyphs.glyphOfCode[code] == 0) return;
    const int cellHeight = static_cast<int>(std::lround(face_->raw.pixelSize() * face_->glyphs.cellUnits /
                                                        face_->glyphs.unitsPerEm));
    painter_.fillRect(QRect(x, y, CodeAdvance(code), cellHeight), Qt::white);
    QGlyphRun run;
    run.setRawFont(face_->raw);
    run.setGlyphIndexes({face_->glyphs.glyphOfCode[code]});
    run.setPositions({QPointF(0, 0)});
    painter_.setPen(textColor_);
    painter_.drawGlyphRun(QPointF(x, y + face_->ascent), run);
}

void PainterCanvas::DrawLine(int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    // Step back one pixel along the longer axis: the last point is not drawn.
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    if (std::abs(dx) >= std::abs(dy)) {
        const double slope = double(dy) / dx;
        x2 -= Sign(dx);
        y2 = y1 + static_cast<int>(std::lround(slope * (x2 - x1)));
    } else {
        const double slope = double(dx) / dy;
        y2 -= Sign(dy);
        x2 = x1 + static_cast<int>(std::lround(slope * (y2 - y1)));
    }
    QPen pen(penColor_);
    pen.setWidth(1);
    pen.setCosmetic(true);
    painter_.setPen(pen);
    painter_.drawLine(x1, y1, x2, y2);
}

void PainterCanvas::SetClip(int left, int top, int width, int height) {
    painter_.setClipRect(left, top, width, height);
}

void PainterCanvas::ClearClip() { painter_.setClipping(false); }

}  // namespace rastrum::ui
