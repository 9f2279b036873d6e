#include "cli/cli_options.h"
#include "cli/convert_command.h"

int main(int argc, char** argv) {
    using namespace rastrum::cli;
    const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
    if (parsed.finished) return parsed.exitCode;
    switch (parsed.command) {
        case Command::Convert: return RunConvert(parsed.convert);
        case Command::Fonts: return RunFonts();
        case Command::None: break;
    }
    return 2;
}
