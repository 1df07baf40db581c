/*
 * Wraps POSIX stat, opendir and mkdir to tell missing paths from files and folders, to list one
 * folder's files or sub-folders by extension in sorted order, and to create a folder path one
 * piece at a time.
 */
#include "core/FileSystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

int GetFileKind(const std::string& path) {
    if (path.empty()) return FILE_KIND_MISSING;
    struct stat st {};
    // stat follows symbolic links, so a broken link or any stat error reads as missing.
    if (::stat(path.c_str(), &st) != 0) return FILE_KIND_MISSING;
    return S_ISDIR(st.st_mode) ? FILE_KIND_FOLDER : FILE_KIND_FILE;
}

namespace {

bool ExtensionMatches(std::string_view name, std::string_view extension) {
    if (extension == "*") return true;
    // Needs a dot just before the extension and at least one character before that dot: "a.png"
    // and ".png" match "png", but "png" alone does not.
    if (name.size() <= extension.size() || name[name.size() - extension.size() - 1] != '.') return false;
    const std::string_view tail = name.substr(name.size() - extension.size());
    return std::equal(tail.begin(), tail.end(), extension.begin(), extension.end(), [](char a, char b) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

}  // namespace

void ListFolder(const std::string& folder, std::deque<std::string>& list, int mode, std::string_view extension) {
    if (mode != LIST_FILES && mode != LIST_FOLDERS) return;
    // An empty folder name lists the current directory.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    std::string base = folder;
    if (!base.empty() && base.back() != '/') base += '/';
    while (dirent* d = ::readdir(dir)) {
        const std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        const int kind = GetFileKind(base + std::string(name));
        // Entries that vanish between readdir and stat, or that are broken links, are skipped.
        if (kind == FILE_KIND_MISSING) continue;
        const bool isFolder = kind == FILE_KIND_FOLDER;
        if (isFolder != (mode == LIST_FOLDERS)) continue;
        if (!ExtensionMatches(name, extension)) continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir gives no fixed order, so names are sorted by byte value before being appended.
    std::sort(names.begin(), names.end());
    for (auto& n : names) list.push_back(std::move(n));
}

bool CreateDirectories(const std::string& path, std::string* error) {
    std::string p = path;
    // Backslashes are treated as separators.
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    if (GetFileKind(p) == FILE_KIND_FOLDER) return true;
    std::string prefix;
    std::size_t start = 0;
    while (start < p.size()) {
        const std::size_t slash = p.find('/', start);
        const std::size_t end = slash == std::string::npos ? p.size() : slash + 1;
        // The prefix grows one component at a time, including its slash: "/a/b" is checked as "/",
        // "/a/" and "/a/b".
        prefix.append(p, start, end - start);
        start = end;
        // The root itself is never created.
        if (prefix == "/") continue;
        const int kind = GetFileKind(prefix);
        if (kind == FILE_KIND_FOLDER) continue;
        // EEXIST is tolerated in case another process creates the folder between the check and
        // mkdir; the final check below confirms the result.
        if (kind == FILE_KIND_FILE || (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)) {
            if (error)
                *error = "cannot create folder " + prefix +
                         (kind == FILE_KIND_FILE ? ": a file is in the way" : std::string(": ") + std::strerror(errno));
            return false;
        }
    }
    return GetFileKind(p) == FILE_KIND_FOLDER;
}
