#pragma once
// Shared helpers of the game's tests: scratch folders, files, captured messages and a player set.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/InstanceLock.h"
#include "platform/MessageSink.h"

namespace gametest {

namespace fs = std::filesystem;

// A fresh folder below the test scratch area, removed with the object.
class ScratchFolder {
public:
    // Below base, else below the test's runtime folder.
    explicit ScratchFolder(const char* base = nullptr) {
        if (!base || ::access(base, W_OK) != 0) base = std::getenv("XDG_RUNTIME_DIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/game-XXXXXX";
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    std::string Str() const { return path_.string() + "/"; }

private:
    fs::path path_;
};

inline void WriteText(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a run wrote to the user folder: its names but the running copy's own lock file.
inline std::vector<std::string> WrittenNames(const fs::path& folder) {
    std::vector<std::string> names = Names(folder);
    std::erase(names, std::string(kInstanceLockName) + ".lock");
    return names;
}

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Captures every message shown while it lives.
class MessageLog {
public:
    MessageLog() {
        SetMessageCapture([this](const std::string& caption, const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.emplace_back(caption, text);
        });
    }
    ~MessageLog() { SetMessageCapture(nullptr); }
    std::vector<std::pair<std::string, std::string>> Messages() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    size_t Count() const { return Messages().size(); }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> messages_;
};

}  // namespace gametest
