#include "cli/mktex_command.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console_sinks.h"
#include "texmf/mktex.h"

namespace rastrum::cli {

std::optional<int> RunMakeTexCommand(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    const std::string_view command = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    ConsoleMessages messages;
    if (command == "mktexpk") return texmf::RunMakeTexPk(arguments, messages, std::cout);
    if (command == "mktextfm") return texmf::RunMakeTexTfm(arguments, messages, std::cout);
    return std::nullopt;
}

}  // namespace rastrum::cli
