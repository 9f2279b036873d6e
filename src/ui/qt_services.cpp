/*
 * Answers the program's requests with Qt dialogs and xdg-open. The dialogs block until the user is
 * done, and a cancelled file or folder choice comes back as nullopt. Opening a URL does not wait:
 * a failure to start is reported before Open returns, a later one from the event loop through the
 * reaper.
 */
#include "ui/qt_services.h"

#include <QDialog>
#include <QFileDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>

#include <memory>

#include "ui/qt_sinks.h"

namespace rastrum::ui {

void DesktopUrlOpener::Open(const QUrl& url, std::function<void()> failed) {
    const std::optional<pid_t> pid = reaper_.Start({"xdg-open", {url.toString(QUrl::FullyEncoded).toStdString()}}, "");
    if (!pid) {
        failed();
        return;
    }
    // The callback may run long after Open returns, so whatever it captures must still be alive
    // then. An unknown ending (-1) counts as failure too.
    reaper_.WhenEnded(*pid, [failed = std::move(failed)](const ToolEnding& ending) {
        if (ending.exitStatus != 0) failed();
    });
}

std::optional<std::string> CodeTableFileDialog::Choose(const QString& startDirectory) {
    QFileDialog dialog(parent_, "Open", startDirectory);
    dialog.setNameFilters({"CodeTable Files (*.ctf)", "All files (*)"});
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtFolderChooser::Choose(const QString& title, const QString& startFolder) {
    const QString folder = QFileDialog::getExistingDirectory(parent_, title, startFolder);
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

bool MessageBoxQuestions::Ask(const QString& title, const QString& text) {
    // No is the default button, so a stray Enter declines.
    return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool MessageBoxQuestions::TellUnlessTurnedOff(const Message& message) {
    QMessageBox box(parent_);
    FillMessageBox(box, message);
    // The box owns the checkbox, so its state has to be read before the box goes out of scope.
    auto* turnOff = new QCheckBox("Do not show this again", &box);
    turnOff->setObjectName("DoNotShowAgain");
    box.setCheckBox(turnOff);
    box.exec();
    return turnOff->isChecked();
}

void ProposePdfFile(QPrintDialog& dialog, const QString& file) {
    // These are object names inside Qt's own dialog; where either is absent, Qt's proposal stands.
    auto* printers = dialog.findChild<QComboBox*>("printers");
    auto* name = dialog.findChild<QLineEdit*>("filename");
    if (file.isEmpty() || !printers || !name) return;
    // After Qt's own handler, which enables the field for the PDF entry alone and sets its text
    // again (so the field's own modified flag does not last).
    auto typed = std::make_shared<bool>(false);
    // textEdited fires for the user's typing but not for setText, so proposing a name never counts
    // as typed. Both lambdas share the flag, which outlives this function.
    QObject::connect(name, &QLineEdit::textEdited, name, [typed] { *typed = true; });
    const auto propose = [name, file, typed] {
        if (name->isEnabled() && !*typed) name->setText(file);
    };
    QObject::connect(printers, &QComboBox::currentIndexChanged, name, propose);
    // Covers a PDF entry that is already selected, for which no index change would come.
    propose();
}

bool QtPrintDialog::Choose(QPrinter& printer, const QString& pdfProposal) {
    QPrintDialog dialog(&printer, parent_);
    ProposePdfFile(dialog, pdfProposal);
    dialog.setWindowTitle("Print glyphs");
    // One page: page ranges, copies and collation do not apply.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

int ModalDialogRunner::Run(QDialog& dialog) { return dialog.exec(); }

}  // namespace rastrum::ui
