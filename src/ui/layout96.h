#pragma once
// The windows are laid out in pixels of a 96 dpi screen and scaled by the screen's logical
// density when they are created.
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace rastrum::ui {

class Layout96 {
public:
    explicit Layout96(double density) : factor_(density / 96.0) {}
    // The density of the primary screen that widgets are laid out for (logical dots per inch,
    // vertical). Where Qt scales the windows itself, this stays at 96.
    static double ScreenDensity();
    // The density of the screen's own pixels: the logical density times the device pixel ratio
    // by which Qt scales the windows. Pictures drawn at it are shown pixel for pixel.
    static double PixelDensity();
    static double PixelRatio();

    int Px(int pixelsAt96) const;
    QRect Rect(int left, int top, int width, int height) const;
    void Place(QWidget* widget, int left, int top, int width, int height) const;
    // A font `pixelsAt96` pixels high at 96 dpi.
    QFont Font(const QString& family, int pixelsAt96, bool bold = false) const;

private:
    double factor_;
};

// Centres a top-level window on its screen.
void CentreOnScreen(QWidget* window);

// `widget` with its object name set: the controls keep the names they are found by.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace rastrum::ui
