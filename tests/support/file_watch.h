#pragma once
// Whether a file was read: a file that must not be read is watched while the code runs.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace testsupport {

// Whether the file (a link itself, not what it names) was read while run ran; nothing when it
// cannot be watched.
inline std::optional<bool> ReadWhile(const std::filesystem::path& file, const std::function<void()>& run) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const bool watched = fd >= 0 && inotify_add_watch(fd, file.c_str(), IN_ACCESS | IN_DONT_FOLLOW) >= 0;
    run();
    // Other events come too: the watch ends when the file is replaced or removed.
    bool read = false;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; watched && (n = ::read(fd, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            read = read || (event->mask & IN_ACCESS) != 0;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    if (fd >= 0) close(fd);
    if (!watched) return std::nullopt;
    return read;
}

}  // namespace testsupport
