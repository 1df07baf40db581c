/*
 * Resolves a name taken from data to a real path inside a folder, then either hands it to xdg-open
 * or starts it directly with posix_spawn, never through a shell. ResolveInsideFolder is the gate
 * that each public function passes first. OpenUrl chooses between RunProgram and OpenDocument by
 * whether the resolved path is an executable regular file.
 */
#include "platform/Launcher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

extern char** environ;

namespace fs = std::filesystem;

namespace {
// Compares whole components, not string prefixes, so /a/bc is not taken as inside /a/b; path must
// match every non-empty component of root.
bool IsInside(const fs::path& root, const fs::path& path) {
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // trailing separator of the root
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

bool Spawn(const std::string& program, const std::string& argument, bool searchPath) {
    std::string arg0 = program;
    std::string arg1 = argument;
    // argv ends with a null pointer; an empty argument leaves argv[1] null, so the program
    // receives only its own name.
    char* argv[3] = {arg0.data(), argument.empty() ? nullptr : arg1.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp looks the program up on PATH (for xdg-open), while posix_spawn takes it as a
    // path; rc is an error number rather than -1 with errno.
    int rc = searchPath ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ)
                        : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    return rc == 0;
}
}  // namespace

bool ResolveInsideFolder(const std::string& folder, const std::string& name, std::string& resolved) {
    // A name holding a NUL byte is refused before any path is built from it.
    if (folder.empty() || name.empty() || name.find('\0') != std::string::npos) return false;
    std::error_code ec;
    fs::path root = fs::canonical(fs::path(folder), ec);
    if (ec) return false;
    // canonical fails for a path that does not exist and follows links, so a link that points out
    // of root resolves outside it and is refused; the target == root test refuses names such as
    // ".".
    fs::path target = fs::canonical(root / fs::path(name), ec);
    if (ec || !IsInside(root, target) || target == root) return false;
    resolved = target.string();
    return true;
}

bool OpenDocument(const std::string& folder, const std::string& name) {
    std::string path;
    if (!ResolveInsideFolder(folder, name, path)) return false;
    return Spawn("xdg-open", path, true);
}

bool RunProgram(const std::string& folder, const std::string& name) {
    std::string path;
    if (!ResolveInsideFolder(folder, name, path)) return false;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return false;
    return Spawn(path, std::string(), false);
}

bool OpenUrl(const std::string& target) {
    std::error_code ec;
    fs::path start = fs::current_path(ec);
    if (ec) return false;
    std::string path;
    if (!ResolveInsideFolder(start.string(), target, path)) return false;
    struct stat st;
    // This check only chooses the branch; RunProgram resolves the name again and repeats its own
    // checks.
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0)
        return RunProgram(start.string(), target);
    return OpenDocument(start.string(), target);
}
