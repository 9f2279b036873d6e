#pragma once
// What the main window and its dialogs reach outside themselves: the font chooser, the device
// dialog, the file dialog, the help viewer, the printers, modal dialogs. The program hands in the
// real Qt implementations; tests hand in their own answers, so no command waits for a person.
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "ui/output_device.h"

class QDialog;
class QPrinter;

namespace rastrum::ui {

// A TrueType face as the font chooser returns it.
struct FontChoice {
    std::string family;
    std::string style;  // as fontconfig names it
    int pointSize = 10;  // 4..72

    bool operator==(const FontChoice&) const = default;
};

class FontChooser {
public:
    virtual ~FontChooser() = default;
    // The face the user confirmed, or nothing when the chooser was cancelled. `initial` is the
    // last confirmed choice, if any.
    virtual std::optional<FontChoice> Choose(const std::optional<FontChoice>& initial) = 0;
};

class DeviceChooser {
public:
    virtual ~DeviceChooser() = default;
    // The device the user confirmed, or nothing when the dialog was cancelled.
    virtual std::optional<OutputDevice> Choose(const OutputDevice& current) = 0;
};

class CodeTableFileChooser {
public:
    virtual ~CodeTableFileChooser() = default;
    // The full path of the chosen existing file, or nothing when cancelled. `startDirectory`
    // empty: the current directory.
    virtual std::optional<std::string> Choose(const QString& startDirectory) = 0;
};

class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The chosen existing folder as an absolute path, or nothing when cancelled. `startFolder`
    // empty: the current directory.
    virtual std::optional<std::string> Choose(const QString& title, const QString& startFolder) = 0;
};

// A question with the answers Yes and No, and a message the user may turn off.
class Questions {
public:
    virtual ~Questions() = default;
    // True when the user answered Yes.
    virtual bool Ask(const QString& title, const QString& text) = 0;
    // Shows `message` with a "Do not show this again" check box; true when the user ticked it.
    virtual bool TellUnlessTurnedOff(const Message& message) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands `url` to the desktop's opener without waiting for it. `failed` is called when the
    // opener cannot be started (before Open returns) or when it ends reporting failure (later,
    // from the event loop).
    virtual void Open(const QUrl& url, std::function<void()> failed) = 0;
};

// Runs a dialog modally and returns its result.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int Run(QDialog& dialog) = 0;
};

// The printer and page the Print glyphs command prints on, or nothing when cancelled.
// `pdfProposal`, when not empty, is the PDF file offered when the user picks printing to a file,
// where a printer of the printing system is chosen now: setting the file name on the printer
// itself would switch that printer to a PDF file.
class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    virtual bool Choose(QPrinter& printer, const QString& pdfProposal) = 0;
};

}  // namespace rastrum::ui
