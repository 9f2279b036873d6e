#pragma once
// A program started with a fault at the Nth call of a file operation (tests/fault_injection):
// a signal sent to it there, or the call failing with an error. A test reaches a step of a command
// by its number instead of after a delay, and walks through every step by raising the number until
// a run ends without meeting the fault.
#include <functional>
#include <string>
#include <vector>

namespace rastrum::testing {

struct InjectedFault {
    std::string calls;  // the counted groups, comma-separated: "rename,link,unlink,mkdir,open,write,fsync"
    long at = 1;        // the fault comes at this counted call, 1 the first
    int signal = 0;     // sent to the process there ...
    int error = 0;      // ... or the errno the call fails with
};

// How a program run with an injected fault ended.
struct FaultedRun {
    int status = 0;     // the wait status (WIFSIGNALED, WTERMSIG ...)
    bool met = false;   // the fault came
    std::string where;  // the call met and its path, as "renameat /t/.x.gf.a1b2c3"

    int ExitCode() const;  // the exit status, or 128 + the signal that ended it
    std::string Describe() const;  // "SIGTERM at renameat /t/.x.gf.a1b2c3" and how the run ended
};

// Runs `program` with `arguments` in `directory` (empty: the current one), standard streams on
// /dev/null, with `fault`, and waits for it.
FaultedRun RunWithFault(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& directory, const InjectedFault& fault);

// Runs the program with the fault at the 1st, 2nd, 3rd ... counted call, `check` seeing every run,
// until a run ends without meeting it; that last run is checked too. Returns how many runs met it.
long AtEveryStep(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& directory, InjectedFault fault,
                 const std::function<void(const FaultedRun&)>& check);

}  // namespace rastrum::testing
