/*
 * Exercises the VC_LOADER job runner with small job functions that coordinate with the test
 * through global atomics. The job sets gJobStarted, then either waits for gGo or polls
 * IsStopRequested, so each test can observe the loader while its thread is still running. The
 * tests check the exit-code sequence: 0 before Start, 259 while running, then the job's return
 * value. They also check that destroying a running loader stops and joins it, that a job may
 * delete its own loader, and that calling Start twice still yields the single job's result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/Loader.h"
#include "thread_exit_fixture.h"

namespace {

// The test sets this after checking the running state; GatedJob spins until then, so the job
// cannot finish before that check.
std::atomic<bool> gGo{false};
std::atomic<bool> gJobStarted{false};
std::atomic<bool> gSawStop{false};
// Set before Start; GatedJob returns it as the job's result.
int32_t gResult = 0;

int32_t GatedJob(VNT::VC_LOADER* job) {
    gJobStarted = true;
    while (!gGo.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    job->SetProgress(100);
    return gResult;
}

int32_t JobUntilStopped(VNT::VC_LOADER* job) {
    gJobStarted = true;
    job->SetProgress(10);
    while (!job->IsStopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gSawStop = true;
    return -1;
}

class TestLoader : public VNT::VC_LOADER {
public:
    using VC_LOADER::VC_LOADER;
    void Draw() override {}
    void Update() override {}
};

std::atomic<bool> gJobThreadEnded{false};

// The loading job's last act may be to delete its own loader; its thread then runs on alone.
int32_t DeleteOwnLoader(VNT::VC_LOADER* job) {
    threadexit::SignalWhenThisThreadEnds(gJobThreadEnded);
    while (job->GetExitCode() != 259) std::this_thread::yield();  // the loader knows its thread
    job->SetProgress(100);
    delete job;
    return 1;
}

// Polls up to 2000 times at 1 ms, about two seconds, then returns whatever exit code is current,
// so a hung job fails the comparison instead of hanging the test.
int32_t WaitForExit(TestLoader& loader) {
    for (int i = 0; i < 2000 && loader.GetExitCode() == 259; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return loader.GetExitCode();
}

class LoaderExitCode : public ::testing::TestWithParam<int32_t> {};

TEST_P(LoaderExitCode, NoneThenStillActiveThenTheJobsResult) {
    gGo = false;
    gResult = GetParam();
    TestLoader loader(&GatedJob);
    EXPECT_EQ(loader.GetExitCode(), 0);
    EXPECT_FALSE(loader.IsFinished());
    loader.Start();
    // Checked while gGo is still false, so GatedJob cannot have returned yet.
    EXPECT_EQ(loader.GetExitCode(), 259);
    gGo = true;
    EXPECT_EQ(WaitForExit(loader), GetParam());
    EXPECT_TRUE(loader.IsFinished());
    EXPECT_EQ(loader.GetProgress(), 100);
}

INSTANTIATE_TEST_SUITE_P(Results, LoaderExitCode, ::testing::Values(1, -112, 0));

TEST(Loader, DeletingARunningJobStopsAndJoinsIt) {
    gJobStarted = false;
    gSawStop = false;
    {
        TestLoader loader(&JobUntilStopped);
        loader.Start();
        while (!gJobStarted.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(loader.GetExitCode(), 259);
        EXPECT_FALSE(loader.IsFinished());
    }
    // The destructor returned only after the job saw the stop and ended.
    EXPECT_TRUE(gSawStop.load());
}

// Under AddressSanitizer: the thread body must not write its exit code into the freed record.
TEST(Loader, AJobMayDeleteItsOwnLoader) {
    gJobThreadEnded = false;
    (new TestLoader(&DeleteOwnLoader))->Start();
    EXPECT_TRUE(threadexit::WaitUntilEnded(gJobThreadEnded));
}

TEST(Loader, StartTwiceRunsTheJobOnce) {
    // gGo is already true, so the job may finish before the second Start runs; the expected result
    // is the same either way.
    gGo = true;
    gResult = 5;
    TestLoader loader(&GatedJob);
    loader.Start();
    loader.Start();
    EXPECT_EQ(WaitForExit(loader), 5);
}

}  // namespace
