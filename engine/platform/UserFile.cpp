/*
 * Writes bytes into a new temporary file beside a target path. mkostemp creates the file
 * exclusively, with a random suffix and close-on-exec. WriteAll loops over partial and interrupted
 * writes, and the data is synced before the file is closed. Any failure removes the file and
 * reports the first step that failed, with its errno text.
 */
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
            // Interrupted by a signal before writing anything: try again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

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
