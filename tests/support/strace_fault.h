#pragma once
// Runs a program with a fault injected into the Nth call of one system call, made by each of its
// processes and threads, through strace's fault injection: the call fails with EIO, or the
// process making it is killed (SIGKILL) right there. A test reaches every step of a command by
// raising N from 1 until a run meets no Nth call.
//
//   for (int n = 1;; ++n) {
//       const InjectedRun run = RunWithInjectedFault(RASTRUM_CLI, arguments, {}, {"rename", Fault::Kill, n});
//       if (!run.injected) break;
//       ...
//   }
#include <string>
#include <vector>

#include "support/run_tool.h"

namespace rastrum::testing {

enum class Fault { IoError, Kill };

struct InjectedFault {
    std::string call;  // the system call's name: rename, mkdir, openat
    Fault fault = Fault::IoError;
    int nth = 1;
};

struct InjectedRun {
    ToolRun run;
    bool injected = false;  // false: no process made `nth` such calls, so the run went through untouched
};

// Whether strace can be run here (the Debian package strace, and ptrace allowed).
bool CanInjectFaults();

// The ordinal (from 1) of the first call of `call` by the program's own process (not its threads
// or children) whose traced line holds `text`; 0 when none does. A test can start counting there
// instead of at the program's first library load.
int FirstCallHolding(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
                     const std::string& call, const std::string& text);

InjectedRun RunWithInjectedFault(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& directory, const InjectedFault& fault);

}  // namespace rastrum::testing
