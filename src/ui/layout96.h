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
    // The density of the primary screen (logical dots per inch, vertical).
    static double ScreenDensity();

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

}  // namespace rastrum::ui
