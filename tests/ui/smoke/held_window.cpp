// The desktop program as it runs, with one addition for the smoke test: a conversion is held at
// its first glyph (the engine waits for the gauge's step, which waits here) until a stop is asked
// for, and the file named by RASTRUM_SMOKE_HELD is made once it is held. So the smoke test stops
// a conversion with Escape at a point it reaches by construction, however fast the machine.
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>

#include <cstdlib>
#include <fstream>

#include "ui/desktop_program.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    using rastrum::ui::MainWindow;
    return rastrum::ui::RunDesktopProgram(argc, argv, "smoke", [](MainWindow& window) {
        QObject::connect(window.gauge, &QProgressBar::valueChanged, &window, [&window, held = false](int value) mutable {
            if (held || value == 0) return;
            held = true;
            if (const char* mark = std::getenv("RASTRUM_SMOKE_HELD")) std::ofstream(mark) << "held\n";
            QEventLoop loop;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
                if (window.StopRequested() || !window.isVisible()) loop.quit();
            });
            watch.start(10);
            loop.exec();
        });
    });
}
