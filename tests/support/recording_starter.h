#pragma once
// A ProcessStarter that starts nothing and remembers what it was asked to start; programs named
// in `failing` cannot be started, the others get made-up process ids.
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

    std::vector<Call> calls;
    std::set<std::string> failing;
    pid_t nextPid = 1000;
};

}  // namespace rastrum::testing
