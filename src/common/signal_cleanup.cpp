#include "common/signal_cleanup.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace rastrum {

namespace {

constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

sigset_t CaughtSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kCaught) sigaddset(&set, signal);
    return set;
}

// The clean-ups of the process. Never destroyed, so that a signal during the program's exit
// still finds it; recursive, so that a step held may register and unregister.
struct Registry {
    std::recursive_mutex mutex;
    std::atomic<bool> ending{false};  // a signal has been taken: no new step starts
    std::map<unsigned long, std::function<void()>> cleanups;
    unsigned long next = 0;
};

// How deep the calling thread is in steps held; the signal's thread counts as held throughout.
thread_local int heldDepth = 0;

Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

// Runs the clean-ups and ends the process by `signal`; the registry stays locked, so that no
// thread starts a step or a clean-up of its own meanwhile.
[[noreturn]] void EndBy(int signal) {
    Registry& registry = TheRegistry();
    registry.ending = true;
    registry.mutex.lock();
    ++heldDepth;
    // One at a time, each taken out first: a clean-up may end objects whose own clean-ups then go.
    while (!registry.cleanups.empty()) {
        const auto last = std::prev(registry.cleanups.end());
        const std::function<void()> cleanup = std::move(last->second);
        registry.cleanups.erase(last);
        try {
            cleanup();
        } catch (...) {
            // the others still run
        }
    }
    const rlimit noCore{0, 0};  // SIGQUIT's default would leave a core file of a process that cleaned up
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(signal, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

// The signal that tells the waiting thread to end with its SignalCleanup; never one of the caught.
constexpr int kStop = SIGUSR2;

}  // namespace

SignalCleanup::SignalCleanup() {
    sigset_t set = CaughtSignals();
    sigaddset(&set, kStop);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        for (;;) {
            int signal = 0;
            if (::sigwait(&set, &signal) != 0) continue;
            if (signal == kStop) return;
            EndBy(signal);
        }
    }).detach();
}

SignalCleanup::~SignalCleanup() {
    ::kill(::getpid(), kStop);  // the waiting thread alone takes it: every thread has it blocked
    const sigset_t set = CaughtSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

OnSignal::OnSignal(std::function<void()> cleanup) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    id_ = registry.next++;
    registry.cleanups.emplace(id_, std::move(cleanup));
}

OnSignal::~OnSignal() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.cleanups.erase(id_);
}

SignalCleanupHeld::SignalCleanupHeld() {
    Registry& registry = TheRegistry();
    registry.mutex.lock();
    // A step that starts after a signal was taken would race with the clean-ups: this thread
    // leaves the step to them and waits for them to end the process. A step already under way
    // (a held step within a held step) goes on to its end first.
    if (heldDepth == 0 && registry.ending) {
        registry.mutex.unlock();
        for (;;) ::pause();
    }
    ++heldDepth;
}

SignalCleanupHeld::~SignalCleanupHeld() {
    --heldDepth;
    TheRegistry().mutex.unlock();
}

}  // namespace rastrum
