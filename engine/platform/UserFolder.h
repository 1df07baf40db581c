#pragma once
// The per-user data folder: $XDG_DATA_HOME, else ~/.local/share.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The per-user application-data folder without a trailing separator; nothing when neither
// XDG_DATA_HOME nor HOME gives an absolute folder.
std::optional<std::string> GetUserAppDataFolder();

// The per-user cache folder without a trailing separator ($XDG_CACHE_HOME, else ~/.cache);
// nothing when neither gives an absolute folder. Not created here.
std::optional<std::string> GetUserCacheFolder();

// True when the value can name one folder level: not empty, no '/', '\\', NUL, and not "." or "..".
bool IsSafeFolderComponent(std::string_view value);

// The folder app-data/company/product/ (ending in '/'), created when missing; created receives the
// folders made, deepest first.
// Fails with a reason when a component is unsafe, the app-data folder is unavailable,
// or a folder cannot be created.
bool MakeUserFolder(std::string_view company, std::string_view product, std::string& folder,
                    std::string* error = nullptr, std::vector<std::string>* created = nullptr);
