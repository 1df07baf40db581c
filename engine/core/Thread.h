#pragma once
// Threads with a cooperative stop: a thread is asked to stop and joined, never killed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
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
    // thread cannot be started.
    static VCThread* Start(Function function, void* argument);
    // Asks the thread to stop, waits for it, removes its record from ThreadList and frees it.
    // The slot is emptied. True when there was a thread.
    static bool Terminate(VCThread*& thread);

    // 259 while running, then the function's result (as an unsigned 32-bit value).
    int64_t GetExitCode() const { return m_exitCode.load(); }
    bool IsRunning() const { return m_exitCode.load() == kStillActive; }
    void RequestStop();
    bool StopRequested() const { return m_stop.load(); }
    // Waits up to ms or until a stop is asked for; true when the stop was asked for.
    bool WaitForStop(uint32_t ms);
    uint64_t GetId() const { return m_id; }

    // On the calling thread: whether its VCThread was asked to stop (false on other threads).
    static bool CurrentStopRequested();
    // On the calling thread: sleeps up to ms, waking early on a stop; true when stopped.
    static bool SleepOrStop(uint32_t ms);

    ~VCThread();

private:
    VCThread() = default;
    void Join();

    Function m_function = nullptr;
    void* m_argument = nullptr;
    uint64_t m_id = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_exitCode{kStillActive};
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
};

// Every started thread's record, in start order. Changed on the main thread only.
extern std::vector<VCThread*> ThreadList;
