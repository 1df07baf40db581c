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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
}

// ---------------------------------------------------------------- owners

namespace {

std::string HostName() {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

// Up to size bytes of a small file (a /proc entry, a lock file); false when it cannot be read.
bool ReadSmall(const std::string& path, std::string& text, std::size_t size = 512) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    text.assign(size, '\0');
    const ssize_t n = ::read(fd, text.data(), size);
    ::close(fd);
    if (n < 0) return false;
    text.resize(static_cast<std::size_t>(n));
    return true;
}

std::string BootId() {
    std::string id;
    if (!ReadSmall("/proc/sys/kernel/random/boot_id", id, 64)) return {};
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id.find('\n') == std::string::npos ? id : std::string();
}

// Field 22 of /proc/<pid>/stat; the command name before it may hold spaces and parentheses, so
// the fields are counted after the last ')'. 0 when it cannot be read.
unsigned long long StartTime(long pid) {
    std::string stat;
    if (!ReadSmall("/proc/" + std::to_string(pid) + "/stat", stat, 4096)) return 0;
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    const char* p = stat.c_str() + close + 1;
    for (int field = 3; field < 22; ++field) {
        while (*p == ' ') ++p;
        while (*p && *p != ' ') ++p;
        if (!*p) return 0;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long start = std::strtoull(p, &end, 10);
    return errno == 0 && end != p && (*end == ' ' || *end == '\n' || *end == '\0') ? start : 0;
}

bool ProcessAlive(long pid) {
    if (pid <= 0 || pid > INT_MAX) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool ParseNumber(const std::string& line, unsigned long long& value) {
    if (line.empty() || line[0] < '0' || line[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(line.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

}  // namespace

VS_LOCK_OWNER VS_LOCK_OWNER::OfProcess(long pid) {
    VS_LOCK_OWNER owner;
    owner.host = HostName();
    owner.pid = pid;
    owner.start = StartTime(pid);
    if (owner.start != 0) owner.boot = BootId();
    if (owner.boot.empty()) owner.start = 0;
    return owner;
}

std::string VS_LOCK_OWNER::Text() const {
    std::string text = host + "\n" + std::to_string(pid) + "\n";
    if (!boot.empty() && start != 0) text += boot + "\n" + std::to_string(start) + "\n";
    return text;
}

bool VS_LOCK_OWNER::Parse(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    if (from != text.size() || (lines.size() != 2 && lines.size() != 4) || lines[0].empty()) return false;
    unsigned long long number = 0;
    if (!ParseNumber(lines[1], number) || number == 0 || number > INT_MAX) return false;
    VS_LOCK_OWNER read;
    read.host = lines[0];
    read.pid = static_cast<long>(number);
    if (lines.size() == 4) {
        if (lines[2].empty() || !ParseNumber(lines[3], read.start) || read.start == 0) return false;
        read.boot = lines[2];
    }
    *this = read;
    return true;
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

constexpr const char* kNamesNoProcess = "it names no process (remove it when no copy of the game runs)";

// The text of the regular file at path: 1 read, 0 gone, -1 not readable (why in reason).
int ReadOwnerFile(const std::string& path, std::string& text, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        reason = DescribeOpenFailure(path, errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = DescribeType(st.st_mode);
        return -1;
    }
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    text.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    return 1;
}

// Creates path holding content, whole or not at all: written under a name of its own, then
// linked to path, which fails when the name exists (also over NFS). The descriptor of the new
// file (read-only), -1 with errno (EEXIST: path exists) or with the reason.
int CreateWhole(const std::string& path, const std::string& content, std::string& reason) {
    const std::string staging = WriteTemporaryFile(path, content.data(), content.size(), &reason);
    if (staging.empty()) {
        errno = EIO;
        return -1;
    }
    const int fd = ::open(staging.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    int linked = fd < 0 ? -1 : ::link(staging.c_str(), path.c_str());
    const int linkError = fd < 0 ? errno : linked != 0 ? errno : 0;
    struct stat st {};
    // NFS may answer a link that was made with an error: the link count tells.
    if (linked != 0 && fd >= 0 && linkError != EEXIST && ::fstat(fd, &st) == 0 && st.st_nlink == 2) linked = 0;
    ::unlink(staging.c_str());
    if (linked == 0) return fd;
    if (fd >= 0) ::close(fd);
    reason = DescribeOpenFailure(path, linkError);
    errno = linkError;
    return -1;
}

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

}  // namespace

// ---------------------------------------------------------------- lock

gcInstanceLock::gcInstanceLock(LockCall lock) : m_lock(lock ? lock : &::flock) {}

std::string gcInstanceLock::PathFor(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name + ".lock";
}

gcInstanceLock::Result gcInstanceLock::Unavailable(const std::string& path, std::string reason) {
    m_path = path;
    m_reason = std::move(reason);
    return UNAVAILABLE;
}

gcInstanceLock::Result gcInstanceLock::Held(const std::string& path, const VS_LOCK_OWNER& holder) {
    m_path = path;
    m_holder = holder;
    return HELD_ELSEWHERE;
}

std::string gcInstanceLock::DescribeHolder(std::string_view language) const {
    const std::string file = "\"" + m_path + "\"";
    const bool ru = language == "ru";
    if (m_holder.host.empty())
        return ru ? "Файл " + file + " занят другой копией игры. Закройте её и запустите игру снова."
                  : "Another copy of the game holds " + file + ". Close it, then start again.";
    const std::string pid = std::to_string(m_holder.pid);
    const std::string held =
        ru ? "Папка профилей занята: процесс " + pid + " на компьютере " + m_holder.host + " (указан в " + file + ")."
           : "The profile folder is in use by process " + pid + " on host " + m_holder.host + " (named in " + file +
                 ").";
    if (m_heldByLock)
        return held + (ru ? " Закройте ту копию и запустите игру снова." : " Close that copy, then start again.");
    return held + (ru ? " Если та копия уже не работает, удалите " + file + " и запустите игру снова."
                      : " If that copy is no longer running, remove " + file + " and start again.");
}

gcInstanceLock::Owner gcInstanceLock::Judge(const VS_LOCK_OWNER& owner) const {
    if (owner.host != m_me.host) return OTHER_HOST;
    const bool known = !owner.boot.empty() && !m_me.boot.empty();
    // A start's own number names this very process only with its boot and start; else the
    // number was handed out again (a restarted container starts at 1 again).
    if (owner.pid == m_me.pid) return known && owner.boot == m_me.boot && owner.start == m_me.start ? LIVE : GONE;
    if (known && owner.boot != m_me.boot) return GONE;
    if (!ProcessAlive(owner.pid)) return GONE;
    if (owner.start != 0) {
        const unsigned long long start = StartTime(owner.pid);
        if (start != 0 && start != owner.start) return GONE;
        if (start == 0 && !ProcessAlive(owner.pid)) return GONE;
    }
    return LIVE;
}

bool gcInstanceLock::HeldThrough(const std::string& path) {
    std::string text, reason;
    VS_LOCK_OWNER owner;
    if (ReadOwnerFile(path, text, reason) != 1 || !owner.Parse(text) || Judge(owner) == GONE) return false;
    m_heldByLock = false;
    Held(path, owner);
    return true;
}

gcInstanceLock::Result gcInstanceLock::Acquire(const std::string& folder, const std::string& name) {
    Release();
    m_reason.clear();
    m_path.clear();
    m_holder = {};
    m_me = m_self.pid > 0 ? m_self : VS_LOCK_OWNER::OfProcess(::getpid());
    const std::string path = PathFor(folder, name);
    const std::string hostPath = PathFor(folder, name + ".host");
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
        if (fd < 0) return Unavailable(path, DescribeOpenFailure(path, errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            const bool regular = S_ISREG(st.st_mode);
            ::close(fd);
            return Unavailable(path, !regular ? DescribeType(st.st_mode) : "it belongs to another user");
        }
        if (m_lock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == ENOLCK) {
                // Left alone once it names someone: a start whose locks work may have taken it.
                char byte = 0;
                if (created && ::pread(fd, &byte, 1, 0) == 0) ::unlink(path.c_str());
                ::close(fd);
                return AcquireByOwnerFile(hostPath, path);
            }
            ::close(fd);
            if (error != EWOULDBLOCK) return Unavailable(path, std::strerror(error));
            std::string text, reason;
            VS_LOCK_OWNER holder;
            if (ReadOwnerFile(path, text, reason) != 1 || !holder.Parse(text)) holder = {};
            m_heldByLock = true;
            return Held(path, holder);
        }
        struct stat now {};
        if (::lstat(path.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        // Named for a start on the same folder whose locks fail, then that start's file looked for.
        const std::string text = m_me.Text();
        const bool named =
            ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
        (void)named;  // unnamed, it still guards against every start whose locks work
        m_fd = fd;
        m_path = path;
        m_owner = ::getpid();
        Register(this);
        if (HeldThrough(hostPath)) {
            const std::string holderPath = m_path;
            m_path = path;
            Release();
            m_path = holderPath;
            return HELD_ELSEWHERE;
        }
        if (OwnsFileAt(path)) return ACQUIRED;
        Release();  // removed while the other way was looked at
    }
    return Unavailable(path, "it keeps being replaced");
}

gcInstanceLock::Result gcInstanceLock::AcquireByOwnerFile(const std::string& path, const std::string& lockedPath) {
    m_claimBase = path;
    const std::string content = m_me.Text();
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string reason;
        const int fd = CreateWhole(path, content, reason);
        if (fd >= 0) {
            Step("linked");
            m_fd = fd;
            m_path = path;
            m_owner = ::getpid();
            Register(this);
            // A copy whose locks work guards the folder through the locked file, naming itself.
            if (HeldThrough(lockedPath)) {
                const std::string holderPath = m_path;
                m_path = path;
                Release();
                m_path = holderPath;
                return HELD_ELSEWHERE;
            }
            return ACQUIRED;
        }
        if (errno != EEXIST) return Unavailable(path, reason);

        // Someone's file: held unless it names a process of this host that is gone.
        std::string text;
        const int read = ReadOwnerFile(path, text, reason);
        if (read == 0) continue;  // let go of in between
        if (read < 0) return Unavailable(path, reason);
        VS_LOCK_OWNER owner;
        if (!owner.Parse(text)) return Unavailable(path, kNamesNoProcess);
        Step("read");
        if (Judge(owner) != GONE) {
            m_heldByLock = false;
            return Held(path, owner);
        }
        const Result removed = RemoveStale(path, text, 0);
        if (removed != ACQUIRED) return removed;
    }
    return Unavailable(path, "it keeps being replaced");
}

// Only the start that made the claim file for a stale file's content removes a file of that
// content, and no file gets that content again (its process is gone): the file there is removed
// when it still holds it, by one start whatever the timing. ACQUIRED: go on.
gcInstanceLock::Result gcInstanceLock::RemoveStale(const std::string& path, const std::string& content, int depth) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(content)));
    const std::string claim = m_claimBase + ".claim." + hash;
    std::string reason;
    const int fd = CreateWhole(claim, m_me.Text(), reason);
    if (fd >= 0) {
        Step("claimed");
        std::string now;
        if (ReadOwnerFile(path, now, reason) == 1 && now == content) {
            Step("removing");
            ::unlink(path.c_str());
        }
        struct stat mine {
        }, there{};
        if (::fstat(fd, &mine) == 0 && ::lstat(claim.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
            mine.st_ino == there.st_ino)
            ::unlink(claim.c_str());
        ::close(fd);
        return ACQUIRED;
    }
    if (errno != EEXIST) return Unavailable(claim, reason);
    // Another start takes the file over, or one that did ended half-way.
    std::string text;
    const int read = ReadOwnerFile(claim, text, reason);
    if (read == 0) return ACQUIRED;
    if (read < 0) return Unavailable(claim, reason);
    VS_LOCK_OWNER owner;
    if (!owner.Parse(text)) return Unavailable(claim, kNamesNoProcess);
    if (Judge(owner) != GONE) {
        m_heldByLock = false;
        return Held(claim, owner);
    }
    if (depth >= 3)
        return Unavailable(claim, "it is left by a start that ended (remove it when no copy of the game runs)");
    return RemoveStale(claim, text, depth + 1);
}

bool gcInstanceLock::OwnsFileAt(const std::string& path) const {
    struct stat mine {
    }, there{};
    return m_fd >= 0 && ::fstat(m_fd, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

void gcInstanceLock::Release() {
    if (m_fd >= 0) {
        Unregister(this);
        // A forked child shares the lock with its parent and leaves the file to it; a file that
        // is no longer this lock's own (replaced by hand) is left too.
        if (::getpid() == m_owner && OwnsFileAt(m_path)) ::unlink(m_path.c_str());
        ::close(m_fd);
        m_fd = -1;
    }
    m_path.clear();
}

void gcInstanceLock::RemoveFileAtExit() const {
    if (::getpid() == m_owner && OwnsFileAt(m_path)) ::unlink(m_path.c_str());
}
