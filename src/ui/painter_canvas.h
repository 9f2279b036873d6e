#pragma once
// The glyph tables' canvas on a QPainter, on any paint device: the main window's picture (a
// QImage) or a printed page (a QPrinter). Glyphs are drawn by glyph index from the chosen face's
// own file, so no other face ever stands in for a missing glyph; labels are ordinary text in
// the font Qt finds for the family asked for.
#include <QColor>
#include <QFont>
#include <QRawFont>

#include <map>
#include <tuple>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "glyphtable/canvas.h"
#include "raster/face_codes.h"
#include "raster/font_catalog.h"

class QPainter;

namespace rastrum::ui {

// The catalog of installed faces, read on first use and shared by the font chooser, the
// tables and the conversion.
class CatalogSource {
public:
    CatalogSource() = default;
    // A catalog given is kept as it is: Refresh leaves it alone.
    explicit CatalogSource(std::shared_ptr<const FontCatalog> catalog)
        : catalog_(std::move(catalog)), given_(true) {}
    std::shared_ptr<const FontCatalog> Get();
    // Reads the installed faces anew at the next Get when fontconfig's configuration or font
    // folders have changed since they were read (a font installed while the program runs).
    void Refresh();
    // Counts the catalogs read: whoever keeps what it found in one knows when to look again.
    int Generation() const { return generation_; }

private:
    std::shared_ptr<const FontCatalog> catalog_;
    bool given_ = false;
    int generation_ = 0;
};

// A face ready to draw at one cell height.
struct DrawableFace {
    FaceGlyphs glyphs;
    QRawFont raw;
    double ascent = 0;  // pixels from the cell's top to the baseline
};

// Faces found and loaded once per family, style and cell height.
class FaceCache {
public:
    explicit FaceCache(CatalogSource& catalog) : catalog_(catalog) {}
    // Nothing when the catalog has no such TrueType face.
    const DrawableFace* Find(const std::string& family, const std::string& style, int cellHeight);

private:
    CatalogSource& catalog_;
    int generation_ = 0;
    std::map<std::tuple<std::string, std::string, int>, std::optional<DrawableFace>> faces_;
};

class PainterCanvas final : public Canvas {
public:
    PainterCanvas(QPainter& painter, FaceCache& faces);

    void Fill(int left, int top, int width, int height, Rgb color) override;
    void SetFont(const CanvasFont& font) override;
    void SetPen(Rgb color) override;
    void DrawText(int x, int y, const std::string& text) override;
    void DrawCode(int x, int y, std::uint8_t code) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void SetClip(int left, int top, int width, int height) override;
    void ClearClip() override;

    // The advance of `code` in the current face in pixels; 0 without a glyph.
    int CodeAdvance(std::uint8_t code) const;

private:
    QPainter& painter_;
    FaceCache& faces_;
    const DrawableFace* face_ = nullptr;
    QFont textFont_;
    QColor textColor_;
    QColor penColor_;
};

}  // namespace rastrum::ui
