#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::string gcInstanceLock::PathFor(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && runtime[0] == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(runtime) + "/" + name + ".lock";
    const char* temp = std::getenv("TMPDIR");
    std::string folder = temp && temp[0] == '/' ? temp : "/tmp";
    return folder + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

gcInstanceLock::Result gcInstanceLock::Acquire(const std::string& name) {
    Release();
    const std::string path = PathFor(name);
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
    m_fd = fd;
    return ACQUIRED;
}

void gcInstanceLock::Release() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}
