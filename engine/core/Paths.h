#pragma once
// The process's folders and the loader of resource bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileSystem.h"

class VCResourceEntry;

// LoadEntryData results.
enum : int {
    LOAD_OK = 1,
    LOAD_MISSING = -1,  // package path missing, archive not a zip or empty
    LOAD_NOT_OPENED = -108,
    LOAD_READ_FAILED = -109,  // read, unpack, decrypt or CRC failure
};

class VCPaths {
public:
    // Created on first use: application folder = current directory + "/", data folder =
    // current directory + "/Resources/" (never created here), which becomes the current directory.
    static VCPaths& Instance();

    const std::string& GetAppFolder() const { return m_appFolder; }
    const std::string& GetResourcesFolder() const { return m_dataFolder; }
    // Reads the current directory again and returns it with '/' separators.
    const std::string& GetCurrentFolder();
    // The per-user application-data folder (no trailing separator); nothing when unavailable.
    static std::optional<std::string> GetAppDataFolder();

    static int GetFileKind(const std::string& path) { return ::GetFileKind(path); }
    static bool CreateDirectories(const std::string& path, std::string* error = nullptr) {
        return ::CreateDirectories(path, error);
    }

    // Loads the entry's bytes from dataFolder + its package path: a folder file (plain or
    // vntlzo) or a zip entry (decrypted with password when encrypted). On success the entry
    // holds the exact bytes followed by one NUL that size does not count, kind 1. On failure
    // the entry is unchanged and error (when given) holds the reason.
    static int LoadEntryData(VCResourceEntry& entry, const std::string& dataFolder, std::string_view password,
                             std::string* error = nullptr);
    // Frees raw bytes (kinds 1 and 5) and sets the kind to 0.
    static void FreeEntryData(VCResourceEntry& entry);

    // Reads a whole folder file, plain or vntlzo, into bytes (exact size, no terminator).
    static int ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

private:
    VCPaths();
    std::string m_appFolder;
    std::string m_dataFolder;
    std::string m_currentFolder;
};
