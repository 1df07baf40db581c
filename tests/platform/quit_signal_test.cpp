// Quit signals become a close request for the pump, and a message box on screen (shown from a
// forked process that waits for a click, as the window system shows it) neither holds a quit up
// nor outlives the game.
#include "platform/QuitSignal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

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

TEST(QuitSignal, AQuitWhileABoxShowsEndsTheBoxAndAsksForOneClose) {
    InstallQuitSignals();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        std::atomic<pid_t> box{0};
        std::atomic<bool> returned{false}, forced{false};
        std::thread session([&] {
            while (box == 0) std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(50ms);
            ::kill(::getpid(), signal);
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

TEST(QuitSignal, ABoxDiesWithTheGameEvenWhenTheGameIsKilled) {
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
TEST(QuitSignal, OnlyTheBoxThreadsForksAreTied) {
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
