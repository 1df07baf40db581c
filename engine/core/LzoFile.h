#pragma once
// Reads one file that is either plain or a "vntlzo" file: the six bytes "vntlzo", a 32-bit
// little-endian unpacked size and one LZO1X block.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class VCLzoFile {
public:
    // Largest unpacked size a header may declare.
    static constexpr std::size_t kMaxUnpackedSize = 256u * 1024u * 1024u;
    static constexpr std::size_t kHeaderSize = 10;
    // LZO1X cannot unpack beyond about 255 bytes per packed byte; a header claiming more is false.
    static constexpr std::size_t kMaxRatio = 1024;

    VCLzoFile() = default;
    ~VCLzoFile();
    VCLzoFile(const VCLzoFile&) = delete;
    VCLzoFile& operator=(const VCLzoFile&) = delete;

    // False when a file is already open, it cannot be opened or is not a regular file (a FIFO
    // is refused without waiting), the header is cut short,
    // the declared size is over the limit, or the decompressor cannot start.
    bool Open(const char* path);
    // Same on an already open stream; the reader owns it from now on (also on failure).
    bool Attach(std::FILE* file);
    // Fills buffer (capacity bytes, at least GetSize()) with the data. A bad block is a failure.
    bool Read(void* buffer, std::size_t capacity);
    void Close();

    bool IsOpen() const { return m_file != nullptr; }
    bool IsCompressed() const { return m_compressed; }
    // Unpacked size for a compressed file, else the file length.
    std::size_t GetSize() const { return m_size; }
    // Length of the open file, by seeking to the end and back; 0 without a file.
    std::size_t GetFileLength();
    // Why the last Open could not open the file.
    const std::string& GetOpenError() const { return m_error; }

private:
    std::FILE* m_file = nullptr;
    std::size_t m_size = 0;
    bool m_compressed = false;
    bool m_ready = false;
    std::string m_error;
};
