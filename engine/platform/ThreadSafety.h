#pragma once
// Clang's thread-safety attributes (checked with -Wthread-safety in the clang builds, empty
// elsewhere), and a mutex and lock the analysis understands.
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define VN_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define VN_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(x) VN_THREAD_ATTRIBUTE(capability(x))
#define SCOPED_CAPABILITY VN_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(x) VN_THREAD_ATTRIBUTE(guarded_by(x))
#define PT_GUARDED_BY(x) VN_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define REQUIRES(...) VN_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) VN_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) VN_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) VN_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS VN_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace VNT {

class CAPABILITY("mutex") VCMutex {
public:
    void lock() ACQUIRE() { mutex_.lock(); }
    void unlock() RELEASE() { mutex_.unlock(); }

private:
    friend class VCLock;
    std::mutex mutex_;
};

// Holds a VCMutex for its scope; Wait releases it while it sleeps, as a condition variable does.
class SCOPED_CAPABILITY VCLock {
public:
    explicit VCLock(VCMutex& m) ACQUIRE(m) : lock_(m.mutex_) {}
    ~VCLock() RELEASE() {}
    VCLock(const VCLock&) = delete;
    VCLock& operator=(const VCLock&) = delete;

    void Wait(std::condition_variable& cv) { cv.wait(lock_); }

private:
    std::unique_lock<std::mutex> lock_;
};

}  // namespace VNT
