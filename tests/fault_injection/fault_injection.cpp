// A fault at the Nth call of a file operation, for tests that interrupt or fail a command at an
// exact step instead of after a delay. Loaded with LD_PRELOAD into the program a test starts and
// driven by its environment:
//
//   RASTRUM_FAULT_CALLS   the calls counted, by group, comma-separated: rename (rename, renameat,
//                         renameat2), link (link, linkat), unlink (unlink, unlinkat, remove, rmdir),
//                         mkdir (mkdir, mkdirat), open (open, openat, creat, mkstemp, mkostemp: the
//                         opens that may create or write a file, not those that only read),
//                         write (write, pwrite), fsync (fsync, fdatasync)
//   RASTRUM_FAULT_AT      N: the fault comes at the Nth counted call (1 the first), once
//   RASTRUM_FAULT_SIGNAL  the signal sent to the process there, before the call goes on ...
//   RASTRUM_FAULT_ERRNO   ... or the error the call then fails with, without being made
//   RASTRUM_FAULT_REPORT  a file written when the fault comes: the call's name and first path
//
// The signal goes to the process (kill, not raise): a program that takes its signals on a thread
// of its own blocks them everywhere else. The call goes on only once the signal is no longer
// pending, that is once that thread has taken it (or the process has ended); what the program
// does first from there is its own affair, and either order must keep its promises.
//
// Only the process the test starts is meant: at load, the library takes its variables and
// LD_PRELOAD out of the environment, so that the programs it starts in turn (pltotf, gftopk,
// kpsewhich) run untouched. The calls made through other libraries' internal routes (glibc's own
// fopen, for one) are not seen; the groups above are what Rastrum's file steps go through.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Group : unsigned { kNone = 0, kRename = 1, kLink = 2, kUnlink = 4, kMkdir = 8, kOpen = 16, kWrite = 32, kFsync = 64 };

struct Settings {
    unsigned groups = 0;
    long at = 0;
    int signal = 0;
    int error = 0;
    char report[4096] = {};
};

Settings settings;
std::atomic<long> counted{0};

unsigned GroupsOf(const char* list) {
    struct Name {
        const char* name;
        Group group;
    };
    static constexpr Name kNames[] = {{"rename", kRename}, {"link", kLink},   {"unlink", kUnlink}, {"mkdir", kMkdir},
                                      {"open", kOpen},     {"write", kWrite}, {"fsync", kFsync}};
    unsigned groups = 0;
    for (const char* at = list; *at != '\0';) {
        const std::size_t length = std::strcspn(at, ",");
        for (const Name& name : kNames)
            if (std::strlen(name.name) == length && std::strncmp(at, name.name, length) == 0) groups |= name.group;
        at += length;
        if (*at == ',') ++at;
    }
    return groups;
}

long NumberOf(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

__attribute__((constructor)) void TakeSettings() {
    if (const char* calls = std::getenv("RASTRUM_FAULT_CALLS")) settings.groups = GroupsOf(calls);
    settings.at = NumberOf("RASTRUM_FAULT_AT");
    settings.signal = static_cast<int>(NumberOf("RASTRUM_FAULT_SIGNAL"));
    settings.error = static_cast<int>(NumberOf("RASTRUM_FAULT_ERRNO"));
    if (const char* report = std::getenv("RASTRUM_FAULT_REPORT"))
        std::snprintf(settings.report, sizeof settings.report, "%s", report);
    for (const char* name : {"RASTRUM_FAULT_CALLS", "RASTRUM_FAULT_AT", "RASTRUM_FAULT_SIGNAL", "RASTRUM_FAULT_ERRNO",
                             "RASTRUM_FAULT_REPORT", "LD_PRELOAD"})
        ::unsetenv(name);
}

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);
using WriteFunction = ssize_t (*)(int, const void*, size_t);
using CloseFunction = int (*)(int);

// A path given relative to an open folder, as the folder's own path and the name: the report
// names the same place whichever form the program used.
std::string FullPath(int folder, const char* path) {
    if (path == nullptr) return "";
    if (folder == AT_FDCWD || path[0] == '/') return path;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0) return path;
    return std::string(target, static_cast<std::size_t>(length)) + "/" + path;
}

