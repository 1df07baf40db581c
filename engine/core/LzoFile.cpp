/*
 * Opens a file and decides from its header whether it is plain or an LZO1X-packed vntlzo file,
 * recording the size Read will deliver. Attach checks the header and the declared size up front,
 * so callers can size their buffer exactly. For packed files, Read reloads the whole block after
 * the 10-byte header and decompresses it into the caller's buffer. Close resets the state and runs
 * from the destructor and on every Attach failure.
 */
#include "core/LzoFile.h"

#include "platform/RegularFile.h"

#include <lzo1x.h>

#include <cstring>
#include <vector>

VCLzoFile::~VCLzoFile() { Close(); }

void VCLzoFile::Close() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_size = 0;
    m_compressed = false;
}

bool VCLzoFile::Open(const char* path) {
    if (m_file || !path) return false;
    // Only a regular file: a FIFO or device in its place would hold the reader for good.
    std::FILE* f = OpenRegularStream(path, &m_error);
    if (!f) return false;
    return Attach(f);
}

bool VCLzoFile::Attach(std::FILE* file) {
    if (!file) return false;
    // The reader holds one stream at a time, and Attach owns the stream it is given even on
    // failure, so the new stream is closed rather than leaked.
    if (m_file) {
        std::fclose(file);
        return false;
    }
    m_file = file;
    m_compressed = false;
    m_size = 0;

    unsigned char magic[6];
    const std::size_t got = std::fread(magic, 1, sizeof magic, m_file);
    if (got == sizeof magic && std::memcmp(magic, "vntlzo", 6) == 0) {
        unsigned char sz[4];
        if (std::fread(sz, 1, 4, m_file) != 4) {
            Close();
            return false;
        }
        // Little-endian: the bytes 00 10 00 00 decode to 4096.
        const std::size_t size =
            std::size_t(sz[0]) | (std::size_t(sz[1]) << 8) | (std::size_t(sz[2]) << 16) | (std::size_t(sz[3]) << 24);
        // Neither the limit nor more than the block could possibly unpack to.
        const std::size_t length = GetFileLength();
        const std::size_t packed = length > kHeaderSize ? length - kHeaderSize : 0;
        // Rejects impossible claims before anything is allocated: a 110-byte file has 100 packed
        // bytes, so any size above 100*1024+1024 = 103424 fails.
        if (size > kMaxUnpackedSize || size > packed * kMaxRatio + 1024) {
            Close();
            return false;
        }
        // lzo_init runs once per reader; Close does not reset m_ready.
        if (!m_ready) {
            if (lzo_init() != LZO_E_OK) {
                Close();
                return false;
            }
            m_ready = true;
        }
        m_compressed = true;
        m_size = size;
        return true;
    }
    // No vntlzo header, or a file shorter than six bytes: clear the end-of-file flag the probe
    // read may have set and rewind, so the plain read starts at byte 0.
    std::clearerr(m_file);
    if (std::fseek(m_file, 0, SEEK_SET) != 0) {
        Close();
        return false;
    }
    m_size = GetFileLength();
    return true;
}

std::size_t VCLzoFile::GetFileLength() {
    if (!m_file) return 0;
    const long here = std::ftell(m_file);
    if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<std::size_t>(end);
}

bool VCLzoFile::Read(void* buffer, std::size_t capacity) {
    // The capacity must cover the full size; a null buffer is accepted only when the size is 0.
    if (!m_file || (!buffer && m_size > 0) || capacity < m_size) return false;
    if (!m_compressed) {
        if (m_size == 0) return true;
        return std::fread(buffer, 1, m_size, m_file) == m_size;
    }

    const std::size_t length = GetFileLength();
    if (length < kHeaderSize || std::fseek(m_file, static_cast<long>(kHeaderSize), SEEK_SET) != 0) return false;
    std::vector<unsigned char> packed(length - kHeaderSize);
    if (!packed.empty() && std::fread(packed.data(), 1, packed.size(), m_file) != packed.size()) return false;
    // An empty block is valid only when the declared size is 0.
    if (m_size == 0 && packed.empty()) return true;
    if (packed.empty()) return false;

    // The output limit is the declared size: a block that unpacks to more fails here.
    unsigned char none = 0;
    // With a null buffer and a size of 0, a one-byte dummy gives the decompressor a non-null
    // target.
    unsigned char* out = buffer ? static_cast<unsigned char*>(buffer) : &none;
    lzo_uint outLen = static_cast<lzo_uint>(m_size);
    const int rc = lzo1x_decompress_safe(packed.data(), static_cast<lzo_uint>(packed.size()), out, &outLen, nullptr);
    // Bytes after the block (a packer's padding) are no fault when the block gave exactly the size.
    return (rc == LZO_E_OK || rc == LZO_E_INPUT_NOT_CONSUMED) && outLen == m_size;
}
