#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/cli_options.h"
#include "cli/command_guard.h"
#include "cli/console.h"
#include "cli/convert_command.h"
#include "cli/fonts_command.h"
#include "cli/install_command.h"
#include "cli/mktex_command.h"
#include "cli/tex_setup.h"
#include "cli/tree_commands.h"
#include "common/signal_cleanup.h"
#include "texmf/mktex.h"

namespace {

// share/rastrum/mktex/mktexpk and mktextfm are links to this program. It is recognised as
// Rastrum's there by the mark in its first bytes (texmf::IsRastrumWrapper): an allocated ELF note,
// which the linker puts with the program's other notes, just after its headers.
constexpr std::size_t kMarkLength = std::char_traits<char>::length(rastrum::texmf::kWrapperMark);
constexpr std::size_t kMarkField = (kMarkLength + 4) / 4 * 4;  // its terminating zero, padded to 4

struct MarkNote {
    std::uint32_t nameSize;
    std::uint32_t descriptionSize;
    std::uint32_t type;
    std::array<char, 8> name;
    std::array<char, kMarkField> description;
};

constexpr std::array<char, kMarkField> MarkField() {
    std::array<char, kMarkField> field{};
    for (std::size_t i = 0; i < kMarkLength; ++i) field[i] = rastrum::texmf::kWrapperMark[i];
    return field;
}

[[gnu::used, gnu::section(".note.rastrum"), gnu::aligned(4)]] const MarkNote kMarkNote{8, kMarkField, 1, {"Rastrum"}, MarkField()};

}  // namespace

int main(int argc, char** argv) {
    using namespace rastrum::cli;
    // A write beyond the file-size limit then fails with EFBIG and is reported like any other
    // write failure, instead of the signal ending the program with its temporary files left.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before any thread starts: SIGINT, SIGTERM, SIGHUP and SIGQUIT clean up, then end the command.
    const rastrum::SignalCleanup signalCleanup;
    Console console;
    const int exitStatus = RunGuarded(console, [&] {
        // TeX's arguments of mktexpk and mktextfm pass by the option parser, which would refuse them.
        if (const std::optional<int> status = RunMakeTexCommand(argc, argv, console)) return *status;
        const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
        if (parsed.finished) {
            console.Output(parsed.output);
            if (!parsed.usageError.empty()) console.Usage(parsed.usageError);
            return parsed.exitCode;
        }
        switch (parsed.command) {
            case Command::Convert: return RunConvert(parsed.convert, console);
            case Command::Fonts: return RunFonts(console);
            case Command::Install: return RunInstallCommand(parsed.install, parsed.verbosity, console);
            case Command::List: return RunListCommand({parsed.listTree, parsed.listFormat}, console);
            case Command::Uninstall: return RunUninstallCommand(parsed.uninstall, parsed.verbosity, console);
            case Command::Doctor: return RunDoctorCommand(parsed.doctorTree, console);
            case Command::None: break;
        }
        return 2;
    });
    // Every file is closed and in place, every temporary folder gone: what is left to tear down
    // (the libraries' static state) the system frees faster. The sanitizers check at exit.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    std::fflush(nullptr);
    std::_Exit(exitStatus);
#else
    return exitStatus;
#endif
}
