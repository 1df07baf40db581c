#pragma once
// Starts this benchmark again as a child of its own in a scratch folder: offscreen video, null
// audio, the per-user data folders inside the scratch folder (the cache folder stays this
// process's, as for a player's start), the build folder as its start folder and its standard
// output on a pipe.
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

// The child's pid and the read end of its output; false when it could not be started.
inline bool SpawnHeadlessChild(const std::string& self, const char* mode, const std::string& scratch, pid_t& pid,
                               int& out) {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                    "XDG_DATA_HOME=" + scratch + "/data", "XDG_RUNTIME_DIR=" + scratch + "/run"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_", 0) != 0 && entry.rfind("ALSOFT_", 0) != 0 &&
            (entry.rfind("XDG_", 0) != 0 || entry.rfind("XDG_CACHE_HOME=", 0) == 0))
            env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string selfArg = self, modeArg = mode;
    char* argv[] = {selfArg.data(), modeArg.data(), nullptr};
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string startFolder = std::filesystem::path(SOLITAIRE_RESOURCES_DIR).parent_path().string();
    posix_spawn_file_actions_addchdir_np(&actions, startFolder.c_str());
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out = pipeFds[0];
    return spawned == 0;
}

// A "key:" line of the process's /proc status in kB (VmRSS:, RssAnon:, ...); 0 when absent.
inline long StatusKb(pid_t pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const size_t length = std::strlen(key);
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, length, key) == 0) return std::atol(line.c_str() + length);
    return 0;
}
