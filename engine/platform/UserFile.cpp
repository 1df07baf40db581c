#include "platform/UserFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& bytes, std::size_t maxBytes, bool* exists) {
    if (exists) *exists = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (exists) *exists = true;
    // Never waits on a pipe or device put in the file's place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        // The file may grow while it is read.
        if (data.size() + static_cast<size_t>(n) > maxBytes) {
            ok = false;
            break;
        }
        data.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (ok) bytes = std::move(data);
    return ok;
}

std::string WriteTemporaryFile(const std::string& target, const char* data, std::size_t size, std::string* error) {
    std::string path = target + ".tmp.XXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = Reason("cannot create a temporary file");
        return {};
    }
    const bool written = WriteAll(fd, data, size);
    const int writeErrno = errno;
    const bool synced = written && ::fsync(fd) == 0;
    const int syncErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (written && synced && closed) return path;
    errno = !written ? writeErrno : !synced ? syncErrno : errno;
    if (error) *error = Reason(!written ? "cannot write" : !synced ? "cannot sync" : "cannot close");
    ::unlink(path.c_str());
    return {};
}
