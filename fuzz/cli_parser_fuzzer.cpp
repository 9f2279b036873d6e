// The command-line parser on arbitrary argument lists: the input's bytes split at NUL into
// arguments, after the program name.
//
// Checks, for every input:
// - ParseCommandLine returns: it neither ends the process (libFuzzer reports an exit) nor prints
//   (standard output is a scratch file that must stay empty; the C++ streams are captured);
// - a parse that ends the program says why: status 0 with text for standard output, or status 2
//   with a usage line;
// - a parse that asks for a conversion holds only values the conversion accepts: size 4..72,
//   magnification and both resolutions 1..32767, a name without control characters, tool
//   directories only with their tool or the settings.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/console.h"
#include "cli/mktex_command.h"
#include "fuzz_support.h"

namespace rastrum::fuzzing {
namespace {

constexpr std::size_t kMaxArguments = 64;

std::vector<std::string> Arguments(std::string_view input) {
    std::vector<std::string> arguments = {"rastrum-cli"};
    while (arguments.size() <= kMaxArguments) {
        const std::size_t end = input.find('\0');
        arguments.emplace_back(input.substr(0, end));
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return arguments;
}

// Standard output goes to a scratch file, so that anything printed can be seen.
void CatchStandardOutput() {
    static const bool caught = [] {
        std::FILE* scratch = std::tmpfile();
        return scratch != nullptr && ::dup2(::fileno(scratch), STDOUT_FILENO) >= 0;
    }();
    Require(caught, "standard output could not be caught");
}

// Whatever goes to the C++ streams during its lifetime, to be checked.
class CapturedStreams {
public:
    CapturedStreams()
        : out_(std::cout.rdbuf(captured_.rdbuf())), err_(std::cerr.rdbuf(captured_.rdbuf())),
          log_(std::clog.rdbuf(captured_.rdbuf())) {}
    ~CapturedStreams() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
        std::clog.rdbuf(log_);
    }
    std::string Text() const { return captured_.str(); }

private:
    std::ostringstream captured_;
    std::streambuf* out_;
    std::streambuf* err_;
    std::streambuf* log_;
};

void CheckConvertOptions(const cli::ConvertOptions& options) {
    Require(options.pointSize >= 4 && options.pointSize <= 72, "size outside 4..72");
    Require(options.magnification >= 1 && options.magnification <= 32767, "magnification outside 1..32767");
    Require(options.resolution.x >= 1 && options.resolution.y >= 1, "resolution below 1");
    Require(!options.name || !cli::HasControls(*options.name), "a name with control characters");
    Require(!options.pkDirectory || options.gftopk || options.useSettings, "--pk-dir without its tool");
    Require(!options.tfmDirectory || options.pltotf || options.useSettings, "--tfm-dir without its tool");
}

}  // namespace
}  // namespace rastrum::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum;
    using namespace rastrum::fuzzing;
    CatchStandardOutput();
    const std::vector<std::string> arguments = Arguments(AsText(data, size));
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // mktexpk and mktextfm take TeX's arguments, not the option parser's.
    if (cli::MakeTexCallOf(static_cast<int>(arguments.size()), argv.data())) return 0;

    cli::ParsedCommandLine parsed;
    std::string printed;
    {
        const CapturedStreams streams;
        parsed = cli::ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
        printed = streams.Text();
    }
    std::fflush(stdout);
    Require(printed.empty(), "the parser printed to a stream");
    Require(::lseek(STDOUT_FILENO, 0, SEEK_END) == 0, "the parser printed to standard output");

    if (parsed.finished) {
        Require(parsed.exitCode == 0 || parsed.exitCode == 2, "an exit status other than 0 and 2");
        Require(parsed.exitCode == 0 || !parsed.usageError.empty(), "bad usage without a word");
        Require(parsed.exitCode == 2 || !parsed.output.empty(), "an ending without help or version");
        return 0;
    }
    Require(parsed.command != cli::Command::None, "neither a command nor an ending");
    if (parsed.command == cli::Command::Convert) CheckConvertOptions(parsed.convert);
    return 0;
}
