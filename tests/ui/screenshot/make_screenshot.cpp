// Draws the main window with DejaVu Serif 10 pt chosen into a PNG file, on whatever platform Qt
// is given (the offscreen one by scripts/make-screenshot.sh). The Font command is answered here;
// everything else is the program's own.
#include <QApplication>
#include <QPixmap>

#include <cstdio>

#include "ui_test_support.h"

int main(int argc, char** argv) {
    using namespace rastrum::ui;
    using namespace rastrum::ui::testing;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    WindowRig rig;
    rig.fonts.answer = FontChoice{"DejaVu Serif", "Book", 10};
    TForm1& window = rig.Open();
    window.Font1->trigger();
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    for (const rastrum::Message& message : rig.messages.shown)
        std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
    return 0;
}
