#pragma once
// Runs a program or a function in a child process whose files may not grow beyond a chosen size
// (RLIMIT_FSIZE), so that the write that would pass the limit fails with EFBIG ("File too large").
// A program runs with SIGXFSZ at its default action, which ends a program that does not ignore
// the signal itself; a function runs with the signal ignored, as the programs that call the
// library have it. The limit counts for every regular file the child writes, so a program's
// standard output and error are taken through pipes.
//
//   // GF file of 4000 bytes: every write from byte 1234 on fails.
//   const ToolRun run = RunToolWithFileSizeLimit(RASTRUM_CLI, {"convert", font}, dir, 1234);
//   const ChildCall call = CallWithFileSizeLimit([&] { engine.Convert(request); }, 1234);
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/run_tool.h"

namespace rastrum::testing {

// Runs `program` (found on PATH) with `arguments` in `directory` (empty: the current one).
ToolRun RunToolWithFileSizeLimit(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& directory, std::uint64_t fileSizeLimit);

// What `work` did in the child. The child shares nothing with the caller after the fork: what it
// changed in memory is lost, what it wrote to disk stays. `work` must not use test assertions;
// check its results in the caller.
struct ChildCall {
    enum class Ending { Returned, RastrumError, OtherException, Died };
    Ending ending = Ending::Died;
    std::string error;  // the exception's text
};

ChildCall CallWithFileSizeLimit(const std::function<void()>& work, std::uint64_t fileSizeLimit);

}  // namespace rastrum::testing
