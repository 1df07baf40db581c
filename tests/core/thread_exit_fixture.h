#pragma once
// Waiting for a thread nobody can join: the thread arms a thread-local watch whose destructor
// runs once its body has returned (and stored its exit code).
#include <atomic>
#include <chrono>
#include <thread>

namespace threadexit {

struct Watch {
    std::atomic<bool>* ended = nullptr;
    ~Watch() {
        if (ended) ended->store(true);
    }
};

// Called on the thread to watch.
inline void SignalWhenThisThreadEnds(std::atomic<bool>& ended) {
    thread_local Watch watch;
    watch.ended = &ended;
}

inline bool WaitUntilEnded(const std::atomic<bool>& ended) {
    for (int i = 0; i < 5000 && !ended.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ended.load();
}

}  // namespace threadexit
