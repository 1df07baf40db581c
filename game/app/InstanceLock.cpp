#include "app/InstanceLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/UserFile.h"

using namespace std::chrono_literals;

namespace {

// The holder of the file naming the owner refreshes it this often; a start that cannot see the
// holder's process waits this long for a refresh before it takes the file for stale.
constexpr auto kRefreshEvery = 1s;
constexpr auto kSignOfLifeWait = 3s;
constexpr auto kLookEvery = 50ms;

}  // namespace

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

// The refreshing thread is the parent's: the child never joins it.
void gcInstanceLock::ForgetInChild() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    (void)m_refresher.release();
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
    return id.find('\n') == std::string::npos && id != "-" ? id : std::string();
}

// Field 22 of a /proc stat file; the command name before it may hold spaces and parentheses, so
// the fields are counted after the last ')'. 0 when it cannot be read.
unsigned long long StartTimeIn(const std::string& statPath) {
    std::string stat;
    if (!ReadSmall(statPath, stat, 4096)) return 0;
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

unsigned long long StartTime(long pid) { return StartTimeIn("/proc/" + std::to_string(pid) + "/stat"); }

// The pid namespace of a /proc entry's process; 0 when it cannot be told.
unsigned long long PidNamespaceOf(const std::string& entry) {
    struct stat st {};
    return ::stat((entry + "/ns/pid").c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

// True when /proc belongs to this process's pid namespace: it numbers this process as the process
// numbers itself, with no outer namespace's number before it (a process started in a pid
// namespace of its own without a /proc of its own sees the host's).
bool ProcIsOwn() {
    const std::string self = std::to_string(::getpid());
    std::string status;
    if (ReadSmall("/proc/self/status", status, 16384)) {
        const std::size_t at = status.find("\nNSpid:");
        if (at != std::string::npos) {
            std::string numbers = status.substr(at + 7, status.find('\n', at + 1) - at - 7);
            numbers.erase(0, numbers.find_first_not_of(" \t"));
            numbers.erase(numbers.find_last_not_of(" \t") + 1);
            return numbers == self;
        }
    }
    char link[32] = {};
    const ssize_t n = ::readlink("/proc/self", link, sizeof link - 1);
    return n > 0 && std::string(link, static_cast<std::size_t>(n)) == self;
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
    // This process reads itself through /proc/self, right whichever namespace /proc shows.
    const std::string entry = pid == ::getpid() ? std::string("/proc/self") : "/proc/" + std::to_string(pid);
    owner.start = StartTimeIn(entry + "/stat");
    owner.pidns = PidNamespaceOf(entry);
    owner.boot = BootId();
    owner.refreshed = true;
    return owner;
}

std::string VS_LOCK_OWNER::Text() const {
    std::string text = host + "\n" + std::to_string(pid) + "\n";
    if (refreshed)
        return text + (boot.empty() ? std::string("-") : boot) + "\n" + std::to_string(start) + "\n" +
               std::to_string(pidns) + "\n";
    if (!boot.empty() && start != 0) text += boot + "\n" + std::to_string(start) + "\n";
    return text;
}

bool VS_LOCK_OWNER::Parse(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    if (from != text.size() || lines.size() < 2 || lines.size() == 3 || lines.size() > 5 || lines[0].empty())
        return false;
    unsigned long long number = 0;
    if (!ParseNumber(lines[1], number) || number == 0 || number > INT_MAX) return false;
    VS_LOCK_OWNER read;
    read.host = lines[0];
    read.pid = static_cast<long>(number);
    if (lines.size() == 4) {
        if (lines[2].empty() || !ParseNumber(lines[3], read.start) || read.start == 0) return false;
        read.boot = lines[2];
    } else if (lines.size() == 5) {
        if (lines[2].empty() || !ParseNumber(lines[3], read.start) || !ParseNumber(lines[4], read.pidns)) return false;
        read.boot = lines[2] == "-" ? std::string() : lines[2];
        read.refreshed = true;
    }
    *this = read;
    return true;
}

// ---------------------------------------------------------------- reasons

namespace {

using Reason = gcInstanceLock::Reason;

Reason DescribeType(mode_t mode) {
    if (S_ISLNK(mode)) return {"it is a symbolic link", "это символическая ссылка"};
    if (S_ISDIR(mode)) return {"it is a folder", "это папка"};
    if (S_ISFIFO(mode)) return {"it is a FIFO", "это канал (FIFO)"};
    if (S_ISSOCK(mode)) return {"it is a socket", "это сокет"};
    if (S_ISCHR(mode) || S_ISBLK(mode)) return {"it is a device", "это устройство"};
    return {"it is not a regular file", "это не обычный файл"};
}

// The system's reason in Russian: the common ones in words, any other with its English text.
std::string RussianSystemReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return "нет прав доступа";
        case EROFS:
            return "файловая система доступна только для чтения";
        case ENOSPC:
            return "на диске нет места";
        case EDQUOT:
            return "превышена дисковая квота";
        case EIO:
            return "ошибка ввода-вывода";
        case ENOENT:
            return "такого файла нет";
        case ENOTDIR:
            return "часть пути — не папка";
        case ELOOP:
            return "в пути слишком много символических ссылок";
        case ENAMETOOLONG:
            return "слишком длинное имя";
        case EBUSY:
            return "файл занят";
        case EMFILE:
        case ENFILE:
            return "открыто слишком много файлов";
        case ENOMEM:
            return "не хватает памяти";
        default:
            return std::string("системная ошибка: ") + std::strerror(error);
    }
}

Reason SystemReason(int error) { return {std::strerror(error), RussianSystemReason(error)}; }

// Why the file at path cannot be opened: what it is when that is the reason, else the system's.
Reason DescribeOpenFailure(const std::string& path, int error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return DescribeType(st.st_mode);
    if (error == EROFS) return {"the file system is read-only", RussianSystemReason(EROFS)};
    return SystemReason(error);
}

Reason CannotRemove(int error) {
    return {std::string("it cannot be removed (") + std::strerror(error) + ")",
            "его не удаётся удалить (" + RussianSystemReason(error) + ")"};
}

const Reason kNamesNoProcess{"it names no process (remove it when no copy of the game runs)",
                             "в нём не указан процесс (удалите его, когда ни одна копия игры не запущена)"};
const Reason kKeepsBeingReplaced{"it keeps being replaced", "его всё время заменяют"};
const Reason kLeftByAStartThatEnded{
    "it is left by a start that ended (remove it when no copy of the game runs)",
    "его оставил прерванный запуск (удалите его, когда ни одна копия игры не запущена)"};
const Reason kNoThread{"it cannot be kept fresh (no thread can be started)",
                       "его не удаётся обновлять (не запускается поток)"};

// The text of the regular file at path: 1 read, 0 gone, -1 not readable (why in reason).
int ReadOwnerFile(const std::string& path, std::string& text, Reason& reason) {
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

// The file at path as it is now, opened anew (a network file system then asks its server), when
// it is a regular file that still holds text.
bool LookAt(const std::string& path, const std::string& text, gcInstanceLock::Look& look) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    char buffer[512];
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const ssize_t n = regular ? ::pread(fd, buffer, sizeof buffer, 0) : -1;
    ::close(fd);
    if (n < 0 || std::string(buffer, static_cast<std::size_t>(n)) != text) return false;
    look.dev = st.st_dev;
    look.ino = st.st_ino;
    look.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    look.ctime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return true;
}

bool SameLook(const gcInstanceLock::Look& a, const gcInstanceLock::Look& b) {
    return a.dev == b.dev && a.ino == b.ino && a.mtime == b.mtime && a.ctime == b.ctime;
}

// Creates path holding content, whole or not at all: written under a name of its own, then
// linked to path, which fails when the name exists (also over NFS). The descriptor of the new
// file (read-only), -1 with errno (EEXIST: path exists) or with the reason.
int CreateWhole(const std::string& path, const std::string& content, Reason& reason) {
    std::string why;
    const std::string staging = WriteTemporaryFile(path, content.data(), content.size(), &why);
    if (staging.empty()) {
        reason = {why, "не удаётся записать файл рядом с ним (" + RussianSystemReason(errno) + ")"};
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

// Whether the folder can lock files: a shared lock on the folder itself, let go at once. Nothing
// is made in the folder to find out.
bool CanLock(gcInstanceLock::LockCall lock, const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // the lock file's own steps say why the folder cannot be used
    const bool locked = lock(fd, LOCK_SH | LOCK_NB) == 0;
    const bool noLocks = !locked && errno == ENOLCK;
    if (locked) lock(fd, LOCK_UN);
    ::close(fd);
    return !noLocks;
}

}  // namespace

// ---------------------------------------------------------------- refreshing

// While it holds the file naming the owner, the holder touches it every second: the sign of life
// of a holder whose process a start cannot see.
struct gcInstanceLock::Refresher {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

bool gcInstanceLock::StartRefreshing() {
    auto refresher = std::make_unique<Refresher>();
    Refresher* r = refresher.get();
    const int fd = m_fd;
    try {
        r->thread = std::thread([r, fd] {
            std::unique_lock<std::mutex> lock(r->mutex);
            while (!r->wake.wait_for(lock, kRefreshEvery, [r] { return r->stop; })) ::futimens(fd, nullptr);
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_refresher = std::move(refresher);
    return true;
}

void gcInstanceLock::StopRefreshing() {
    if (!m_refresher) return;
    {
        std::lock_guard<std::mutex> lock(m_refresher->mutex);
        m_refresher->stop = true;
    }
    m_refresher->wake.notify_all();
    m_refresher->thread.join();
    m_refresher.reset();
}

// ---------------------------------------------------------------- lock

gcInstanceLock::gcInstanceLock(LockCall lock) : m_lock(lock ? lock : &::flock) {}

gcInstanceLock::~gcInstanceLock() { Release(); }

std::string gcInstanceLock::PathFor(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name + ".lock";
}

gcInstanceLock::Result gcInstanceLock::Unavailable(const std::string& path, Reason reason) {
    m_path = path;
    m_reason = std::move(reason.en);
    m_reasonRu = std::move(reason.ru);
    return UNAVAILABLE;
}

const std::string& gcInstanceLock::DescribeReason(std::string_view language) const {
    return language == "ru" && !m_reasonRu.empty() ? m_reasonRu : m_reason;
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

// A record is judged by its process only where that process can be seen: this host, this boot,
// this pid namespace, and a /proc of this namespace for its start time. Any other record of this
// version is UNSEEN: its file tells, by being refreshed or not. An older version's record (no
// namespace, no refreshing) is judged as that version did: by its process on this host, never
// stale from another host.
gcInstanceLock::Owner gcInstanceLock::Judge(const VS_LOCK_OWNER& owner) const {
    if (!owner.refreshed) {
        if (owner.host != m_me.host) return LIVE;
        const bool known = !owner.boot.empty() && !m_me.boot.empty();
        // A start's own number names this very process only with its boot and start; else the
        // number was handed out again (a restarted container starts at 1 again).
        if (owner.pid == m_me.pid) return known && owner.boot == m_me.boot && owner.start == m_me.start ? LIVE : GONE;
        if (known && owner.boot != m_me.boot) return GONE;
        if (!ProcessAlive(owner.pid)) return GONE;
        if (owner.start != 0 && m_procIsOwn) {
            const unsigned long long start = StartTime(owner.pid);
            if (start != 0 && start != owner.start) return GONE;
        }
        return LIVE;
    }
    const bool seen = owner.host == m_me.host && !owner.boot.empty() && owner.boot == m_me.boot && owner.pidns != 0 &&
                      owner.pidns == m_me.pidns;
    if (!seen) return UNSEEN;
    if (owner.pid == m_me.pid) return owner.start != 0 && owner.start == m_me.start ? LIVE : GONE;
    if (!ProcessAlive(owner.pid)) return GONE;
    if (!m_procIsOwn) return UNSEEN;  // it runs, but its start time cannot be read here
    const unsigned long long start = StartTime(owner.pid);
    return start != 0 && owner.start != 0 && start != owner.start ? GONE : LIVE;
}

gcInstanceLock::Sign gcInstanceLock::WatchForRefresh(const std::string& path, const std::string& text,
                                                     Look& seen) const {
    if (!LookAt(path, text, seen)) return CHANGED;
    Step("watching");
    const auto until = std::chrono::steady_clock::now() + kSignOfLifeWait;
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(kLookEvery);
        Look now;
        if (!LookAt(path, text, now) || now.dev != seen.dev || now.ino != seen.ino) return CHANGED;
        if (!SameLook(now, seen)) return REFRESHED;
    }
    return STILL;
}

bool gcInstanceLock::HeldThrough(const std::string& path, bool refreshed) {
    VS_LOCK_OWNER owner;
    for (int look = 0; look < 4; ++look) {
        std::string text;
        Reason reason;
        owner = {};
        if (ReadOwnerFile(path, text, reason) != 1 || !owner.Parse(text)) return false;
        Owner judged = Judge(owner);
        if (judged == UNSEEN && !refreshed) judged = LIVE;  // the locked file is not refreshed
        if (judged == UNSEEN) {
            Look seen;
            const Sign sign = WatchForRefresh(path, text, seen);
            if (sign == CHANGED) continue;
            judged = sign == REFRESHED ? LIVE : GONE;
        }
        if (judged == GONE) return false;
        break;
    }
    // Held, also by whoever keeps replacing the file while it is watched.
    m_heldByLock = false;
    Held(path, owner);
    return true;
}

// Both ways guard the folder: a start whose locks work holds TarnwelSolitaire.lock locked and
// named; a start whose locks fail holds TarnwelSolitaire.host.lock, made whole by one start only.
// Each looks for the other's file after making its own:
//   locking start:   open/create .lock, lock it, check it is still at its path, name itself in it,
//                    then read .host.lock (held: let go), then check .lock is still its own.
//   lock-less start: (never creates, opens or removes .lock) make .host.lock, then read .lock
//                    (a live owner named there: let go).
// Only the holder of the lock on .lock removes it, while holding it: so a .lock checked to be at
// its path stays there until its holder lets go, and a name read from it is the holder's. Say both
// would hold. The locking start read .host.lock after naming itself and found no live holder, so
// it read before the lock-less start made its file (a live holder's file is removed by no one
// else, and is judged live: refreshed where its process cannot be seen); the lock-less start read
// .lock after making its file, so after the locking start named itself in a .lock that stays
// there while held: it reads that name and lets go. Should both make their files at once, both
// may let go; never both hold. An earlier version removed the .lock it had made, once it found it
// empty: between that check and the removal a locking start could take the file and then lose it.
// The lock-less starts among themselves: see AcquireByOwnerFile and RemoveStale.
gcInstanceLock::Result gcInstanceLock::Acquire(const std::string& folder, const std::string& name) {
    Release();
    m_reason.clear();
    m_reasonRu.clear();
    m_path.clear();
    m_holder = {};
    m_heldByLock = false;
    m_me = m_self.pid > 0 ? m_self : VS_LOCK_OWNER::OfProcess(::getpid());
    m_procIsOwn = ProcIsOwn();
    const std::string path = PathFor(folder, name);
    const std::string hostPath = PathFor(folder, name + ".host");
    if (!CanLock(m_lock, folder)) return AcquireByOwnerFile(hostPath, path);
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // A holder removes the file as it lets go: a lock taken on a file no longer at the path is
    // taken again on the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST) {
            fd = ::open(path.c_str(), kFlags);
            if (fd < 0 && errno == ENOENT) continue;  // removed in between
        }
        if (fd < 0) return Unavailable(path, DescribeOpenFailure(path, errno));
        Step("opened");
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            const bool regular = S_ISREG(st.st_mode);
            ::close(fd);
            return Unavailable(path, !regular
                                         ? DescribeType(st.st_mode)
                                         : Reason{"it belongs to another user", "он принадлежит другому пользователю"});
        }
        if (m_lock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            // The folder said it locks, the file did not: left where it is (only a holder of its
            // lock removes it), the other way taken.
            if (error == ENOLCK) return AcquireByOwnerFile(hostPath, path);
            if (error != EWOULDBLOCK) return Unavailable(path, SystemReason(error));
            std::string text;
            Reason reason;
            VS_LOCK_OWNER holder;
            if (ReadOwnerFile(path, text, reason) != 1 || !holder.Parse(text)) holder = {};
            m_heldByLock = true;
            return Held(path, holder);
        }
        Step("locked");
        struct stat now {};
        if (::lstat(path.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        const std::string text = m_me.Text();
        const bool named =
            ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
        (void)named;  // unnamed, it still guards against every start whose locks work
        Step("named");
        m_fd = fd;
        m_path = path;
        m_owner = ::getpid();
        Register(this);
        if (HeldThrough(hostPath, true)) {
            const std::string holderPath = m_path;
            m_path = path;
            Release();
            m_path = holderPath;
            return HELD_ELSEWHERE;
        }
        Step("looked");
        if (OwnsFileAt(path)) return ACQUIRED;
        Release();  // removed while the other way was looked at
    }
    return Unavailable(path, kKeepsBeingReplaced);
}

gcInstanceLock::Result gcInstanceLock::AcquireByOwnerFile(const std::string& path, const std::string& lockedPath) {
    m_claimBase = path;
    const std::string content = m_me.Text();
    for (int attempt = 0; attempt < 8; ++attempt) {
        Reason reason;
        const int fd = CreateWhole(path, content, reason);
        if (fd >= 0) {
            Step("linked");
            m_fd = fd;
            m_path = path;
            m_owner = ::getpid();
            Register(this);
            // A copy whose locks work guards the folder through the locked file, naming itself.
            if (HeldThrough(lockedPath, false)) {
                const std::string holderPath = m_path;
                m_path = path;
                Release();
                m_path = holderPath;
                return HELD_ELSEWHERE;
            }
            if (!StartRefreshing()) {
                Release();
                return Unavailable(path, kNoThread);
            }
            return ACQUIRED;
        }
        if (errno != EEXIST) return Unavailable(path, reason);

        // Someone's file: held unless it names a process that is gone, or one that cannot be
        // seen and leaves it unrefreshed.
        std::string text;
        const int read = ReadOwnerFile(path, text, reason);
        if (read == 0) continue;  // let go of in between
        if (read < 0) return Unavailable(path, reason);
        VS_LOCK_OWNER owner;
        if (!owner.Parse(text)) return Unavailable(path, kNamesNoProcess);
        Step("read");
        Owner judged = Judge(owner);
        Look seen;
        bool watched = false;
        if (judged == UNSEEN) {
            const Sign sign = WatchForRefresh(path, text, seen);
            if (sign == CHANGED) continue;
            judged = sign == REFRESHED ? LIVE : GONE;
            watched = true;
        }
        if (judged != GONE) {
            m_heldByLock = false;
            return Held(path, owner);
        }
        const Result removed = RemoveStale(path, text, watched ? &seen : nullptr, 0);
        if (removed != ACQUIRED) return removed;
    }
    return Unavailable(path, kKeepsBeingReplaced);
}

// Only the start that made the claim file for a stale file's content removes a file of that
// content, and no file gets that content again (its process is gone): the file there is removed
// when it still holds it (unrefreshed since it was watched), by one start whatever the timing.
// A file that cannot be removed is named with the reason. ACQUIRED: go on.
gcInstanceLock::Result gcInstanceLock::RemoveStale(const std::string& path, const std::string& content,
                                                   const Look* still, int depth) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(content)));
    const std::string claim = m_claimBase + ".claim." + hash;
    Reason reason;
    const int fd = CreateWhole(claim, m_me.Text(), reason);
    if (fd >= 0) {
        Step("claimed");
        Result result = ACQUIRED;
        Look now;
        if (LookAt(path, content, now) && (!still || SameLook(now, *still))) {
            Step("removing");
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) result = Unavailable(path, CannotRemove(errno));
        }
        struct stat mine {
        }, there{};
        if (::fstat(fd, &mine) == 0 && ::lstat(claim.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
            mine.st_ino == there.st_ino && ::unlink(claim.c_str()) != 0 && errno != ENOENT && result == ACQUIRED)
            result = Unavailable(claim, CannotRemove(errno));
        ::close(fd);
        return result;
    }
    if (errno != EEXIST) return Unavailable(claim, reason);
    // Another start takes the file over, or one that did ended half-way.
    std::string text;
    const int read = ReadOwnerFile(claim, text, reason);
    if (read == 0) return ACQUIRED;
    if (read < 0) return Unavailable(claim, reason);
    VS_LOCK_OWNER owner;
    if (!owner.Parse(text)) return Unavailable(claim, kNamesNoProcess);
    Owner judged = Judge(owner);
    Look seen;
    bool watched = false;
    if (judged == UNSEEN) {
        // A claimant that runs removes its claim at once.
        const Sign sign = WatchForRefresh(claim, text, seen);
        if (sign == CHANGED) return ACQUIRED;
        judged = sign == REFRESHED ? LIVE : GONE;
        watched = true;
    }
    if (judged != GONE) {
        m_heldByLock = false;
        return Held(claim, owner);
    }
    if (depth >= 3) return Unavailable(claim, kLeftByAStartThatEnded);
    return RemoveStale(claim, text, watched ? &seen : nullptr, depth + 1);
}

bool gcInstanceLock::OwnsFileAt(const std::string& path) const {
    struct stat mine {
    }, there{};
    return m_fd >= 0 && ::fstat(m_fd, &mine) == 0 && ::lstat(path.c_str(), &there) == 0 &&
           mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

void gcInstanceLock::Release() {
    if (m_fd >= 0) {
        StopRefreshing();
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
