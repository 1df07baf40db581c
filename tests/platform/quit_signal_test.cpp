// Quit signals become a close request for the pump, and a message box on screen (shown from a
// forked process that waits for a click, as the window system shows it) neither holds a quit up
// nor outlives the game.
#include "platform/QuitSignal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// The window system's box: a forked process shows it and the caller waits for that process,
// waiting on when a signal interrupts the wait. Returns the box process's wait status.
int ShowForkedBox(std::atomic<pid_t>& box) {
    const pid_t process = ::fork();
    if (process == 0)
        for (;;) ::pause();
    box = process;
    int status = 0;
    while (::waitpid(process, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

// Running and not a zombie.
bool Alive(pid_t pid) {
    if (::kill(pid, 0) != 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// A box shows on this thread while a quit request lands on the box's thread or on another one:
// the box ends at once, and the pump is asked for one close.
void ExpectAQuitEndsTheBox(bool onTheBoxsThread) {
    InstallQuitSignals();
    const pthread_t boxThread = ::pthread_self();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::atomic<pid_t> box{0};
        std::atomic<bool> returned{false}, forced{false};
        std::thread session([&] {
            while (box == 0) std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(50ms);
            ::pthread_kill(onTheBoxsThread ? boxThread : ::pthread_self(), signal);
            for (int i = 0; i < 500 && !returned; ++i) std::this_thread::sleep_for(10ms);
            // Still up: the quit was held up by the box, which a person would have to close.
            if (!returned) {
                forced = true;
                ::kill(box, SIGKILL);
            }
        });
        int status = 0;
        {
            VCBoxProcessScope scope;
            status = ShowForkedBox(box);
        }
        returned = true;
        session.join();
        EXPECT_FALSE(forced) << strsignal(signal);
        EXPECT_TRUE(TakeQuitRequest()) << strsignal(signal);
        EXPECT_FALSE(TakeQuitRequest()) << strsignal(signal);
        EXPECT_TRUE(WIFSIGNALED(status)) << strsignal(signal);
    }
    RestoreQuitSignals();
}

TEST(QuitSignalThreads, AQuitLandingOnAnotherThreadEndsTheBoxAndAsksForOneClose) { ExpectAQuitEndsTheBox(false); }

// Out of the ThreadSanitizer pass: there a signal that lands on a thread waiting for a process is
// held until the wait ends.
TEST(QuitSignal, AQuitLandingWhereTheBoxIsAwaitedEndsTheBoxAndAsksForOneClose) { ExpectAQuitEndsTheBox(true); }

// The request is raised on whatever thread the signal lands on and taken by the pump on another;
// that it came stays known.
TEST(QuitSignalThreads, ARequestRaisedOnAnotherThreadReachesThePump) {
    InstallQuitSignals();
    for (int round = 0; round < 20; ++round) {
        std::thread elsewhere([] { ::pthread_kill(::pthread_self(), SIGTERM); });
        bool taken = false;
        for (int i = 0; i < 2000 && !(taken = TakeQuitRequest()); ++i) std::this_thread::sleep_for(1ms);
        elsewhere.join();
        EXPECT_TRUE(taken) << "round " << round;
        // Taken, the request still tells everyone that the game is ending.
        EXPECT_TRUE(QuitRequested()) << "round " << round;
    }
    RestoreQuitSignals();
}

// Two boxes on screen at once (two threads each waiting for one): one quit ends both.
TEST(QuitSignalThreads, AQuitEndsEveryBoxOnScreen) {
    InstallQuitSignals();
    std::atomic<pid_t> boxes[2] = {{0}, {0}};
    std::atomic<int> returned{0};
    int statuses[2] = {0, 0};
    std::vector<std::thread> shown;
    for (int i = 0; i < 2; ++i)
        shown.emplace_back([&, i] {
            VCBoxProcessScope scope;
            statuses[i] = ShowForkedBox(boxes[i]);
            ++returned;
        });
    while (boxes[0] == 0 || boxes[1] == 0) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);
    ::kill(::getpid(), SIGTERM);
    for (int i = 0; i < 500 && returned < 2; ++i) std::this_thread::sleep_for(10ms);
    const bool allEnded = returned == 2;
    for (auto& box : boxes) ::kill(box, SIGKILL);  // what a person would have to close
    for (auto& thread : shown) thread.join();
    EXPECT_TRUE(allEnded);
    for (int status : statuses) EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(TakeQuitRequest());
    RestoreQuitSignals();
}

bool WriteFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Exit statuses of the pid-reuse trial.
enum { kKept = 0, kStrangerKilled = 1, kNoNamespace = 2, kSetupFailed = 3 };

// In a pid namespace of its own, where the next pid can be chosen: a box is shown and reaped (the
// box call has not returned yet), another program gets the box's old pid, and a quit comes. The
// quit must not reach that program.
int ReusedPidTrial() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0) return kNoNamespace;
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return kNoNamespace;
    const pid_t init = ::fork();
    if (init < 0) return kSetupFailed;
    if (init > 0) {
        int status = 0;
        while (::waitpid(init, &status, 0) < 0 && errno == EINTR) {}
        return WIFEXITED(status) ? WEXITSTATUS(status) : kSetupFailed;
    }
    // pid 1 of the new namespace.
    InstallQuitSignals();
    pid_t stranger = 0;
    {
        VCBoxProcessScope scope;
        int shown[2];
        if (::pipe(shown) != 0) ::_exit(kSetupFailed);
        const pid_t box = ::fork();
        if (box == 0) {
            if (::write(shown[1], "x", 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        char byte = 0;
        if (::read(shown[0], &byte, 1) != 1) ::_exit(kSetupFailed);
        ::kill(box, SIGKILL);
        if (::waitpid(box, nullptr, 0) != box) ::_exit(kSetupFailed);
        if (!WriteFile("/proc/sys/kernel/ns_last_pid", std::to_string(box - 1))) ::_exit(kNoNamespace);
        char sleepPath[] = "/bin/sleep";
        char seconds[] = "30";
        char* argv[] = {sleepPath, seconds, nullptr};
        if (::posix_spawn(&stranger, sleepPath, nullptr, nullptr, argv, environ) != 0 || stranger != box)
            ::_exit(kSetupFailed);
        ::raise(SIGTERM);
    }
    bool killed = false;
    for (int i = 0; i < 50 && !(killed = ::waitpid(stranger, nullptr, WNOHANG) == stranger); ++i)
        std::this_thread::sleep_for(10ms);
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
    ::_exit(killed ? kStrangerKilled : kKept);
}

// Out of the ThreadSanitizer pass: its runtime keeps a thread of its own in every process, and a
// process with threads cannot enter a new user namespace.
TEST(QuitSignal, AQuitNeverReachesAProcessThatTookAReapedBoxsPid) {
    const pid_t trial = ::fork();
    ASSERT_GE(trial, 0);
    if (trial == 0) ::_exit(ReusedPidTrial());
    int status = 0;
    ASSERT_EQ(::waitpid(trial, &status, 0), trial);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no user and pid namespaces here";
    EXPECT_EQ(WEXITSTATUS(status), kKept);
}

TEST(QuitSignalThreads, ABoxDiesWithTheGameEvenWhenTheGameIsKilled) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t game = ::fork();
    if (game == 0) {
        VCBoxProcessScope scope;
        if (::fork() == 0) {
            // The box, shown: it says so itself.
            const pid_t box = ::getpid();
            if (::write(pipe[1], &box, sizeof box) != sizeof box) ::_exit(1);
            for (;;) ::pause();
        }
        for (;;) ::pause();
    }
    ::close(pipe[1]);
    pid_t box = 0;
    ASSERT_EQ(::read(pipe[0], &box, sizeof box), static_cast<ssize_t>(sizeof box));
    ::close(pipe[0]);
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    bool gone = false;
    for (int i = 0; i < 500 && !(gone = !Alive(box)); ++i) std::this_thread::sleep_for(10ms);
    if (!gone) ::kill(box, SIGKILL);
    EXPECT_TRUE(gone);
}

// Other processes the game forks are not the box's: they live on.
TEST(QuitSignalThreads, OnlyTheBoxThreadsForksAreTied) {
    std::atomic<pid_t> other{0};
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    InstallQuitSignals();
    VCBoxProcessScope scope;
    std::thread elsewhere([&] {
        const pid_t process = ::fork();
        if (process == 0) {
            if (::write(ready[1], "x", 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        other = process;
    });
    elsewhere.join();
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ::kill(::getpid(), SIGTERM);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(Alive(other));
    EXPECT_TRUE(TakeQuitRequest());
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    RestoreQuitSignals();
}

}  // namespace
