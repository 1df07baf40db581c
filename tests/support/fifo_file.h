#pragma once
// A FIFO put where a file is expected. Should a reader get stuck opening or reading it, the FIFO
// lets it go after a while (a writer comes and leaves), so a test fails instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class FifoFile {
public:
    explicit FifoFile(std::string path, std::chrono::milliseconds patience = std::chrono::seconds(3))
        : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (made_) watch_ = std::thread([this, patience] { Watch(patience); });
    }
    ~FifoFile() {
        stop_ = true;
        if (watch_.joinable()) watch_.join();
        if (made_) ::unlink(path_.c_str());
    }
    FifoFile(const FifoFile&) = delete;
    FifoFile& operator=(const FifoFile&) = delete;

    bool Made() const { return made_; }
    // True when some reader was stuck on the FIFO and had to be let go.
    bool HeldAReader() const { return held_; }

private:
    void Watch(std::chrono::milliseconds patience) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A writer's open succeeds only while a reader has the FIFO open.
        while (!stop_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                held_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> held_{false};
    std::thread watch_;
};

}  // namespace testsupport
