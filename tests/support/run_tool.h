#pragma once
// Runs an outside program (the TeX tools, the command-line front end) and collects what it said.
#include <string>
#include <vector>

namespace rastrum::testing {

struct ToolRun {
    int exitCode = -1;  // the exit status, or 128 + signal
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs `program` with `arguments` in `directory` (empty: the current one), without a shell.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& directory = {});

}  // namespace rastrum::testing
