// rastrum-cli's mktexpk and mktextfm commands, for the wrapper scripts under test: the first
// argument names the command, messages go to standard error as "TITLE: TEXT".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "texmf/mktex.h"

namespace {

class ErrorLines final : public rastrum::MessageSink {
public:
    void Show(const rastrum::Message& message) override {
        std::fprintf(stderr, "%s: %s\n", message.title.c_str(), message.text.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string command = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    ErrorLines messages;
    if (command == "mktexpk") return rastrum::texmf::RunMakeTexPk(arguments, messages, std::cout);
    if (command == "mktextfm") return rastrum::texmf::RunMakeTexTfm(arguments, messages, std::cout);
    return 2;
}