void Report(const char* call, const std::string& path) {
    if (settings.report[0] == '\0') return;
    // The library's own calls, past the counting.
    static const OpenFunction realOpen = Next<OpenFunction>("open");
    static const WriteFunction realWrite = Next<WriteFunction>("write");
    static const CloseFunction realClose = Next<CloseFunction>("close");
    const int descriptor = realOpen(settings.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return;
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%s %s\n", call, path.c_str());
    if (length > 0) (void)realWrite(descriptor, line, static_cast<size_t>(std::min(length, int(sizeof line) - 1)));
    realClose(descriptor);
}

bool Pending(int signal) {
    sigset_t pending;
    sigemptyset(&pending);
    return ::sigpending(&pending) == 0 && sigismember(&pending, signal) == 1;
}

// True when the call is to fail with settings.error; a signal has been sent and taken by then.
bool FaultHere(Group group, const char* call, const char* path, int folder = AT_FDCWD) {
    if ((settings.groups & group) == 0 || settings.at <= 0) return false;
    if (counted.fetch_add(1) + 1 != settings.at) return false;
    const int saved = errno;
    Report(call, FullPath(folder, path));
    if (settings.signal > 0) {
        ::kill(::getpid(), settings.signal);
        // Bounded only so that a program that never takes it cannot hang its test.
        const timespec pause{0, 100000};
        for (int wait = 0; wait < 100000 && Pending(settings.signal); ++wait) ::nanosleep(&pause, nullptr);
    }
    errno = saved;
    if (settings.error == 0) return false;
    errno = settings.error;
    return true;
}

// An open that reads only changes nothing: it is not a step of a command's changes.
Group OpenGroup(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 ? kOpen : kNone; }

mode_t ModeOf(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int rename(const char* from, const char* to) {
    if (FaultHere(kRename, "rename", from)) return -1;
    static const auto next = Next<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    if (FaultHere(kRename, "renameat", from, fromFolder)) return -1;
    static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
    return next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (FaultHere(kRename, "renameat2", from, fromFolder)) return -1;
    static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return next(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to) {
    if (FaultHere(kLink, "link", to)) return -1;
    static const auto next = Next<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    if (FaultHere(kLink, "linkat", to, toFolder)) return -1;
    static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return next(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path) {
    if (FaultHere(kUnlink, "unlink", path)) return -1;
    static const auto next = Next<int (*)(const char*)>("unlink");
    return next(path);
}

int unlinkat(int folder, const char* path, int flags) {
    if (FaultHere(kUnlink, "unlinkat", path, folder)) return -1;
    static const auto next = Next<int (*)(int, const char*, int)>("unlinkat");
    return next(folder, path, flags);
}

int remove(const char* path) {
    if (FaultHere(kUnlink, "remove", path)) return -1;
    static const auto next = Next<int (*)(const char*)>("remove");
    return next(path);
}

int rmdir(const char* path) {
    if (FaultHere(kUnlink, "rmdir", path)) return -1;
    static const auto next = Next<int (*)(const char*)>("rmdir");
    return next(path);
}

int mkdir(const char* path, mode_t mode) {
    if (FaultHere(kMkdir, "mkdir", path)) return -1;
    static const auto next = Next<int (*)(const char*, mode_t)>("mkdir");
    return next(path, mode);
}

int mkdirat(int folder, const char* path, mode_t mode) {
    if (FaultHere(kMkdir, "mkdirat", path, folder)) return -1;
    static const auto next = Next<int (*)(int, const char*, mode_t)>("mkdirat");
    return next(folder, path, mode);
}

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (FaultHere(OpenGroup(flags), "open", path)) return -1;
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (FaultHere(OpenGroup(flags), "open64", path)) return -1;
    static const auto next = Next<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (FaultHere(OpenGroup(flags), "openat", path, folder)) return -1;
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (FaultHere(OpenGroup(flags), "openat64", path, folder)) return -1;
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
    return next(folder, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
    if (FaultHere(kOpen, "creat", path)) return -1;
    static const auto next = Next<int (*)(const char*, mode_t)>("creat");
    return next(path, mode);
}

int mkstemp(char* pattern) {
    if (FaultHere(kOpen, "mkstemp", pattern)) return -1;
    static const auto next = Next<int (*)(char*)>("mkstemp");
    return next(pattern);
}

int mkostemp(char* pattern, int flags) {
    if (FaultHere(kOpen, "mkostemp", pattern)) return -1;
    static const auto next = Next<int (*)(char*, int)>("mkostemp");
    return next(pattern, flags);
}

ssize_t write(int descriptor, const void* bytes, size_t count) {
    if (FaultHere(kWrite, "write", nullptr)) return -1;
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return next(descriptor, bytes, count);
}

ssize_t pwrite(int descriptor, const void* bytes, size_t count, off_t offset) {
    if (FaultHere(kWrite, "pwrite", nullptr)) return -1;
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return next(descriptor, bytes, count, offset);
}

int fsync(int descriptor) {
    if (FaultHere(kFsync, "fsync", nullptr)) return -1;
    static const auto next = Next<int (*)(int)>("fsync");
    return next(descriptor);
}

int fdatasync(int descriptor) {
    if (FaultHere(kFsync, "fdatasync", nullptr)) return -1;
    static const auto next = Next<int (*)(int)>("fdatasync");
    return next(descriptor);
}

}  // extern "C"
