// rastrum: the desktop program.
#include "ui/desktop_program.h"

int main(int argc, char** argv) { return rastrum::ui::RunDesktopProgram(argc, argv, RASTRUM_VERSION); }
