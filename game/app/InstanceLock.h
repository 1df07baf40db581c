#pragma once
// The single-instance guard: an exclusive lock on a lock file inside the user folder it protects,
// so two copies never share one set of profiles, whatever their environment. The lock goes with
// the process (and is never handed to programs it starts).

#include <string>

// The game's lock: <user folder>/TarnwelSolitaire.lock.
inline constexpr const char* kInstanceLockName = "TarnwelSolitaire";

class gcInstanceLock {
public:
    enum Result { ACQUIRED, HELD_ELSEWHERE, UNAVAILABLE };

    gcInstanceLock() = default;
    ~gcInstanceLock() { Release(); }
    gcInstanceLock(const gcInstanceLock&) = delete;
    gcInstanceLock& operator=(const gcInstanceLock&) = delete;

    // Opens (creating it when missing, never through a symbolic link) and locks the file
    // <folder><name>.lock without waiting.
    Result Acquire(const std::string& folder, const std::string& name);
    // Removes the lock file while still holding it, then unlocks.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // folder (ending in '/') followed by <name>.lock.
    static std::string PathFor(const std::string& folder, const std::string& name);

private:
    int m_fd = -1;
    std::string m_path;
    int m_owner = 0;  // the process that took the lock
};
