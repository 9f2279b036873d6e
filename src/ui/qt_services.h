#pragma once
// The real outside services of the program: the desktop's URL opener, the file-open dialog for
// code tables, Qt's print dialog, and modal dialogs run by exec().
#include "ui/outside_services.h"

class QWidget;

namespace rastrum::ui {

class DesktopUrlOpener final : public UrlOpener {
public:
    bool Open(const QUrl& url) override;
};

class CodeTableFileDialog final : public CodeTableFileChooser {
public:
    explicit CodeTableFileDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> Choose(const QString& startDirectory) override;

private:
    QWidget* parent_;
};

// Qt's print dialog: the printers of the printing system, and printing to a PDF file.
class QtPrintDialog final : public PrintDialog {
public:
    explicit QtPrintDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    bool Choose(QPrinter& printer) override;

private:
    QWidget* parent_;
};

class ModalDialogRunner final : public DialogRunner {
public:
    int Run(QDialog& dialog) override;
};

}  // namespace rastrum::ui
