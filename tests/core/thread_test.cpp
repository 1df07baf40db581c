/*
 * Exercises VCThread from outside a worker and from inside its own body. Each test starts a worker
 * with VCThread::Start, observes it through ThreadList and its exit code, then ends it with
 * VCThread::Terminate, which takes the record pointer by reference and clears it. Workers report
 * only through the file-level atomics, so each test resets the ones it uses before starting a
 * thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/Thread.h"
#include "thread_exit_fixture.h"

namespace {

std::atomic<bool> gRelease{false};
std::atomic<int> gLoops{0};

// Spins until gRelease is set, so the test sees kStillActive first, then returns the number that
// argument points at.
uint32_t WaitThenReturn(void* argument) {
    while (!gRelease.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return *static_cast<uint32_t*>(argument);
}

// Counts one loop per 5 ms wait; SleepOrStop returns true once a stop is requested, so the count
// freezes after Terminate.
uint32_t LoopUntilStopped(void*) {
    while (!VCThread::SleepOrStop(5)) ++gLoops;
    return 3;
}

bool Listed(VCThread* thread) { return std::find(ThreadList.begin(), ThreadList.end(), thread) != ThreadList.end(); }

// Polls for about two seconds at most and gives no verdict itself; the exit-code check that
// follows fails if the thread still runs.
void WaitUntilDone(VCThread* thread) {
    for (int i = 0; i < 2000 && thread->IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Thread, ExitCodeIsStillActiveThenTheResult) {
    gRelease = false;
    uint32_t result = 77;
    VCThread* thread = VCThread::Start(&WaitThenReturn, &result);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(Listed(thread));
    EXPECT_EQ(thread->GetExitCode(), VCThread::kStillActive);
    gRelease = true;
    WaitUntilDone(thread);
    EXPECT_EQ(thread->GetExitCode(), 77);
    EXPECT_TRUE(VCThread::Terminate(thread));
    EXPECT_EQ(thread, nullptr);
}

TEST(Thread, TerminateStopsAWorkerAndJoinsIt) {
    gLoops = 0;
    VCThread* thread = VCThread::Start(&LoopUntilStopped, nullptr);
    // Kept because Terminate nulls thread, yet the record's address is still needed to check that
    // it left ThreadList.
    VCThread* record = thread;
    while (gLoops.load() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(VCThread::Terminate(thread));
    // The worker wakes from its wait at once instead of finishing the sleep.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
    EXPECT_FALSE(Listed(record));
    int loopsAfter = gLoops.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gLoops.load(), loopsAfter);       // nothing runs any more
    EXPECT_FALSE(VCThread::Terminate(thread));  // empty slot
}

VCThread* gSelf = nullptr;
std::atomic<bool> gSelfEnded{false};
std::atomic<bool> gSelfSawStop{false};

// Runs as the thread being terminated: it ends its own record, then must see its stop flag through
// CurrentStopRequested; the verdict goes to gSelfSawStop because no one can join this thread.
uint32_t TerminateOwnThread(void*) {
    threadexit::SignalWhenThisThreadEnds(gSelfEnded);
    VCThread* record = gSelf;  // the slot was filled before this ran
    const bool listed = Listed(record);
    const bool terminated = VCThread::Terminate(gSelf);
    gSelfSawStop = listed && terminated && VCThread::CurrentStopRequested();
    return 4;
}

// Under AddressSanitizer: the record is freed while its body still runs and stores its result.
TEST(Thread, AThreadMayTerminateItsOwnRecord) {
    gSelfEnded = false;
    gSelfSawStop = false;
    VCThread* started = VCThread::Start(&TerminateOwnThread, nullptr, &gSelf);
    ASSERT_NE(started, nullptr);
    // The thread-local watch fires only after the body has returned, so passing here means the
    // body ran to its end.
    ASSERT_TRUE(threadexit::WaitUntilEnded(gSelfEnded));
    EXPECT_TRUE(gSelfSawStop.load()) << "listed, terminated, and then told to stop";
    EXPECT_EQ(gSelf, nullptr);
    EXPECT_FALSE(Listed(started));
}

TEST(Thread, StopQueriesOutsideAThreadAreFalse) {
    EXPECT_FALSE(VCThread::CurrentStopRequested());
    EXPECT_FALSE(VCThread::SleepOrStop(1));
}

}  // namespace
