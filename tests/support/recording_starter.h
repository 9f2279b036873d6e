#pragma once
// A ProcessStarter that starts nothing and remembers what it was asked to start; programs named
// in `failing` cannot be started, the others get made-up process ids. Programs run for their
// output (kpsewhich) give what `outputs` holds for them, exit status 0 unless set there; a
// program not in `outputs` cannot be run that way.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "postprocess/process_starter.h"

namespace rastrum::testing {

class RecordingStarter final : public ProcessStarter {
public:
    struct Call {
        ToolCommand command;
        std::string workingDirectory;
        bool operator==(const Call&) const = default;
    };

    std::optional<pid_t> Start(const ToolCommand& command, const std::string& workingDirectory) override {
        calls.push_back({command, workingDirectory});
        if (failing.contains(command.program)) return std::nullopt;
        return nextPid++;
    }

    std::optional<ProgramOutput> RunForOutput(const ToolCommand& command, OutputStreams) override {
        calls.push_back({command, {}});
        const auto scripted = outputs.find(command.program);
        if (failing.contains(command.program) || scripted == outputs.end()) return std::nullopt;
        return scripted->second;
    }

    std::vector<Call> calls;
    std::map<std::string, ProgramOutput> outputs;
    std::set<std::string> failing;
    pid_t nextPid = 1000;
};

}  // namespace rastrum::testing
