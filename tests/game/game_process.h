#pragma once
// The built game binary as a separate process: a start folder over the built data with some files
// replaced, an environment of its own (headless unless a case says otherwise, scratch user
// folders), its output and its exit status.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/InstanceLock.h"
#include "game_fixture.h"

extern char** environ;

namespace gametest {

// A start folder whose "Resources" is the built data tree with some files replaced or added:
// folders on the way to a replaced file are made, every other entry is a link to the built one.
class StartFolder {
public:
    explicit StartFolder(const std::map<std::string, std::string>& files) {
        Fill(fs::path(SOLITAIRE_RESOURCES_DIR), folder.Path() / "Resources", "", files);
        for (const auto& [path, text] : files) WriteText(folder.Path() / "Resources" / path, text);
    }
    const fs::path& Path() const { return folder.Path(); }

private:
    static void Fill(const fs::path& built, const fs::path& into, const std::string& prefix,
                     const std::map<std::string, std::string>& files) {
        fs::create_directories(into);
        for (const auto& entry : fs::directory_iterator(built)) {
            const std::string relative = prefix + entry.path().filename().string();
            if (files.count(relative)) continue;
            const auto below = files.lower_bound(relative + "/");
            if (below != files.end() && below->first.rfind(relative + "/", 0) == 0)
                Fill(entry.path(), into / entry.path().filename(), relative + "/", files);
            else
                fs::create_symlink(entry.path(), into / entry.path().filename());
        }
    }
    ScratchFolder folder;
};

// The variables a run sets; a variable set to "" is left out. The rest come from this process,
// except its display, sound and per-user folder variables.
using Environment = std::map<std::string, std::string>;

// The runs share this process's cache folder (the test binary's scratch).
inline Environment HeadlessEnvironment(const fs::path& dataHome, const fs::path& runtime) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    return {{"SDL_VIDEODRIVER", "offscreen"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"ALSOFT_DRIVERS", "null"},
            {"XDG_DATA_HOME", dataHome.string()},
            {"XDG_RUNTIME_DIR", runtime.string()},
            {"XDG_CACHE_HOME", cache ? cache : ""}};
}

// A running copy of the game; its stdout and stderr go to a file. A wrapper (a program's full
// path and its arguments) starts the game in turn, as `unshare ... solitaire` does.
class GameProcess {
public:
    GameProcess(const fs::path& startFolder, const Environment& environment, std::vector<std::string> args = {},
                std::vector<std::string> wrapper = {}) {
        log_ = output_.Path() / "output.txt";
        std::vector<std::string> env;
        for (const auto& [name, value] : environment)
            if (!value.empty()) env.push_back(name + "=" + value);
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            const bool ours = name.rfind("SDL_", 0) == 0 || name.rfind("ALSOFT_", 0) == 0 ||
                              name.rfind("XDG_", 0) == 0 || name == "DISPLAY" || name == "WAYLAND_DISPLAY";
            if (!ours && environment.count(name) == 0) env.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string binary = std::string(SOLITAIRE_BUILD_DIR) + "/solitaire";
        std::vector<char*> argv;
        for (std::string& w : wrapper) argv.push_back(w.data());
        argv.push_back(binary.data());
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, startFolder.c_str());
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Signal(int signal) const {
        if (pid_ > 0) ::kill(pid_, signal);
    }
    // Its threads but the first that would take the signal (it is not blocked there).
    std::vector<pid_t> OtherThreadsTaking(int signal) const {
        std::vector<pid_t> threads;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path("/proc") / std::to_string(pid_) / "task", error)) {
            const pid_t thread = std::stoi(entry.path().filename().string());
            std::istringstream status(ReadText(entry.path() / "status"));
            for (std::string line; std::getline(status, line);)
                if (line.rfind("SigBlk:", 0) == 0 && thread != pid_ &&
                    !((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1))
                    threads.push_back(thread);
        }
        return threads;
    }
    void SignalThread(pid_t thread, int signal) const {
        if (pid_ > 0) ::syscall(SYS_tgkill, pid_, thread, signal);
    }
    // Waits for the end: the exit status, 128 + the signal that ended it, or -1 when it still
    // ran after the limit (it is then killed).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(120)) {
        if (pid_ <= 0 || status_ >= 0) return status_;
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                status_ = -1;
                return status_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }
    bool Running() {
        if (pid_ <= 0 || status_ >= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    std::string Output() const { return ReadText(log_); }

private:
    ScratchFolder output_;
    fs::path log_;
    pid_t pid_ = 0;
    int status_ = -1;
};

// Waits while the process runs for the condition; false when the process ended or the limit came
// first.
inline bool WaitFor(GameProcess& game, const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(120)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (!game.Running() || std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A "game.plist" of the standard edition in the language given.
inline std::string SettingsIn(const std::string& language) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>edition</key>"
           "<string>standard</string><key>lang</key><string>" +
           language + "</string><key>fullscreen</key><false/><key>player_hash</key><string></string></dict></plist>";
}

// A process of this host, not the game, that runs until the object ends.
class LiveProcess {
public:
    LiveProcess() {
        char sleepPath[] = "/bin/sleep", seconds[] = "120";
        char* argv[] = {sleepPath, seconds, nullptr};
        if (posix_spawn(&pid_, sleepPath, nullptr, nullptr, argv, environ) != 0) pid_ = 0;
    }
    ~LiveProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;
    pid_t Pid() const { return pid_; }
    VS_LOCK_OWNER Owner() const { return VS_LOCK_OWNER::OfProcess(pid_); }

private:
    pid_t pid_ = 0;
};

}  // namespace gametest
