#pragma once
// Folder listing and file kinds.

#include <deque>
#include <string>
#include <string_view>

// GetFileKind results.
enum : int {
    FILE_KIND_MISSING = 0,
    FILE_KIND_FILE = 1,
    FILE_KIND_FOLDER = 2,
};

// ListFolder modes.
enum : int {
    LIST_FILES = 0,
    LIST_FOLDERS = 1,
};

// 0 missing, 2 folder (a trailing '/' is fine), 1 anything else.
int GetFileKind(const std::string& path);

// Appends the names (not paths) in folder whose extension matches ("*" for any; compared
// without regard to case), sorted by name. Mode LIST_FILES takes files, LIST_FOLDERS
// sub-folders (never "." or ".."), any other mode nothing.
void ListFolder(const std::string& folder, std::deque<std::string>& list, int mode, std::string_view extension);

// Creates every missing folder along the path. False, with the reason, when a folder cannot be
// made or a piece of the path exists as something other than a folder.
bool CreateDirectories(const std::string& path, std::string* error = nullptr);
