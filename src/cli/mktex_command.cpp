#include "cli/mktex_command.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "texmf/mktex.h"

namespace rastrum::cli {

std::optional<int> RunMakeTexCommand(int argc, const char* const* argv, Console& console) {
    if (argc < 2) return std::nullopt;
    const std::string_view command = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    if (command == "mktexpk") return texmf::RunMakeTexPk(arguments, console, std::cout);
    if (command == "mktextfm") return texmf::RunMakeTexTfm(arguments, console, std::cout);
    return std::nullopt;
}

}  // namespace rastrum::cli
