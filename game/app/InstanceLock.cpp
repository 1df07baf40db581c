#include "app/InstanceLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/UserFile.h"

// ---------------------------------------------------------------- forked children

// A forked child (a message box's process, say) would share the parent's lock and keep the
// folder locked should it outlive the parent: it closes its copy at once.
namespace {

std::mutex gHeldMutex;

std::vector<gcInstanceLock*>& HeldLocks() {
    static std::vector<gcInstanceLock*> held;
    return held;
}

void PrepareFork() { gHeldMutex.lock(); }
void ParentAfterFork() { gHeldMutex.unlock(); }
void ChildAfterFork();

void Register(gcInstanceLock* lock) {
    static std::once_flag handlers;
    std::call_once(handlers, [] { pthread_atfork(&PrepareFork, &ParentAfterFork, &ChildAfterFork); });
    std::lock_guard<std::mutex> guard(gHeldMutex);
    HeldLocks().push_back(lock);
}

void Unregister(gcInstanceLock* lock) {
    std::lock_guard<std::mutex> guard(gHeldMutex);
    auto& held = HeldLocks();
    held.erase(std::remove(held.begin(), held.end(), lock), held.end());
}

}  // namespace

void ForgetInstanceLocksInChild() {
    for (gcInstanceLock* lock : HeldLocks()) lock->ForgetInChild();
    HeldLocks().clear();
}

namespace {
void ChildAfterFork() {
    ForgetInstanceLocksInChild();
    gHeldMutex.unlock();
}
}  // namespace

void gcInstanceLock::ForgetInChild() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_ownerFile = false;
}

// ---------------------------------------------------------------- reasons

namespace {

std::string DescribeType(mode_t mode) {
    if (S_ISLNK(mode)) return "it is a symbolic link";
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISFIFO(mode)) return "it is a FIFO";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
    return "it is not a regular file";
}

// Why the file at path cannot be opened: what it is when that is the reason, else the system's.
std::string DescribeOpenFailure(const std::string& path, int error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return DescribeType(st.st_mode);
    if (error == EROFS) return "the file system is read-only";
    return std::strerror(error);
}

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

bool ProcessAlive(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

struct VS_OWNER {
    std::string host;
    long pid = 0;
};

// Reads "host\npid\n" from the owner file; false when it cannot be read or says something else.
bool ReadOwner(int fd, VS_OWNER& owner) {
    char text[512];
    ssize_t size = ::pread(fd, text, sizeof text - 1, 0);
    if (size <= 0) return false;
    text[size] = '\0';
    const char* newline = std::strchr(text, '\n');
    if (!newline || newline == text) return false;
    owner.host.assign(text, static_cast<std::size_t>(newline - text));
    char* end = nullptr;
    errno = 0;
    owner.pid = std::strtol(newline + 1, &end, 10);
    return errno == 0 && end != newline + 1 && *end == '\n' && owner.pid > 0;
}

}  // namespace

// ---------------------------------------------------------------- lock

gcInstanceLock::gcInstanceLock(LockCall lock) : m_lock(lock ? lock : &::flock) {}

std::string gcInstanceLock::PathFor(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name + ".lock";
}

gcInstanceLock::Result gcInstanceLock::Unavailable(std::string reason) {
    m_reason = std::move(reason);
    return UNAVAILABLE;
}

gcInstanceLock::Result gcInstanceLock::Acquire(const std::string& folder, const std::string& name) {
    Release();
    m_reason.clear();
    const std::string path = PathFor(folder, name);
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // A holder removes the file as it lets go: a lock taken on a file no longer at the path is
    // taken again on the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool created = true;
        int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::open(path.c_str(), kFlags);
            if (fd < 0 && errno == ENOENT) continue;  // removed in between
        }
        if (fd < 0) return Unavailable(DescribeOpenFailure(path, errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            const bool regular = S_ISREG(st.st_mode);
            ::close(fd);
            return Unavailable(!regular ? DescribeType(st.st_mode) : "it belongs to another user");
        }
        if (m_lock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) return HELD_ELSEWHERE;
            if (error == ENOLCK) {
                if (created) ::unlink(path.c_str());
                return AcquireByOwnerFile(PathFor(folder, name + ".host"));
            }
            return Unavailable(std::strerror(error));
        }
        struct stat now {};
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            m_fd = fd;
            m_path = path;
            m_owner = ::getpid();
            Register(this);
            return ACQUIRED;
        }
        ::close(fd);
    }
    return Unavailable("it keeps being replaced");
}

// The file appears whole or not at all: it is written under a name of its own, then linked to
// the lock's name, which fails when the name exists (also over NFS).
gcInstanceLock::Result gcInstanceLock::AcquireByOwnerFile(const std::string& path) {
    const std::string host = HostName();
    const std::string content = host + "\n" + std::to_string(::getpid()) + "\n";
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string reason;
        const std::string staging = WriteTemporaryFile(path, content.data(), content.size(), &reason);
        if (staging.empty()) return Unavailable(reason);
        int linked = ::link(staging.c_str(), path.c_str());
        const int linkError = errno;
        struct stat st {};
        // NFS may answer a link that was made with an error: the link count tells.
        if (linked != 0 && linkError != EEXIST && ::stat(staging.c_str(), &st) == 0 && st.st_nlink == 2) linked = 0;
        ::unlink(staging.c_str());
        if (linked == 0) {
            m_ownerFile = true;
            m_path = path;
            m_owner = ::getpid();
            return ACQUIRED;
        }
        if (linkError != EEXIST) return Unavailable(DescribeOpenFailure(path, linkError));

        // Someone's file: held unless it names a process of this host that is gone.
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (in < 0) {
            if (errno == ENOENT) continue;  // let go of in between
            return Unavailable(DescribeOpenFailure(path, errno));
        }
        struct stat held {};
        VS_OWNER owner;
        const bool regular = ::fstat(in, &held) == 0 && S_ISREG(held.st_mode);
        const bool read = regular && ReadOwner(in, owner);
        ::close(in);
        if (!regular) return Unavailable(DescribeType(held.st_mode));
        if (!read) return Unavailable("\"" + path + "\" names no process (remove it when no copy runs)");
        if (owner.host != host) {
            m_reason = "held by process " + std::to_string(owner.pid) + " on host " + owner.host;
            return HELD_ELSEWHERE;
        }
        if (ProcessAlive(owner.pid)) return HELD_ELSEWHERE;
        // Stale: removed unless it was replaced since it was read.
        struct stat now {};
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
            ::unlink(path.c_str());
    }
    return Unavailable("it keeps being replaced");
}

void gcInstanceLock::Release() {
    const bool owner = ::getpid() == m_owner;
    if (m_fd >= 0) {
        Unregister(this);
        // A forked child shares the lock with its parent and leaves the file to it.
        if (owner) ::unlink(m_path.c_str());
        ::close(m_fd);
        m_fd = -1;
    } else if (m_ownerFile && owner) {
        ::unlink(m_path.c_str());
    }
    m_ownerFile = false;
    m_path.clear();
}

void gcInstanceLock::RemoveFileAtExit() const {
    if ((m_fd >= 0 || m_ownerFile) && ::getpid() == m_owner) ::unlink(m_path.c_str());
}
