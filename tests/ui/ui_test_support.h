#pragma once
// Answers for the window's outside services, so that a test drives every command without a
// modal dialog waiting for a person, and a window assembled with them.
#include <QDialog>
#include <QPrinter>
#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "postprocess/process_starter.h"
#include "settings/settings_file.h"
#include "support/recording_sinks.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"
#include "ui/outside_services.h"
#include "ui/painter_canvas.h"
#include "ui/qt_printers.h"

namespace rastrum::ui {

// How QCOMPARE shows a device.
inline char* toString(const OutputDevice& device) {
    return qstrdup((std::to_string(int(device.kind)) + " \"" + device.name + "\" " + std::to_string(device.resolutionX) +
                    "x" + std::to_string(device.resolutionY))
                       .c_str());
}

}  // namespace rastrum::ui

namespace rastrum::ui::testing {

class ScriptedFonts final : public FontChooser {
public:
    std::optional<FontChoice> Choose(const std::optional<FontChoice>& initial) override {
        asked.push_back(initial);
        return answer;
    }
    std::optional<FontChoice> answer;
    std::vector<std::optional<FontChoice>> asked;
};

class ScriptedDevices final : public DeviceChooser {
public:
    std::optional<OutputDevice> Choose(const OutputDevice& current) override {
        asked.push_back(current);
        return answer;
    }
    std::optional<OutputDevice> answer;
    std::vector<OutputDevice> asked;
};

class ScriptedFiles final : public CodeTableFileChooser {
public:
    std::optional<std::string> Choose(const QString& startDirectory) override {
        starts.push_back(startDirectory);
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<QString> starts;
};

class ScriptedFolders final : public FolderChooser {
public:
    std::optional<std::string> Choose(const QString& title, const QString& startFolder) override {
        asked.push_back({title, startFolder});
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::pair<QString, QString>> asked;  // title, start folder
};

// Answers questions; a message with "Do not show this again" is also recorded among `shownIn`'s
// messages, in the order the window said it, and the box is ticked when `turnOff` says so.
class ScriptedQuestions final : public Questions {
public:
    explicit ScriptedQuestions(MessageSink* shownIn = nullptr) : shownIn_(shownIn) {}
    bool Ask(const QString& title, const QString& text) override {
        asked.push_back({title, text});
        if (whenAsked) whenAsked();
        return answer;
    }
    bool TellUnlessTurnedOff(const Message& message) override {
        told.push_back(message);
        if (shownIn_) shownIn_->Show(message);
        return turnOff;
    }
    bool answer = false;
    bool turnOff = false;
    std::function<void()> whenAsked;
    std::vector<std::pair<QString, QString>> asked;  // title, text
    std::vector<Message> told;

private:
    MessageSink* shownIn_;
};

class RecordingUrls final : public UrlOpener {
public:
    void Open(const QUrl& url, std::function<void()> failed) override {
        opened.push_back(url);
        if (!opens) failed();
    }
    bool opens = true;
    std::vector<QUrl> opened;
};

// Shows the dialog without a modal loop and lets `answer` act on it (by default: press OK).
class ScriptedDialogs final : public DialogRunner {
public:
    int Run(QDialog& dialog) override {
        shown.push_back(dialog.objectName());
        dialog.show();
        answer(dialog);
        return dialog.result();
    }
    std::function<void(QDialog&)> answer = [](QDialog& dialog) { dialog.accept(); };
    std::vector<QString> shown;
};

// Answers the Print glyphs dialog: `answer` sets the printer or the PDF file on the printer
// object, as a person would in Qt's print dialog, and says whether the dialog was confirmed.
class ScriptedPrint final : public PrintDialog {
public:
    bool Choose(QPrinter& printer, const QString& pdfProposal) override {
        ++asked;
        proposals.push_back(pdfProposal);
        return answer && answer(printer);
    }
    std::function<bool(QPrinter&)> answer;
    int asked = 0;
    std::vector<QString> proposals;  // the PDF file the dialog would offer for the PDF entry
};

class FixedClock final : public Clock {
public:
    DateTimeText Now() const override { return {"01/01/26", "12:00:00"}; }
};

// A main window over a settings file in a temporary folder, the real printers, the installed
// faces, the real process starter, and scripted dialogs.
struct WindowRig {
    rastrum::testing::TempDir dir;
    bool configFolder = std::filesystem::create_directories(dir.File("config"));
    SettingsFile settings{dir.File("config/rastrum.ini")};
    rastrum::testing::RecordingMessages messages;
    ScriptedFonts fonts;
    ScriptedDevices devices;
    QtPrinterDirectory printers;
    ScriptedFiles files;
    ScriptedFolders folders;
    ScriptedQuestions questions{&messages};
    RecordingUrls urls;
    UrlOpener* urlOpener = &urls;  // a test may hand in the real one
    ScriptedDialogs dialogs;
    ScriptedPrint print;
    PosixProcessStarter starter;
    FixedClock clock;
    CatalogSource catalog;
    FaceCache faces{catalog};
    std::string programDirectory = dir.File("bin") + "/";
    std::unique_ptr<MainWindow> window;

    MainWindow& Open() {
        window = std::make_unique<MainWindow>(WindowServices{settings, messages, fonts, devices, printers, files, folders,
                                                         questions, *urlOpener, dialogs, starter, clock, catalog, faces,
                                                         programDirectory, &print});
        return *window;
    }
};

}  // namespace rastrum::ui::testing
