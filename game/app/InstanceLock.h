#pragma once
// The single-instance guard: an exclusive lock on a lock file inside the user folder it protects,
// so two copies never share one set of profiles, whatever their environment. The lock goes with
// the process: programs it starts and processes it forks never hold it.
// On a file system that cannot lock (a network home without a lock service) the guard is a file
// created exclusively that names the host and the process; it is stale once that process is gone
// from this host. One from another host is never taken as stale.

#include <string>

// The game's lock: <user folder>/TarnwelSolitaire.lock.
inline constexpr const char* kInstanceLockName = "TarnwelSolitaire";

class gcInstanceLock {
public:
    enum Result { ACQUIRED, HELD_ELSEWHERE, UNAVAILABLE };
    // The locking call (flock's contract); replaced to simulate a file system without locks.
    using LockCall = int (*)(int fd, int operation);

    explicit gcInstanceLock(LockCall lock = nullptr);
    ~gcInstanceLock() { Release(); }
    gcInstanceLock(const gcInstanceLock&) = delete;
    gcInstanceLock& operator=(const gcInstanceLock&) = delete;

    // Opens (creating it when missing, never through a symbolic link) and locks the file
    // <folder><name>.lock without waiting.
    Result Acquire(const std::string& folder, const std::string& name);
    // Removes the lock file while still holding it, then unlocks.
    void Release();
    bool IsHeld() const { return m_fd >= 0 || m_ownerFile; }
    // Why the last Acquire gave UNAVAILABLE, or who holds the lock after HELD_ELSEWHERE when the
    // file names another host; empty otherwise.
    const std::string& GetReason() const { return m_reason; }
    // The file that guards the folder while held; empty when not held.
    const std::string& GetPath() const { return m_path; }
    // Removes the file of a held lock without touching anything else; safe while another thread
    // uses the lock, for a process that ends at once.
    void RemoveFileAtExit() const;

    // folder (ending in '/') followed by <name>.lock.
    static std::string PathFor(const std::string& folder, const std::string& name);

private:
    Result AcquireByOwnerFile(const std::string& path);
    Result Unavailable(std::string reason);
    // In a forked child: the descriptor is closed, the file left to the parent.
    void ForgetInChild();
    friend void ForgetInstanceLocksInChild();

    LockCall m_lock;
    int m_fd = -1;
    bool m_ownerFile = false;  // held through the exclusively created file
    std::string m_path;
    std::string m_reason;
    int m_owner = 0;  // the process that took the lock
};
