#include "ui/qt_services.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QPrintDialog>

namespace rastrum::ui {

bool DesktopUrlOpener::Open(const QUrl& url) { return QDesktopServices::openUrl(url); }

std::optional<std::string> CodeTableFileDialog::Choose(const QString& startDirectory) {
    QFileDialog dialog(parent_, "Open", startDirectory);
    dialog.setNameFilters({"CodeTable Files (*.ctf)", "All files (*)"});
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

bool QtPrintDialog::Choose(QPrinter& printer) {
    QPrintDialog dialog(&printer, parent_);
    dialog.setWindowTitle("Print glyphs");
    // One page: page ranges, copies and collation do not apply.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

int ModalDialogRunner::Run(QDialog& dialog) { return dialog.exec(); }

}  // namespace rastrum::ui
