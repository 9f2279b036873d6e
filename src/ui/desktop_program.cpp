/*
 * Starts the desktop program: it answers "--version" at once, otherwise creates the application
 * object, the services and the main window, and runs the event loop until it ends. The services
 * are local variables handed to the window, so their order of declaration matters. Dialog parents
 * are set once the window exists.
 */
#include "ui/desktop_program.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

#include "common/clock.h"
#include "common/program_directory.h"
#include "postprocess/process_starter.h"
#include "settings/settings_file.h"
#include "ui/device_dialog.h"
#include "ui/font_dialog.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/qt_printers.h"
#include "ui/qt_services.h"
#include "ui/qt_sinks.h"

namespace rastrum::ui {

namespace {

bool HasOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0) return true;
    return false;
}

}  // namespace

int RunDesktopProgram(int argc, char** argv, const char* version, const std::function<void(MainWindow&)>& prepare) {
    // Answered before QApplication is created, so it works without a display.
    if (HasOption(argc, argv, "--version")) {
        std::printf("rastrum %s\n", version);
        return 0;
    }
    // For measuring the start: quit as soon as the window is shown, saying so on standard output.
    const bool quitWhenShown = HasOption(argc, argv, "--quit-when-shown");

    QApplication application(argc, argv);
    QApplication::setApplicationName("Rastrum");
    QApplication::setApplicationVersion(version);

    // Declared before the window, these are destroyed after it, so it can use them to its end. The
    // choosers likewise come after the catalog, faces and printers they are given.
    SettingsFile settingsFile(SettingsFile::DefaultPath());
    MessageBoxSink messages;
    CatalogSource catalog;
    FaceCache faces(catalog);
    QtPrinterDirectory printers;
    QtFontChooser fonts(catalog, faces);
    QtDeviceChooser devices(printers);
    CodeTableFileDialog files;
    QtFolderChooser folders;
    MessageBoxQuestions questions;
    PosixProcessStarter starter;
    DesktopUrlOpener urls(starter);
    ModalDialogRunner dialogs;
    QtPrintDialog printDialog;
    SystemClock clock;

    MainWindow window(WindowServices{settingsFile, messages, fonts, devices, printers, files, folders, questions, urls,
                                     dialogs, starter, clock, catalog, faces, ProgramDirectory(), &printDialog});
    messages.SetParent(&window);
    folders.SetParent(&window);
    questions.SetParent(&window);
    fonts.SetParent(&window);
    devices.SetParent(&window);
    // The file dialog belongs to the options dialog, not to the main window.
    files.SetParent(window.optionsDialog);
    printDialog.SetParent(&window);
    if (prepare) prepare(window);
    window.show();
    if (quitWhenShown)
        QTimer::singleShot(0, &application, [&application] {
            std::printf("shown\n");
            // Flushed so that a program reading through a pipe gets the line without delay.
            std::fflush(stdout);
            application.quit();
        });
    return application.exec();
}

}  // namespace rastrum::ui
