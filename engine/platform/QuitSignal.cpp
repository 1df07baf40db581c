#include "platform/QuitSignal.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>
#include <new>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t gQuitRequested = 0;
std::mutex gInstallMutex;
int gInstalls = 0;
struct sigaction gPrevious[std::size(kQuitSignals)];

// The box's process, written by that process itself: a page shared with forked children.
struct VS_BOX_PAGE {
    std::atomic<pid_t> process{0};
};
std::atomic<VS_BOX_PAGE*> gBoxPage{nullptr};
thread_local bool tShowingBox = false;
pid_t gForkingProcess = 0;

void OnQuitSignal(int) {
    const int saved = errno;
    gQuitRequested = 1;
    if (VS_BOX_PAGE* page = gBoxPage.load()) {
        const pid_t box = page->process.load();
        if (box > 0) ::kill(box, SIGKILL);
    }
    errno = saved;
}

void BeforeFork() { gForkingProcess = ::getpid(); }

void InForkedChild() {
    if (!tShowingBox) return;
    // The box ends with the game, also when the game is killed; a quit request to the box itself
    // closes it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != gForkingProcess) ::_exit(0);
    for (int signal : kQuitSignals) ::signal(signal, SIG_DFL);
    if (VS_BOX_PAGE* page = gBoxPage.load()) page->process.store(::getpid());
}

VS_BOX_PAGE* BoxPage() {
    static std::once_flag made;
    std::call_once(made, [] {
        void* memory = ::mmap(nullptr, sizeof(VS_BOX_PAGE), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) gBoxPage.store(new (memory) VS_BOX_PAGE);
        pthread_atfork(&BeforeFork, nullptr, &InForkedChild);
    });
    return gBoxPage.load();
}

}  // namespace

void InstallQuitSignals() {
    std::lock_guard<std::mutex> lock(gInstallMutex);
    if (gInstalls++ > 0) return;
    BoxPage();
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

bool TakeQuitRequest() {
    if (!gQuitRequested) return false;
    gQuitRequested = 0;
    return true;
}

VCBoxProcessScope::VCBoxProcessScope() {
    BoxPage();
    tShowingBox = true;
}

VCBoxProcessScope::~VCBoxProcessScope() {
    tShowingBox = false;
    if (VS_BOX_PAGE* page = gBoxPage.load()) page->process.store(0);
}
