#pragma once
// Running a helper program of the TeX installation (kpsewhich, mktexlsr) and waiting for it.
#include <optional>
#include <string>
#include <vector>

#include "postprocess/process_starter.h"

namespace rastrum::texmf {

struct ProgramOutput {
    int exitStatus = -1;
    std::string output;  // standard output; standard error stays this process's
};

// Runs `command` without a shell, its standard output read through a pipe; nothing when it
// could not be started.
std::optional<ProgramOutput> RunForOutput(const ToolCommand& command);

// Starts `command` through `starter` and waits for it: its exit status, or nothing when it could
// not be started.
std::optional<int> RunAndWait(ProcessStarter& starter, const ToolCommand& command);

// Moves this process's standard output onto its standard error while it lives, so that what
// helper programs print stays off the one line a caller reads from standard output.
class OutputToErrors {
public:
    OutputToErrors();
    ~OutputToErrors();
    OutputToErrors(const OutputToErrors&) = delete;
    OutputToErrors& operator=(const OutputToErrors&) = delete;

private:
    int saved_ = -1;
};

}  // namespace rastrum::texmf
