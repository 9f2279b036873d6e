/*
 * Scales lengths laid out for 96 dpi through Px, so that widgets and fonts share one factor. With
 * no primary screen the density falls back to 96 and the pixel ratio to 1, which leaves lengths
 * unchanged.
 */
#include "ui/layout96.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace rastrum::ui {

double Layout96::ScreenDensity() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

double Layout96::PixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

double Layout96::PixelDensity() { return ScreenDensity() * PixelRatio(); }

int Layout96::Px(int pixelsAt96) const { return static_cast<int>(std::lround(pixelsAt96 * factor_)); }

// Sizes are rounded apart from positions, so an edge can shift by a pixel: at 120 dpi, left 6 and
// width 10 give 8 + 13 = 21, where Px(16) is 20.
QRect Layout96::Rect(int left, int top, int width, int height) const {
    return {Px(left), Px(top), Px(width), Px(height)};
}

void Layout96::Place(QWidget* widget, int left, int top, int width, int height) const {
    widget->setGeometry(Rect(left, top, width, height));
}

QFont Layout96::Font(const QString& family, int pixelsAt96, bool bold) const {
    QFont font(family);
    font.setPixelSize(Px(pixelsAt96));
    font.setBold(bold);
    // The layout was made for the narrow "MS Sans Serif"; its stand-ins are wider.
    if (!QFontInfo(font).exactMatch()) font.setStretch(QFont::SemiCondensed);
    return font;
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace rastrum::ui
