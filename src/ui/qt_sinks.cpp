#include "ui/qt_sinks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressBar>

namespace rastrum::ui {

namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Stop: return QMessageBox::Critical;
        // None and a value outside the enumeration both end at NoIcon.
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void FillMessageBox(QMessageBox& box, const Message& message) {
    box.setIcon(BoxIcon(message.icon));
    box.setWindowTitle(QString::fromStdString(message.title));
    box.setText(QString::fromStdString(message.text));
    box.setStandardButtons(QMessageBox::Ok);
    // The cause (a glyph's code and the rasterizer's reason, why a file could not be written).
    box.setInformativeText(QString::fromStdString(message.detail));
    // A box sizes itself by its text alone, and a short text cut its title ("R... or"); the title
    // bar's buttons and margins need about as much room again as its text.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QFontMetrics titleFont(QApplication::font("QMdiSubWindowTitleBar"));
        const int room = 2 * titleFont.horizontalAdvance(box.windowTitle()) + 48;
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

void MessageBoxSink::Show(const Message& message) {
    QMessageBox box(parent_);
    FillMessageBox(box, message);
    box.exec();
}

void GaugeProgress::SetVisible(bool visible) {
    gauge_->setVisible(visible);
    if (visible) gauge_->repaint();
}

void GaugeProgress::SetProgress(int percent) {
    gauge_->setValue(percent);
    gauge_->repaint();
}

// `errorText` comes without its full stop: "Font not found" becomes "Font not found."
Message ErrorReport(const std::string& errorText, const std::string& detail) {
    return {errorText + ".", "Rastrum", MessageIcon::Stop, detail};
}

Message ErrorReport(const RastrumError& error) { return ErrorReport(error.what(), error.Detail()); }

}  // namespace rastrum::ui
