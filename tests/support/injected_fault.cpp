/*
 * Runs a program under strace, which at a chosen call of one kind either makes the call fail with
 * EIO or kills the process. Whether the fault came is read afterwards from strace's own log, not
 * from how the program ended.
 */
#include "support/injected_fault.h"

#include <stdexcept>

#include "support/temp_dir.h"

namespace rastrum::testing {

bool CanInjectFaults() {
    try {
        // Starting strace on a trivial command, not just looking for it, also catches a system
        // where it is installed but may not trace: it then exits non-zero.
        return RunTool("strace", {"-f", "-qq", "-o", "/dev/null", "-e", "trace=none", "true"}).exitCode == 0;
    } catch (const std::runtime_error&) {
        return false;  // no strace
    }
}

InjectedRun RunWithInjectedFault(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& directory, const InjectedFault& fault) {
    // Must outlive both the run and the reading of the log in it.
    const TempDir logFolder;
    const std::string log = (logFolder.Path() / "strace.log").string();
    const std::string action = fault.fault == Fault::Kill ? "signal=SIGKILL" : "error=EIO";
    // For the third fsync to fail this gives "trace=fsync" and "inject=fsync:error=EIO:when=3"; -o
    // keeps strace's lines out of the program's error output.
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
