#pragma once
// Zip packages through minizip. Entries are read raw and, when encrypted, decrypted with the
// traditional zip cipher, inflated with zlib and checked against their CRC.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// SniffArchiveMagic results.
enum : int {
    ARCHIVE_UNREADABLE = -1,
    ARCHIVE_UNKNOWN = 0,
    ARCHIVE_ZIP = 1,
};

// -1 when the file cannot be opened, ARCHIVE_ZIP when it begins with 'P', 'K', 3, else 0.
int SniffArchiveMagic(const std::string& path);

// One stored file as listed: its name and where it sits in the central directory.
struct VS_ZIP_ENTRY_INFO {
    std::string name;
    std::uint64_t posInCentralDir = 0;
    std::uint64_t fileIndex = 0;
};

class VCZipArchive {
public:
    // Largest entry (unpacked) that is read.
    static constexpr std::uint64_t kMaxEntrySize = 256u * 1024u * 1024u;
    // Longest stored name the format can hold; the name buffer is sized from each header.
    static constexpr std::size_t kMaxNameLength = 65535;

    VCZipArchive() = default;
    ~VCZipArchive();
    VCZipArchive(const VCZipArchive&) = delete;
    VCZipArchive& operator=(const VCZipArchive&) = delete;

    bool Open(const std::string& path);
    // Reads from a buffer that must outlive the archive.
    bool OpenMemory(const std::uint8_t* data, std::size_t size);
    void Close();
    bool IsOpen() const { return m_zip != nullptr; }

    // Every stored name (folder entries included) in archive order; false when the archive
    // is not open or its directory cannot be walked.
    bool List(std::vector<VS_ZIP_ENTRY_INFO>& entries);

    // Reads the stored file named exactly name. Uses the listed position when given and
    // still naming the same file, else looks the name up. On failure error holds the reason.
    bool Read(std::string_view name, const VS_ZIP_ENTRY_INFO* position, std::string_view password,
              std::vector<std::uint8_t>& bytes, std::string& error);

private:
    bool CurrentName(std::string& name);
    bool ReadCurrent(std::string_view password, std::vector<std::uint8_t>& bytes, std::string& error);

    void* m_zip = nullptr;
    struct MemorySource;
    MemorySource* m_memory = nullptr;
};

// Appends the stored names of every entry of a zip file, in archive order; nothing when the
// file is not a zip or cannot be opened.
void ListZipEntries(const std::string& path, std::deque<std::string>& list);
