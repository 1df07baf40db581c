#pragma once
// The single-instance guard: an exclusive lock on a lock file inside the user folder it protects,
// so two copies never share one set of profiles, whatever their environment. The lock goes with
// the process: programs it starts and processes it forks never hold it.
// On a file system that cannot lock (a network home without a lock service) the guard is a file
// created exclusively that names its owner: host, boot, process and the process's start time. It
// is stale once that process is gone from this host (a reused process number is not the owner);
// one from another host is never taken as stale. A stale file is taken over by one start only.
// Each way sees the other: the locked file names its owner too.

#include <functional>
#include <string>
#include <string_view>

// The game's lock: <user folder>/TarnwelSolitaire.lock.
inline constexpr const char* kInstanceLockName = "TarnwelSolitaire";

// Who holds a lock file: what tells a running process from any other, on its host.
struct VS_LOCK_OWNER {
    std::string host;
    long pid = 0;
    std::string boot;              // the boot's id; empty in files that name host and process only
    unsigned long long start = 0;  // the process's start, in clock ticks after boot; 0 when unknown

    // The process on this host, as far as the system tells.
    static VS_LOCK_OWNER OfProcess(long pid);
    // "host\npid\n", then "boot\nstart\n" when both are known.
    std::string Text() const;
    // Reads Text's form (and the older one without boot and start); false for anything else.
    bool Parse(const std::string& text);
};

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
    // Removes the lock file while still holding it, then unlocks; a file no longer this lock's
    // own is left alone.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // Why the last Acquire gave UNAVAILABLE; empty otherwise.
    const std::string& GetReason() const { return m_reason; }
    // The file at fault after UNAVAILABLE, the file naming the holder after HELD_ELSEWHERE, the
    // file that guards the folder while held.
    const std::string& GetPath() const { return m_path; }
    // After HELD_ELSEWHERE: the holder GetPath names (no host when the file names none).
    const VS_LOCK_OWNER& GetHolder() const { return m_holder; }
    // After HELD_ELSEWHERE, for the player: who holds the folder, where, and what to do once that
    // copy is gone; in Russian for language "ru", else in English.
    std::string DescribeHolder(std::string_view language = "en") const;
    // Removes the file of a held lock when it is still its own, without touching anything else;
    // safe while another thread uses the lock, for a process that ends at once.
    void RemoveFileAtExit() const;

    // Test seams: the process this lock acts for, and a call at each step on the files
    // ("read", "claimed", "removing", "linked").
    void SetOwner(const VS_LOCK_OWNER& owner) { m_self = owner; }
    void SetStepHook(std::function<void(const char* step)> hook) { m_step = std::move(hook); }

    // folder (ending in '/') followed by <name>.lock.
    static std::string PathFor(const std::string& folder, const std::string& name);

private:
    enum Owner { GONE, LIVE, OTHER_HOST };
    Owner Judge(const VS_LOCK_OWNER& owner) const;
    Result AcquireByOwnerFile(const std::string& path, const std::string& lockedPath);
    Result RemoveStale(const std::string& path, const std::string& content, int depth);
    // HELD_ELSEWHERE when the file at path names a copy that runs (path is then the holder's).
    bool HeldThrough(const std::string& path);
    Result Held(const std::string& path, const VS_LOCK_OWNER& holder);
    Result Unavailable(const std::string& path, std::string reason);
    void Step(const char* step) const {
        if (m_step) m_step(step);
    }
    bool OwnsFileAt(const std::string& path) const;
    // In a forked child: the descriptor is closed, the file left to the parent.
    void ForgetInChild();
    friend void ForgetInstanceLocksInChild();

    LockCall m_lock;
    int m_fd = -1;  // the locked file, or the owner file while held
    std::string m_path;
    std::string m_reason;
    VS_LOCK_OWNER m_holder;
    VS_LOCK_OWNER m_self;       // set by the test seam
    VS_LOCK_OWNER m_me;         // who this lock acts for in the current Acquire
    bool m_heldByLock = false;  // the holder found holds the locked file
    std::string m_claimBase;    // the owner file's path, which claim files are named after
    std::function<void(const char*)> m_step;
    int m_owner = 0;  // the process that took the lock
};
