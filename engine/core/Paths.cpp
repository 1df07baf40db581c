/*
 * Holds the process-wide application, data and current folder paths in a singleton created on
 * first use, and loads resource entries from loose files or zip packages. LoadEntryData decides
 * the source from what the package path is on disk. It reads the bytes through ReadFile (plain or
 * vntlzo) or through VCZipArchive. Only after a successful read does it replace the entry's
 * previous data.
 */
#include "core/Paths.h"

#include "core/Callback.h"
#include "core/LzoFile.h"
#include "core/ResourceRepository.h"
#include "core/ZipPackage.h"
#include "platform/UserFolder.h"

#include <unistd.h>

#include <algorithm>
#include <climits>

namespace {

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return std::string();
    std::string dir = buf;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    return dir;
}

}  // namespace

VCPaths& VCPaths::Instance() {
    static VCPaths instance;
    return instance;
}

VCPaths::VCPaths() {
    std::string cwd = CurrentDirectory();
    // At the root, keeping "/" would give "//" and "//Resources/"; clearing it yields "/" and
    // "/Resources/".
    if (cwd == "/") cwd.clear();
    m_appFolder = cwd + "/";
    m_dataFolder = cwd + "/Resources/";
    // A missing data folder is reported, not made: a start that fails leaves nothing behind.
    if (GetFileKind(m_dataFolder) != FILE_KIND_FOLDER) FireHook(HookError);
    // If the data folder cannot be entered, the current folder stays the application folder.
    if (::chdir(m_dataFolder.c_str()) == 0)
        m_currentFolder = m_dataFolder;
    else
        m_currentFolder = m_appFolder;
}

const std::string& VCPaths::GetCurrentFolder() {
    m_currentFolder = CurrentDirectory();
    return m_currentFolder;
}

std::optional<std::string> VCPaths::GetAppDataFolder() { return GetUserAppDataFolder(); }

int VCPaths::ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error) {
    VCLzoFile file;
    if (!file.Open(path.c_str())) {
        if (error) *error = "cannot open file: " + file.GetOpenError();
        return LOAD_NOT_OPENED;
    }
    // Open already bounds compressed sizes; this check also bounds plain files before the buffer
    // is allocated.
    if (file.GetSize() > VCLzoFile::kMaxUnpackedSize) {
        if (error) *error = "file too large";
        return LOAD_READ_FAILED;
    }
    std::vector<std::uint8_t> data(file.GetSize());
    if (!file.Read(data.data(), data.size())) {
        if (error) *error = file.IsCompressed() ? "bad compressed data" : "read failed";
        return LOAD_READ_FAILED;
    }
    bytes = std::move(data);
    return LOAD_OK;
}

int VCPaths::LoadEntryData(VCResourceEntry& entry, const std::string& dataFolder, std::string_view password,
                           std::string* error) {
    auto fail = [&](int code, const char* reason) {
        if (error) *error = reason;
        return code;
    };
    std::string full = dataFolder + entry.packagePath;
    // An empty full path, from an empty data folder and an empty package path, is checked as "."
    // (the current directory).
    const int kind = GetFileKind(full.empty() ? std::string(".") : full);
    if (kind == FILE_KIND_MISSING) return fail(LOAD_MISSING, "package missing");
    if (entry.fileName.empty()) return fail(LOAD_MISSING, "no file name");

    std::vector<std::uint8_t> bytes;
    // A folder package means the file sits loose inside it; any other existing path is opened as a
    // zip archive.
    if (kind == FILE_KIND_FOLDER) {
        if (!full.empty() && full.back() != '/') full += '/';
        full += entry.fileName;
        const int rc = ReadFile(full, bytes, error);
        if (rc != LOAD_OK) return rc;
    } else {
        VCZipArchive zip;
        if (!zip.Open(full)) return fail(LOAD_MISSING, "package is not a readable zip");
        VS_ZIP_ENTRY_INFO pos;
        pos.name = entry.fileName;
        pos.posInCentralDir = entry.zipPosInCentralDir;
        pos.fileIndex = entry.zipFileIndex;
        std::string reason;
        // The stored central-directory position is passed only when the entry has one, and the
        // password only when the entry is marked as using one.
        if (!zip.Read(entry.fileName, entry.hasZipPosition ? &pos : nullptr,
                      entry.usesPassword ? password : std::string_view(), bytes, reason)) {
            if (error) *error = reason;
            return LOAD_READ_FAILED;
        }
    }
    // The size is an int32 and one terminator byte is appended, so at most INT32_MAX - 1 bytes are
    // accepted.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX - 1)) return fail(LOAD_READ_FAILED, "file too large");
    // The old data is freed only at this point, so any earlier failure leaves the entry untouched.
    FreeEntryData(entry);
    entry.size = static_cast<std::int32_t>(bytes.size());
    bytes.reserve(bytes.size() + 1);  // exactly one more byte: kept data holds no spare half
    // entry.size excludes this NUL: a 5-byte file is stored as 6 bytes with size 5.
    bytes.push_back(0);
    entry.bytes = std::move(bytes);
    entry.data = entry.bytes.data();
    entry.kind = RESOURCE_KIND_BYTES;
    return LOAD_OK;
}

void VCPaths::FreeEntryData(VCResourceEntry& entry) {
    if (entry.kind == RESOURCE_KIND_BYTES || entry.kind == RESOURCE_KIND_DATA) {
        // Swapping with an empty vector releases the capacity, which clear() would keep; other
        // kinds are left unchanged.
        std::vector<std::uint8_t>().swap(entry.bytes);
        entry.data = nullptr;
        entry.kind = RESOURCE_KIND_NONE;
    }
}
