/*
 * Spawns one child without a shell and keeps its process id in pid_, the state that the other
 * methods work on. The id is -1 after a failed start and again once Wait has collected the child.
 * From then on Signal does nothing and the destructor has nothing to wait for.
 */
#include "support/started_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

extern char** environ;

namespace rastrum::testing {

StartedProgram::StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& directory, const std::vector<std::string>& environment) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so that vector must be complete before this
    // loop and stay alive until the spawn.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int descriptor : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, descriptor, "/dev/null", O_RDWR, 0);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<std::string> entries = environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view name(*entry, std::strcspn(*entry, "="));
        // The '=' must follow the name directly: an added "PATHS=x" does not replace an inherited
        // "PATH=y", though it starts with the same letters.
        const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& added) {
            return added.size() > name.size() && added.starts_with(name) && added[name.size()] == '=';
        });
        if (!replaced) entries.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // posix_spawnp returns an error number and leaves the id unspecified on failure, hence the
    // explicit -1.
    if (::posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

StartedProgram::~StartedProgram() {
    if (pid_ > 0) Wait();
}

void StartedProgram::Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

int StartedProgram::Wait() {
    int status = 0;
    if (pid_ <= 0) return status;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // The system may reuse a collected id, so keeping it could send a later signal to an unrelated
    // process.
    pid_ = -1;
    return status;
}

int StartedProgram::ExitCode() {
    const int status = Wait();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace rastrum::testing
