/*
 * Uses strace to find a particular system call in a program's run and to make a fault happen at
 * one. FirstCallHolding counts matching calls in a trace log and returns an ordinal from 1, the
 * same numbering that RunWithInjectedFault expects in `nth`. Both write the log to a temporary
 * folder that goes away when they return.
 */
#include "support/strace_fault.h"

#include <sstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace rastrum::testing {

bool CanInjectFaults() {
    try {
        // Tracing a real command also shows whether ptrace is permitted, which asking strace for
        // its version would not.
        return RunTool("strace", {"-f", "-qq", "-o", "/dev/null", "-e", "trace=none", "true"}).exitCode == 0;
    } catch (const std::runtime_error&) {
        return false;  // no strace
    }
}

int FirstCallHolding(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
                     const std::string& call, const std::string& text) {
    const TempDir logFolder;
    const std::string log = (logFolder.Path() / "strace.log").string();
    // With -f strace follows children and threads and starts each log line with a process id,
    // which the loop below relies on.
    std::vector<std::string> all = {"-f", "-qq", "-o", log, "-e", "trace=" + call, program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    RunTool("strace", all, directory);
    std::istringstream lines(ReadFile(log));
    std::string first;  // the program's own process id, which the first line names
    int ordinal = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string pid = line.substr(0, line.find(' '));
        if (first.empty()) first = pid;
        // The space and the "(" make the name match whole, so "rename" does not count "renameat(".
        // A call that strace splits is counted once, as its "<... rename resumed>" line lacks the
        // "(" form.
        if (pid != first || line.find(" " + call + "(") == std::string::npos) continue;
        ++ordinal;
        if (line.find(text) != std::string::npos) return ordinal;
    }
    return 0;
}

InjectedRun RunWithInjectedFault(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& directory, const InjectedFault& fault) {
    const TempDir logFolder;
    const std::string log = (logFolder.Path() / "strace.log").string();
    const std::string action = fault.fault == Fault::Kill ? "signal=SIGKILL" : "error=EIO";
    // For a kill at the third rename the second expression reads
    // "inject=rename:signal=SIGKILL:when=3".
    std::vector<std::string> all = {"-f", "-qq", "-o", log, "-e", "trace=" + fault.call,
                                    "-e", "inject=" + fault.call + ":" + action + ":when=" + std::to_string(fault.nth), program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    InjectedRun injected;
    injected.run = RunTool("strace", all, directory);
    const std::string trace = ReadFile(log);
    // A call that fails is marked so; a process killed at its call ends there.
    injected.injected = trace.find("(INJECTED)") != std::string::npos || trace.find("killed by SIGKILL") != std::string::npos;
    return injected;
}

}  // namespace rastrum::testing
