/*
 * Shows the engine's messages and progress in widgets, and turns an error into a Message that a
 * sink can show. Show stays in its own event loop until the box is closed, while the gauge calls
 * return straight after painting.
 */
#include "ui/qt_sinks.h"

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

void MessageBoxSink::Show(const Message& message) {
    QMessageBox box(BoxIcon(message.icon), QString::fromStdString(message.title), QString::fromStdString(message.text),
                    QMessageBox::Ok, parent_);
    // The cause (a glyph's code and the rasterizer's reason, why a file could not be written).
    box.setInformativeText(QString::fromStdString(message.detail));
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
