#pragma once
// The single-instance guard: an exclusive lock on a per-user lock file named after the game.
// The lock goes with the process (and is never handed to programs it starts).

#include <string>

class gcInstanceLock {
public:
    enum Result { ACQUIRED, HELD_ELSEWHERE, UNAVAILABLE };

    gcInstanceLock() = default;
    ~gcInstanceLock() { Release(); }
    gcInstanceLock(const gcInstanceLock&) = delete;
    gcInstanceLock& operator=(const gcInstanceLock&) = delete;

    // Opens (creating it when missing, never through a symbolic link) and locks the file without
    // waiting.
    Result Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    // $XDG_RUNTIME_DIR/<name>.lock, else <temp folder>/<name>-<uid>.lock.
    static std::string PathFor(const std::string& name);

private:
    int m_fd = -1;
};
