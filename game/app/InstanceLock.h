#pragma once
// The single-instance guard: an exclusive lock on a lock file inside the user folder it protects,
// so two copies never share one set of profiles, whatever their environment. The lock goes with
// the process: programs it starts and processes it forks never hold it.
// On a file system that cannot lock (a network home without a lock service) the guard is a file
// created exclusively that names its owner: host, boot, process, the process's start time and its
// pid namespace. A start that can see that process (same host, boot and pid namespace, with a
// /proc of that namespace) judges the file by it: stale once the process is gone (a reused process
// number is not the owner). Otherwise it judges by the file itself: its holder refreshes it every
// second, and a file left unrefreshed for a few seconds is stale. A stale file is taken over by
// one start only. Each way sees the other: the locked file names its owner too.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The game's lock: <user folder>/TarnwelSolitaire.lock.
inline constexpr const char* kInstanceLockName = "TarnwelSolitaire";

// Who holds a lock file: what tells a running process from any other, on its host.
struct VS_LOCK_OWNER {
    std::string host;
    long pid = 0;                  // as its own pid namespace numbers it
    std::string boot;              // the boot's id; empty when unknown (and in the oldest files)
    unsigned long long start = 0;  // the process's start, in clock ticks after boot; 0 when unknown
    unsigned long long pidns = 0;  // its pid namespace's inode; 0 when unknown
    // Written in this form, with the namespace: its holder refreshes the file naming the owner
    // while it holds it. Files of older versions name host and process, or with boot and start.
    bool refreshed = false;

    // The process on this host, as far as the system tells (this process: from /proc/self).
    static VS_LOCK_OWNER OfProcess(long pid);
    // "host\npid\nboot\nstart\npidns\n", boot "-" and the numbers 0 when unknown.
    std::string Text() const;
    // Reads Text's form and the older ones ("host\npid\n", then "boot\nstart\n" when both are
    // known); false for anything else.
    bool Parse(const std::string& text);
};

class gcInstanceLock {
public:
    enum Result { ACQUIRED, HELD_ELSEWHERE, UNAVAILABLE };
    // The locking call (flock's contract); replaced to simulate a file system without locks.
    using LockCall = int (*)(int fd, int operation);

    explicit gcInstanceLock(LockCall lock = nullptr);
    ~gcInstanceLock();
    gcInstanceLock(const gcInstanceLock&) = delete;
    gcInstanceLock& operator=(const gcInstanceLock&) = delete;

    // Opens (creating it when missing, never through a symbolic link) and locks the file
    // <folder><name>.lock without waiting; where the folder cannot lock, the file naming the owner
    // <folder><name>.host.lock is made instead.
    Result Acquire(const std::string& folder, const std::string& name);
    // Removes the lock file while still holding it, then unlocks; a file no longer this lock's
    // own is left alone.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // Why the last Acquire gave UNAVAILABLE, in English; empty otherwise.
    const std::string& GetReason() const { return m_reason; }
    // The same in Russian for language "ru", else in English.
    const std::string& DescribeReason(std::string_view language = "en") const;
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

    // Test seams: the process this lock acts for, and a call at each step on the files.
    void SetOwner(const VS_LOCK_OWNER& owner) { m_self = owner; }
    void SetStepHook(std::function<void(const char* step)> hook) { m_step = std::move(hook); }

    // folder (ending in '/') followed by <name>.lock.
    static std::string PathFor(const std::string& folder, const std::string& name);

    struct Reason {
        std::string en, ru;
    };
    // What a file looked like: a refresh changes its times.
    struct Look {
        unsigned long long dev = 0, ino = 0;
        long long mtime = 0, ctime = 0;
    };

private:
    enum Owner { GONE, LIVE, UNSEEN };
    enum Sign { REFRESHED, STILL, CHANGED };
    Owner Judge(const VS_LOCK_OWNER& owner) const;
    Result AcquireByOwnerFile(const std::string& path, const std::string& lockedPath);
    Result RemoveStale(const std::string& path, const std::string& content, const Look* still, int depth);
    // HELD_ELSEWHERE when the file at path names a copy that runs (path is then the holder's).
    // refreshed: the file is one whose holder refreshes it.
    bool HeldThrough(const std::string& path, bool refreshed);
    // Waits a few seconds for the file at path, holding text, to be refreshed.
    Sign WatchForRefresh(const std::string& path, const std::string& text, Look& seen) const;
    Result Held(const std::string& path, const VS_LOCK_OWNER& holder);
    Result Unavailable(const std::string& path, Reason reason);
    void Step(const char* step) const {
        if (m_step) m_step(step);
    }
    bool OwnsFileAt(const std::string& path) const;
    bool StartRefreshing();
    void StopRefreshing();
    // In a forked child: the descriptor is closed, the file left to the parent.
    void ForgetInChild();
    friend void ForgetInstanceLocksInChild();

    LockCall m_lock;
    int m_fd = -1;  // the locked file, or the owner file while held
    std::string m_path;
    std::string m_reason;
    std::string m_reasonRu;
    VS_LOCK_OWNER m_holder;
    VS_LOCK_OWNER m_self;       // set by the test seam
    VS_LOCK_OWNER m_me;         // who this lock acts for in the current Acquire
    bool m_procIsOwn = false;   // /proc shows this process's pid namespace
    bool m_heldByLock = false;  // the holder found holds the locked file
    std::string m_claimBase;    // the owner file's path, which claim files are named after
    std::function<void(const char*)> m_step;
    int m_owner = 0;  // the process that took the lock
    struct Refresher;
    std::unique_ptr<Refresher> m_refresher;  // while the owner file is held
};
