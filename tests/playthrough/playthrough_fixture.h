#pragma once
// Scratch folders and child processes for the play-through tests.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game_driver.h"

namespace playthrough {

// A scratch folder with "data" and "run" for the per-user folders of one start.
struct Scratch {
    fs::path root;
    Scratch() {
        std::string pattern = std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch/play-XXXXXX";
        fs::create_directories(std::string(SOLITAIRE_BUILD_DIR) + "/test-scratch");
        root = ::mkdtemp(pattern.data());
        fs::create_directories(root / "data");
        fs::create_directories(root / "run");
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

using Options = std::vector<std::pair<std::string, std::string>>;

// The user folder of the game under a scratch folder.
inline fs::path UserFolder(const fs::path& user) { return user / "data/Tarnwel/Solitaire"; }

// Starts the game with the script in a child process; its pid.
inline pid_t StartGame(const fs::path& start, const fs::path& user, const GameDriver::Script& script,
                       const fs::path& shots = {}, const Options& options = {}, const fs::path& watchVersions = {},
                       bool continueShots = false) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        GameDriver::continueShots = continueShots;
        setenv("XDG_DATA_HOME", (user / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (user / "run").c_str(), 1);
        if (!watchVersions.empty()) GameDriver::WatchFile(UserFolder(user) / "players.xml", watchVersions);
        const int status = GameDriver::Run(start, script, shots, options);
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return child;
}

inline int WaitForGame(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the game with the script in a child process; its exit status. A later start of the same
// play continues the shots already in the folder.
inline int RunGame(const fs::path& start, const fs::path& user, const GameDriver::Script& script,
                   const fs::path& shots = {}, const Options& options = {}, bool continueShots = false) {
    return WaitForGame(StartGame(start, user, script, shots, options, {}, continueShots));
}

}  // namespace playthrough
