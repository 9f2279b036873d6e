#pragma once
// Gauge1: a progress bar whose percentage stays readable over both of its parts, drawn in the
// bar's colour over the empty part and in the background's colour over the filled part.
#include <QColor>
#include <QProgressBar>

namespace rastrum::ui {

class TwoToneGauge final : public QProgressBar {
    Q_OBJECT
public:
    TwoToneGauge(QColor bar, QColor background, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor bar_;
    QColor background_;
};

}  // namespace rastrum::ui
