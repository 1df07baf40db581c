#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::string gcInstanceLock::PathFor(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name + ".lock";
}

gcInstanceLock::Result gcInstanceLock::Acquire(const std::string& folder, const std::string& name) {
    Release();
    const std::string path = PathFor(folder, name);
    // A holder removes the file as it lets go: a lock taken on a file no longer at the path is
    // taken again on the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return UNAVAILABLE;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
            ::close(fd);
            return UNAVAILABLE;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            return held ? HELD_ELSEWHERE : UNAVAILABLE;
        }
        struct stat now {};
        if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            m_fd = fd;
            m_path = path;
            m_owner = ::getpid();
            return ACQUIRED;
        }
        ::close(fd);
    }
    return UNAVAILABLE;
}

void gcInstanceLock::Release() {
    if (m_fd < 0) return;
    // A forked child shares the lock with its parent and leaves the file to it.
    if (::getpid() == m_owner) ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}
