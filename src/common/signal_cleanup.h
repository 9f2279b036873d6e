#pragma once
// What a command leaves behind when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends it: nothing. While a
// SignalCleanup lives, those signals are taken by a thread of its own instead of ending the
// process at once; that thread runs the clean-ups registered at that moment, the latest first,
// and then ends the process by the same signal, so that the caller sees the status it expects
// (as TeX's own mktexpk does with its traps). A clean-up registered while no SignalCleanup lives
// (a test, the window) is never run by a signal.
//
//   const SignalCleanup cleanup;  // first thing in main, before any other thread starts
//   ...
//   const OnSignal removed([&] { fs::remove_all(folder, ignored); });
//
// Signal dispositions belong to the whole process, so the clean-ups are one record of the process,
// kept by this file alone.
#include <functional>

namespace rastrum {

class SignalCleanup {
public:
    // Blocks the four signals in the calling thread, so in every thread it starts later (the
    // programs it starts get them back: ProcessStarter resets the mask), and starts the thread
    // that waits for them. One at a time.
    SignalCleanup();
    // Gives the signals back to the calling thread; a signal already waiting is then handled as
    // the signal's default does.
    ~SignalCleanup();
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;
};

// Runs `cleanup` should one of the signals end the process while the object lives. The clean-up
// runs on the signal's thread while the other threads go on: what it undoes must be undone under
// a SignalCleanupHeld.
class OnSignal {
public:
    explicit OnSignal(std::function<void()> cleanup);
    ~OnSignal();
    OnSignal(const OnSignal&) = delete;
    OnSignal& operator=(const OnSignal&) = delete;

private:
    unsigned long id_;
};

// While it lives no clean-up runs: a step that a clean-up undoes (a rename and the record of it)
// is never seen half done. A signal that arrives meanwhile is handled when the step is over; once
// a signal has been taken, no new step starts (the thread that would start one waits for the
// clean-ups to end the process).
class SignalCleanupHeld {
public:
    SignalCleanupHeld();
    ~SignalCleanupHeld();
    SignalCleanupHeld(const SignalCleanupHeld&) = delete;
    SignalCleanupHeld& operator=(const SignalCleanupHeld&) = delete;
};

}  // namespace rastrum
