#include "support/injected_fault.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>

#include "support/started_program.h"
#include "support/temp_dir.h"

namespace rastrum::testing {

namespace {

// Every count must end: a command has far fewer file steps than this.
constexpr long kMostSteps = 100000;

std::string StatusText(int status) {
    if (WIFSIGNALED(status)) return std::string("ended by ") + ::sigabbrev_np(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

int FaultedRun::ExitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

std::string FaultedRun::Describe() const {
    return (met ? "fault at " + where : std::string("fault not met")) + ", " + StatusText(status);
}

FaultedRun RunWithFault(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& directory, const InjectedFault& fault) {
    const TempDir reports;
    const std::string report = reports.File("met");
    std::vector<std::string> environment = {
        "LD_PRELOAD=" RASTRUM_FAULT_PRELOAD,
        "RASTRUM_FAULT_CALLS=" + fault.calls,
        "RASTRUM_FAULT_AT=" + std::to_string(fault.at),
        "RASTRUM_FAULT_SIGNAL=" + std::to_string(fault.signal),
        "RASTRUM_FAULT_ERRNO=" + std::to_string(fault.error),
        "RASTRUM_FAULT_REPORT=" + report,
    };
    FaultedRun run;
    {
        StartedProgram started(program, arguments, directory, environment);
        run.status = started.Wait();
    }
    std::error_code missing;
    run.met = std::filesystem::exists(report, missing);
    if (run.met) {
        run.where = ReadFile(report);
        while (!run.where.empty() && run.where.back() == '\n') run.where.pop_back();
        if (fault.signal != 0) run.where = std::string("SIG") + ::sigabbrev_np(fault.signal) + " at " + run.where;
    }
    return run;
}

long AtEveryStep(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& directory, InjectedFault fault,
                 const std::function<void(const FaultedRun&)>& check) {
    long met = 0;
    for (fault.at = 1; fault.at < kMostSteps; ++fault.at) {
        const FaultedRun run = RunWithFault(program, arguments, directory, fault);
        check(run);
        if (!run.met) return met;
        ++met;
    }
    ADD_FAILURE() << "the fault was still met at call " << kMostSteps;
    return met;
}

}  // namespace rastrum::testing
