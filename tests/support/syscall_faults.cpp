/*
 * Runs a program under strace, either to count the calls of its first thread or to send a signal
 * at a chosen call. The count from CallsOfFirstThread is the highest `nth` at which
 * RunWithSignalAtCall can reach that thread in a like run. Both build their command line with
 * Traced.
 */
#include "support/syscall_faults.h"

#include <sstream>

#include "support/temp_dir.h"

namespace rastrum::testing {

namespace {

std::vector<std::string> Traced(std::vector<std::string> strace, const std::string& program,
                                const std::vector<std::string>& arguments) {
    // The program and its arguments must come after strace's own options, since strace takes the
    // first word that is no option as the command.
    strace.push_back(program);
    strace.insert(strace.end(), arguments.begin(), arguments.end());
    return strace;
}

}  // namespace

bool CanInjectFaults() { return RunTool("strace", {"-V"}).exitCode == 0; }

int CallsOfFirstThread(const std::string& syscall, const std::string& program, const std::vector<std::string>& arguments) {
    const TempDir dir;
    const std::string log = dir.File("trace");
    // execve is traced as well so that the first thread opens the log; otherwise a child making
    // `syscall` earlier could be taken for it.
    RunTool("strace", Traced({"-f", "-qq", "-o", log, "-e", "trace=execve," + syscall}, program, arguments));
    // Each line begins with the thread's id; the first thread's first line is its execve.
    std::istringstream lines(ReadFile(log));
    std::string first;
    int calls = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string thread = line.substr(0, line.find(' '));
        if (first.empty()) first = thread;
        if (thread == first && line.find(" " + syscall + "(") != std::string::npos) ++calls;
    }
    return calls;
}

ToolRun RunWithSignalAtCall(const std::string& syscall, int nth, const std::string& signal, const std::string& program,
                            const std::vector<std::string>& arguments) {
    const std::string inject = "inject=" + syscall + ":signal=SIG" + signal + ":when=" + std::to_string(nth);
    // The trace goes to /dev/null because strace would otherwise write it to standard error, mixed
    // with the program's own messages.
    return RunTool("strace", Traced({"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e", inject}, program, arguments));
}

}  // namespace rastrum::testing
