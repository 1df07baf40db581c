#pragma once
// Threads with a cooperative stop: a thread is asked to stop and joined, never killed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class VCThread {
public:
    using Function = uint32_t (*)(void* argument);

    // Exit code while the function still runs.
    static constexpr int64_t kStillActive = 259;
    // Exit code recorded for a thread that was stopped before its function returned.
    static constexpr int64_t kStopped = -113;

    // Starts function(argument) on a new thread; the record joins ThreadList. Null when the
    // thread cannot be started. A slot given receives the record before the function runs, so
    // the function may terminate its own thread through it (the record returned is then freed).
    static VCThread* Start(Function function, void* argument, VCThread** slot = nullptr);
    // Asks the thread to stop, waits for it (unless called from that thread itself, which then
    // runs on detached), removes its record from ThreadList and frees it. The slot is emptied.
    // True when there was a thread.
    static bool Terminate(VCThread*& thread);

    // 259 while running, then the function's result (as an unsigned 32-bit value).
    int64_t GetExitCode() const { return m_state->exitCode.load(); }
    bool IsRunning() const { return m_state->exitCode.load() == kStillActive; }
    void RequestStop() { m_state->RequestStop(); }
    bool StopRequested() const { return m_state->stop.load(); }
    // Waits up to ms or until a stop is asked for; true when the stop was asked for.
    bool WaitForStop(uint32_t ms) { return m_state->WaitForStop(ms); }
    uint64_t GetId() const { return m_id; }

    // On the calling thread: whether its VCThread was asked to stop (false on other threads).
    static bool CurrentStopRequested();
    // On the calling thread: sleeps up to ms, waking early on a stop; true when stopped.
    static bool SleepOrStop(uint32_t ms);

    ~VCThread();

private:
    // What the thread body touches. The body holds it as well, so a record freed from its own
    // thread (which then detaches) leaves the body a live place for its exit code.
    struct State {
        std::atomic<bool> stop{false};
        std::atomic<int64_t> exitCode{kStillActive};
        std::mutex waitMutex;
        std::condition_variable wake;
        bool launched = false;  // under waitMutex: the record is complete, the function may run

        void Launch();
        void WaitUntilLaunched();
        void RequestStop();
        bool WaitForStop(uint32_t ms);
    };

    VCThread() = default;
    void Join();

    // The state of the VCThread running on the calling thread, if any.
    static thread_local State* s_current;

    uint64_t m_id = 0;
    std::thread m_thread;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Every started thread's record, in start order. Changed under ThreadListMutex: a thread may end
// its own record.
extern std::vector<VCThread*> ThreadList;
extern std::mutex ThreadListMutex;
