/*
 * Finds per-user folders from XDG variables or HOME, and creates the app-data/company/product
 * folder. MakeUserFolder vets both names, builds the path under the app-data folder, and notes
 * which levels do not exist yet. It then creates them and confirms that the result is a folder.
 */
#include "platform/UserFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// $variable, else $HOME/fallback; only absolute folders count.
std::optional<std::string> XdgFolder(const char* variable, const char* fallback) {
    // Unset, empty and relative values are all passed over. For example, XDG_DATA_HOME="data"
    // falls back to HOME.
    auto usable = [](const char* v) { return v && v[0] == '/'; };
    std::string folder;
    if (const char* xdg = std::getenv(variable); usable(xdg)) {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); usable(home)) {
        folder = std::string(home) + fallback;
    } else {
        return std::nullopt;
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes have been stripped, except for a lone "/": "/home/u//" becomes "/home/u".
    return folder;
}

}  // namespace

std::optional<std::string> GetUserAppDataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::optional<std::string> GetUserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", "/.cache"); }

bool IsSafeFolderComponent(std::string_view value) {
    if (value.empty() || value == "." || value == "..") return false;
    // Any ".." inside the name is refused, such as "a..b", not only a name that is exactly "..".
    if (value.find("..") != std::string_view::npos) return false;
    for (char c : value)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

namespace {

// What a variable gives for the user folder: nothing, or a folder that is not absolute.
std::string DescribeVariable(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) return std::string(variable) + " unset";
    if (!*value) return std::string(variable) + " empty";
    return std::string(variable) + " \"" + value + "\" not an absolute folder";
}

}  // namespace

bool MakeUserFolder(std::string_view company, std::string_view product, std::string& folder, std::string* error,
                    std::vector<std::string>* created) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    if (!IsSafeFolderComponent(company)) return fail("unusable company folder name");
    if (!IsSafeFolderComponent(product)) return fail("unusable product folder name");
    auto base = GetUserAppDataFolder();
    if (!base)
        return fail("no per-user data folder (" + DescribeVariable("XDG_DATA_HOME") + ", " + DescribeVariable("HOME") +
                    ")");
    std::string path = *base + "/" + std::string(company) + "/" + std::string(product);
    std::error_code ec;
    // The folders this call makes, deepest first.
    std::vector<std::string> missing;
    // Walks up from the full path and stops at the first level that exists in any form.
    // symlink_status does not follow links, so a dangling link also stops the walk.
    for (std::filesystem::path p = path; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        if (std::filesystem::exists(std::filesystem::symlink_status(p, ec))) break;
        missing.push_back(p.string());
    }
    // Errors land in ec. Success is judged by is_directory below, so a path that exists as a file
    // fails.
    std::filesystem::create_directories(path, ec);
    // Filled even when creation fails: it lists the levels that were missing before the attempt.
    if (created) *created = std::move(missing);
    if (!std::filesystem::is_directory(path, ec)) return fail("cannot create folder " + path);
    folder = path + "/";
    return true;
}
