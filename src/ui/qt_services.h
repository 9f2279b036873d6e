#pragma once
// The real outside services of the program: the desktop's URL opener, the file-open dialog for
// code tables, the folder chooser, Yes/No questions, Qt's print dialog, and modal dialogs run by
// exec().
#include "postprocess/process_starter.h"
#include "ui/outside_services.h"
#include "ui/tool_reaper.h"

class QPrintDialog;
class QWidget;

namespace rastrum::ui {

// xdg-open, watched until it ends: with no browser it ends with a nonzero status.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(ProcessStarter& starter) : reaper_(starter) {}
    void Open(const QUrl& url, std::function<void()> failed) override;

private:
    ToolReaper reaper_;
};

class CodeTableFileDialog final : public CodeTableFileChooser {
public:
    explicit CodeTableFileDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> Choose(const QString& startDirectory) override;

private:
    QWidget* parent_;
};

// Qt's print dialog proposes a PDF file in the current folder, or in the home folder when the
// current one lies outside it; this makes `dialog` propose `file` instead, as soon as the PDF
// entry is picked, unless the user has typed a name of their own.
void ProposePdfFile(QPrintDialog& dialog, const QString& file);

// Qt's print dialog: the printers of the printing system, and printing to a PDF file.
class QtPrintDialog final : public PrintDialog {
public:
    explicit QtPrintDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    bool Choose(QPrinter& printer, const QString& pdfProposal) override;

private:
    QWidget* parent_;
};

class QtFolderChooser final : public FolderChooser {
public:
    explicit QtFolderChooser(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> Choose(const QString& title, const QString& startFolder) override;

private:
    QWidget* parent_;
};

class MessageBoxQuestions final : public Questions {
public:
    explicit MessageBoxQuestions(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    bool Ask(const QString& title, const QString& text) override;
    bool TellUnlessTurnedOff(const Message& message) override;

private:
    QWidget* parent_;
};

class ModalDialogRunner final : public DialogRunner {
public:
    int Run(QDialog& dialog) override;
};

}  // namespace rastrum::ui
