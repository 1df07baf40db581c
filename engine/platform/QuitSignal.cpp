#include "platform/QuitSignal.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler on whatever thread a signal lands on, read by the pump; the second
// one is never cleared.
std::atomic<bool> gQuitRequested{false};
std::atomic<bool> gQuitAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the quit handler's data must be lock-free");

std::mutex gInstallMutex;
int gInstalls = 0;
struct sigaction gPrevious[std::size(kQuitSignals)];

// One record per box on screen: our end of a socket pair whose other end the box's process holds,
// set up so that data arriving on it kills that process. The kernel names the receiver by the
// process itself, not by its number, so a box already reaped is never confused with a process
// that took its pid; the handler signals nobody by pid.
struct VS_BOX_RECORD {
    std::atomic<int> quitEnd{-1};  // -1: free or being released
    std::atomic<int> readers{0};   // handlers holding quitEnd right now
    std::atomic<bool> taken{false};
};
constexpr size_t kBoxRecords = 16;
VS_BOX_RECORD gBoxes[kBoxRecords];

// The box this thread shows: its record and the end that goes to the box's process (-1 once the
// process has it).
thread_local VS_BOX_RECORD* tBox = nullptr;
thread_local int tBoxEnd = -1;
thread_local pid_t tForkingProcess = 0;

void OnQuitSignal(int) {
    const int saved = errno;
    gQuitAsked.store(true);
    gQuitRequested.store(true);
    for (VS_BOX_RECORD& box : gBoxes) {
        box.readers.fetch_add(1);
        const int end = box.quitEnd.load();
        if (end >= 0) {
            const char quit = 'q';
            [[maybe_unused]] ssize_t sent = ::send(end, &quit, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        }
        box.readers.fetch_sub(1);
    }
    errno = saved;
}

void BeforeFork() { tForkingProcess = ::getpid(); }

void InForkingParent() {
    // The box's process holds its end now; ours would keep the socket alive after it.
    if (tBox && tBoxEnd >= 0) {
        ::close(tBoxEnd);
        tBoxEnd = -1;
    }
}

void InForkedChild() {
    if (!tBox) return;
    // The box ends with the game, also when the game is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != tForkingProcess) ::_exit(0);
    for (int signal : kQuitSignals) ::signal(signal, SIG_DFL);
    const int end = tBoxEnd;
    if (end < 0) return;
    // A quit request kills this process, also after it runs another program to show the box.
    ::fcntl(end, F_SETFD, 0);
    ::fcntl(end, F_SETOWN, ::getpid());
    ::fcntl(end, F_SETSIG, SIGKILL);
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_ASYNC);
    int pending = 0;
    if (::ioctl(end, FIONREAD, &pending) == 0 && pending > 0) ::raise(SIGKILL);
}

void RegisterForkHandlers() {
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(&BeforeFork, &InForkingParent, &InForkedChild); });
}

}  // namespace

void InstallQuitSignals() {
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (gInstalls++ > 0) return;
    RegisterForkHandlers();
    struct sigaction action {};
    action.sa_handler = &OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) ::sigaction(kQuitSignals[i], &action, &gPrevious[i]);
}

void RestoreQuitSignals() {
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (gInstalls == 0 || --gInstalls > 0) return;
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) ::sigaction(kQuitSignals[i], &gPrevious[i], nullptr);
}

bool TakeQuitRequest() { return gQuitRequested.exchange(false); }

bool QuitRequested() { return gQuitAsked.load(); }

VCBoxProcessScope::VCBoxProcessScope() {
    RegisterForkHandlers();
    if (tBox) return;  // a box shown from inside a box call belongs to the outer one
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    for (VS_BOX_RECORD& box : gBoxes) {
        bool expected = false;
        if (!box.taken.compare_exchange_strong(expected, true)) continue;
        tBox = &box;
        tBoxEnd = ends[1];
        m_owner = true;
        box.quitEnd.store(ends[0]);
        return;
    }
    // More boxes at once than records: this one waits for a person.
    ::close(ends[0]);
    ::close(ends[1]);
}

VCBoxProcessScope::~VCBoxProcessScope() {
    if (!m_owner) return;
    // The box call has returned, its process reaped. No handler may still hold our end when it is
    // closed, or one could write to whatever reuses the descriptor.
    const int end = tBox->quitEnd.exchange(-1);
    while (tBox->readers.load() != 0) ::sched_yield();
    ::close(end);
    if (tBoxEnd >= 0) ::close(tBoxEnd);
    tBoxEnd = -1;
    tBox->taken.store(false);
    tBox = nullptr;
}
