#pragma once
// What the main window and its dialogs reach outside themselves: the font chooser, the device
// dialog, the file dialog, the help viewer, the printers, modal dialogs. The program hands in the
// real Qt implementations; tests hand in their own answers, so no command waits for a person.
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the desktop's opener could not be started.
    virtual bool Open(const QUrl& url) = 0;
};

// Runs a dialog modally and returns its result.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int Run(QDialog& dialog) = 0;
};

// The printer and page the Print glyphs command prints on, or nothing when cancelled.
class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    virtual bool Choose(QPrinter& printer) = 0;
};

}  // namespace rastrum::ui
