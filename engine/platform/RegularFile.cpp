/*
 * Opens and reads files only when they are regular files, without blocking on a FIFO at open.
 * OpenRegularFile checks the descriptor it opened with fstat, so the file that is checked is the
 * file that is read. OpenRegularStream wraps that descriptor in stdio, and both ReadRegularFile
 * overloads share ReadAll, which bounds the read at maxBytes.
 */
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenRegularFile(const std::string& path, std::uint64_t& size, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return -1;
    };
    // size stays 0 on every failure path.
    size = 0;
    // Non-blocking, so a FIFO without a writer cannot hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // When fstat itself fails, st stays zeroed, so the reason given is "not a regular file".
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(folder ? "is a folder" : "not a regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Clearing O_NONBLOCK lets later reads wait for data as usual; if F_GETFL fails, the flag
    // stays set.
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

std::FILE* OpenRegularStream(const std::string& path, std::string* error) {
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(path, size, error);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    // fdopen does not take the descriptor when it fails, so it is closed here; on success, fclose
    // on the stream closes it.
    if (!stream) {
        if (error) *error = std::strerror(errno);
        ::close(fd);
    }
    return stream;
}

namespace {

// Bytes is std::string or std::vector<uint8_t>; both offer reserve and range insert.
template <typename Bytes>
bool ReadAll(const std::string& path, std::size_t maxBytes, Bytes& bytes, std::string* error, bool* exists) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    if (exists) *exists = false;
    struct stat st {};
    // This stat only feeds exists: a file that stats but fails to open reports exists as true,
    // with the open's reason in error.
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (exists) *exists = true;
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(path, size, error);
    if (fd < 0) return false;
    // The length is checked as of the open; the loop checks again because the file may grow.
    if (size > maxBytes) {
        ::close(fd);
        return fail("file too large");
    }
    Bytes data;
    data.reserve(static_cast<std::size_t>(size));
    char buffer[65536];
    std::string reason;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reason = std::strerror(errno);
        // n == 0 means end of file, and n < 0 an error already stored in reason; either one ends
        // the loop.
        if (n <= 0) break;
        // The file may grow while it is read.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
            reason = "file too large";
            break;
        }
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (!reason.empty()) return fail(reason);
    // bytes is assigned only on success, so a failure leaves the caller's buffer unchanged.
    bytes = std::move(data);
    return true;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string* error,
                     bool* exists) {
    return ReadAll(path, maxBytes, bytes, error, exists);
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                     std::string* error, bool* exists) {
    return ReadAll(path, maxBytes, bytes, error, exists);
}
