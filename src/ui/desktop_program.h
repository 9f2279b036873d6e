#pragma once
// The desktop program from its application object to the end of its event loop, with the real
// services: the settings file, then the main window (which reads the device and creates the
// options dialog and the About box). "--version" prints `version` and ends; "--quit-when-shown"
// ends once the window is shown. `prepare`, when given, sees the window before it is shown.
#include <functional>

namespace rastrum::ui {

class MainWindow;

int RunDesktopProgram(int argc, char** argv, const char* version,
                      const std::function<void(MainWindow&)>& prepare = {});

}  // namespace rastrum::ui
