/*
 * Draws the percentage twice at the same place, clipped to one part of the bar at a time, so a
 * digit lying across the boundary changes colour partway through.
 */
#include "ui/gauge.h"

#include <QPainter>

namespace rastrum::ui {

TwoToneGauge::TwoToneGauge(QColor bar, QColor background, QWidget* parent)
    : QProgressBar(parent), bar_(bar), background_(background) {
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void TwoToneGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int span = maximum() - minimum();
    // An empty range gives width 0 instead of a division by zero. Integer division rounds down:
    // 102 pixels at 25 of 100 give 25.
    const int filledWidth = span > 0 ? inside.width() * (value() - minimum()) / span : 0;
    const QRect filled(inside.left(), inside.top(), filledWidth, inside.height());
    const QRect empty(inside.left() + filledWidth, inside.top(), inside.width() - filledWidth, inside.height());
    painter.fillRect(filled, bar_);
    painter.fillRect(empty, background_);
    const QString percentage = text();
    for (const auto& [part, color] : {std::pair{filled, background_}, std::pair{empty, bar_}}) {
        painter.setClipRect(part);
        painter.setPen(color);
        painter.drawText(inside, Qt::AlignCenter, percentage);
    }
}

}  // namespace rastrum::ui
