// Preloaded into the game by its tests: a file system without locks. flock and fcntl's record
// locks fail with ENOLCK (they work with NOLOCK_KEEP_LOCKS set); NOLOCK_SLOW_MS and
// NOLOCK_SLOW_CALLS ("link,unlink,open") slow those calls on the guard's files (names ending in
// NOLOCK_SLOW_NAMES, ".host.lock" when unset; several are split by ','), to widen the gaps
// between its steps.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

// True when path ends in one of the ','-separated names.
static int EndsInOneOf(const char* path, const char* names) {
    // A null path counts as length 0, so it matches no name.
    const size_t pathLength = path ? strlen(path) : 0;
    // Walks the names one segment at a time; end is the next comma, or null on the last segment.
    for (const char* name = names; *name;) {
        const char* end = strchr(name, ',');
        const size_t length = end ? (size_t)(end - name) : strlen(name);
        // An empty segment, as from ",," or a trailing comma, matches nothing; for example, path
        // "x/.host.lock" with names "a,.host.lock" matches on the second segment.
        if (length > 0 && pathLength >= length && strncmp(path + pathLength - length, name, length) == 0) return 1;
        if (!end) break;
        name = end + 1;
    }
    return 0;
}

static void Slow(const char* call, const char* path) {
    const char* calls = getenv("NOLOCK_SLOW_CALLS");
    const char* ms = getenv("NOLOCK_SLOW_MS");
    const char* names = getenv("NOLOCK_SLOW_NAMES");
    // Nothing is slowed unless NOLOCK_SLOW_CALLS and NOLOCK_SLOW_MS are both set and the path ends
    // in one of the names.
    if (!calls || !ms || !EndsInOneOf(path, names ? names : ".host.lock")) return;
    const size_t length = strlen(call);
    // strstr finds each place the call name occurs, and a place counts only when commas or the
    // ends of the string bound it, so "link" does not match inside "unlink".
    for (const char* p = calls; (p = strstr(p, call)) != NULL; p += length) {
        const int starts = p == calls || p[-1] == ',';
        const int ends = p[length] == '\0' || p[length] == ',';
        if (starts && ends) {
            const long wait = atol(ms);
            // Milliseconds are split into seconds and nanoseconds: 1500 becomes 1 s and 500000000
            // ns.
            struct timespec pause = {wait / 1000, (wait % 1000) * 1000000L};
            nanosleep(&pause, NULL);
            return;
        }
    }
}

// The variable is read at every call, so a test can set or clear it while the process runs.
static int KeepLocks(void) { return getenv("NOLOCK_KEEP_LOCKS") != NULL; }

int flock(int fd, int operation) {
    // The real flock is looked up once, on first use, and only when locks are kept.
    static int (*next)(int, int);
    if (KeepLocks()) {
        if (!next) next = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
        return next(fd, operation);
    }
    // Unlocking always succeeds, so code that releases a lock it never got sees no error.
    if (operation & LOCK_UN) return 0;
    errno = ENOLCK;
    return -1;
}

// Covers the set, set-and-wait and query commands for both the per-process record locks and the
// open-file-description locks.
static int IsLock(int cmd) {
    return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW ||
           cmd == F_OFD_GETLK;
}

// Any command other than a lock goes to the real function, with its one optional argument read as
// a pointer and passed on.
#define FORWARD_FCNTL(name)                                                \
    int name(int fd, int cmd, ...) {                                       \
        static int (*next)(int, int, ...);                                 \
        va_list list;                                                      \
        va_start(list, cmd);                                               \
        void* argument = va_arg(list, void*);                              \
        va_end(list);                                                      \
        if (IsLock(cmd) && !KeepLocks()) {                                 \
            errno = ENOLCK;                                                \
            return -1;                                                     \
        }                                                                  \
        if (!next) next = (int (*)(int, int, ...))dlsym(RTLD_NEXT, #name); \
        return next(fd, cmd, argument);                                    \
    }
// Both fcntl and fcntl64 are defined, so callers built against either name are covered.
FORWARD_FCNTL(fcntl)
FORWARD_FCNTL(fcntl64)

int link(const char* from, const char* to) {
    static int (*next)(const char*, const char*);
    if (!next) next = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    // link is slowed by its destination, the name being created, and not by its source.
    Slow("link", to);
    return next(from, to);
}

int unlink(const char* path) {
    static int (*next)(const char*);
    if (!next) next = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    // The delay comes before the real call, so the removal itself happens late.
    Slow("unlink", path);
    return next(path);
}

// The mode is read only when O_CREAT or O_TMPFILE asks for one and is 0 otherwise; an open on a
// matching path is slowed before the real open.
#define FORWARD_OPEN(name)                                                     \
    int name(const char* path, int flags, ...) {                              \
        static int (*next)(const char*, int, ...);                            \
        mode_t mode = 0;                                                      \
        if (flags & (O_CREAT | O_TMPFILE)) {                                  \
            va_list list;                                                     \
            va_start(list, flags);                                            \
            mode = va_arg(list, mode_t);                                      \
            va_end(list);                                                     \
        }                                                                     \
        if (!next) next = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, #name); \
        Slow("open", path);                                                   \
        return next(path, flags, mode);                                       \
    }
// open and open64 both get the same wrapper.
FORWARD_OPEN(open)
FORWARD_OPEN(open64)
