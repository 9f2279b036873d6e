#pragma once
// A program started in the background, its standard streams on /dev/null, so that a test can send
// it a signal while it works and then read how it ended.
#include <sys/types.h>

#include <string>
#include <vector>

namespace rastrum::testing {

class StartedProgram {
public:
    // Runs `program` with `arguments` in `directory` (empty: the current one), without a shell,
    // in this process's environment with `environment`'s "NAME=value" entries added or replacing.
    StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& directory = {}, const std::vector<std::string>& environment = {});
    ~StartedProgram();  // waits for it
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    void Signal(int signal) const;
    // The wait status (WIFSIGNALED, WTERMSIG...).
    int Wait();
    // The exit status, or 128 + the signal that ended it.
    int ExitCode();

private:
    pid_t pid_ = -1;
};

}  // namespace rastrum::testing
