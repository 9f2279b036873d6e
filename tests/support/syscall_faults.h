#pragma once
// Faults injected at the Nth call of a system call, by strace's fault injection: a program is
// interrupted at a point reached by construction, whatever the machine's speed. strace counts
// each thread's calls apart, so "the Nth call" is the Nth of the thread that makes it (an
// install's changes to the tree are all made by its first thread, after the conversions).
//
//   const int renames = CallsOfFirstThread("renameat", RASTRUM_CLI, arguments);
//   const ToolRun run = RunWithSignalAtCall("renameat", 3, "KILL", RASTRUM_CLI, arguments);
#include <string>
#include <vector>

#include "support/run_tool.h"

namespace rastrum::testing {

// Whether strace is there to inject faults.
bool CanInjectFaults();

// How often the program's first thread (the one that starts it) calls `syscall` in a run.
int CallsOfFirstThread(const std::string& syscall, const std::string& program, const std::vector<std::string>& arguments);

// Runs the program; the signal SIG`signal` ("KILL", "TERM") reaches it when a thread enters its
// `nth` call of `syscall`, and that call is made as usual.
ToolRun RunWithSignalAtCall(const std::string& syscall, int nth, const std::string& signal, const std::string& program,
                            const std::vector<std::string>& arguments);

}  // namespace rastrum::testing
