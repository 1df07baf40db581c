// Preloaded into the game by its tests: the window system's message box. As SDL's own, the box is
// a forked process, and it waits for a person: until a test ends it, with SIGUSR1 for an answer
// (OK), or a quit ends it. Each box writes its lines to the file BOX_LOG: "open N BOXPID" once its
// process runs, then "closed N GAMEPID answered" or "closed N GAMEPID ended". With BOX_HOLD set, the call that
// showed an answered box returns only once the file BOX_LOG.go exists.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static atomic_int gBoxes;

static size_t PutText(char* out, size_t at, const char* text) {
    while (*text && at < 80) out[at++] = *text++;
    return at;
}

static size_t PutNumber(char* out, size_t at, long number) {
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = (char)('0' + number % 10);
        number /= 10;
    } while (number > 0);
    out[at++] = ' ';
    while (count > 0) out[at++] = digits[--count];
    return at;
}

// Appends "<what> <n>[ <pid>]<tail>" as one line; async-signal-safe, the box's process writes too.
static void Say(const char* what, int n, long pid, const char* tail) {
    const char* path = getenv("BOX_LOG");
    if (!path) return;
    char line[128];
    size_t length = PutText(line, 0, what);
    length = PutNumber(line, length, n);
    if (pid > 0) length = PutNumber(line, length, pid);
    length = PutText(line, length, tail);
    line[length++] = '\n';
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (write(fd, line, length) < 0) {}
    close(fd);
}

static void WaitForGo(void) {
    const char* path = getenv("BOX_LOG");
    if (!path || !getenv("BOX_HOLD")) return;
    char go[4096];
    snprintf(go, sizeof go, "%s.go", path);
    const struct timespec pause = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 6000 && access(go, F_OK) != 0; ++i) nanosleep(&pause, NULL);
}

typedef struct SDL_Window SDL_Window;

int SDL_ShowSimpleMessageBox(uint32_t flags, const char* title, const char* message, SDL_Window* window) {
    (void)flags, (void)title, (void)message, (void)window;
    const int n = atomic_fetch_add(&gBoxes, 1) + 1;
    const pid_t box = fork();
    if (box < 0) return -1;
    if (box == 0) {
        signal(SIGUSR1, SIG_DFL);
        Say("open", n, (long)getpid(), "");
        for (;;) pause();
    }
    int status = 0;
    while (waitpid(box, &status, 0) < 0 && errno == EINTR) {}
    const int answered = WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1;
    Say("closed", n, (long)getpid(), answered ? " answered" : " ended");
    if (answered) WaitForGo();
    return 0;
}
