// Draws the main window with DejaVu Serif 10 pt chosen into a PNG file, on whatever platform Qt
// is given (the offscreen one by scripts/make-screenshot.sh), and with a second file name prints
// that face's glyph table into it as a PDF file (A4, at the current device's resolution). The
// Font command and the print dialog are answered here; everything else is the program's own.
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QPixmap>

#include <cstdio>

#include "ui_test_support.h"

int main(int argc, char** argv) {
    using namespace rastrum::ui;
    using namespace rastrum::ui::testing;
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [PAGE.pdf]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    WindowRig rig;
    // An output folder as a user would have chosen it, for the status bar (nothing is written).
    rastrum::testing::WriteFile(rig.settings.Path(), "[Window]\nOutputFolder=/home/user/fonts\n");
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
    MainWindow& window = rig.Open();
    window.fontAction->trigger();
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        const QString page = QFileInfo(argv[2]).absoluteFilePath();
        rig.print.answer = [&page](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(page);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
        window.printGlyphsButton->click();
    }
    for (const rastrum::Message& message : rig.messages.shown)
        std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
    return 0;
}
