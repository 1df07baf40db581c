/*
 * Reads entries of zip archives through minizip, from a file or from a memory buffer. Open first
 * checks the file's leading bytes with SniffArchiveMagic, while OpenMemory routes minizip's I/O
 * callbacks to a MemorySource owned by the archive. List records each entry's name and directory
 * position. Read uses such a position as a shortcut before scanning by name, and ReadCurrent then
 * pulls the raw entry bytes, decrypts them with VCZipCrypto when flagged, inflates them itself and
 * checks size and CRC. Close releases the minizip handle and the memory source, and Open and
 * OpenMemory call it first.
 */
#include "core/ZipPackage.h"

#include "core/ZipCrypto.h"
#include "platform/RegularFile.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

int SniffArchiveMagic(const std::string& path) {
    std::FILE* f = OpenRegularStream(path);
    if (!f) return ARCHIVE_UNREADABLE;
    unsigned char magic[3] = {0, 0, 0};
    const std::size_t got = std::fread(magic, 1, 3, f);
    std::fclose(f);
    // Only the first three bytes are compared ("PK" then 3); a file shorter than that is unknown,
    // not unreadable.
    return (got == 3 && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3) ? ARCHIVE_ZIP : ARCHIVE_UNKNOWN;
}

// minizip I/O over a memory buffer.
struct VCZipArchive::MemorySource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    bool open = false;
};

namespace {

voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int mode) {
    // Only read access is allowed; the opaque pointer, the MemorySource, becomes the stream handle
    // that every other callback receives.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    return opaque;
}

template <class T>
T* Src(voidpf stream) {
    return static_cast<T*>(stream);
}

}  // namespace

namespace {
struct MemIo {
    template <class M>
    static uLong Read(voidpf, voidpf stream, void* buf, uLong size) {
        auto* m = Src<M>(stream);
        // Seek never lets pos pass size, so size - pos cannot wrap; at the end this copies nothing
        // and returns 0.
        const std::size_t n = std::min<std::size_t>(size, m->size - m->pos);
        if (n) std::memcpy(buf, m->data + m->pos, n);
        m->pos += n;
        return static_cast<uLong>(n);
    }
    template <class M>
    static ZPOS64_T Tell(voidpf, voidpf stream) {
        return Src<M>(stream)->pos;
    }
    template <class M>
    static long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        auto* m = Src<M>(stream);
        ZPOS64_T base = 0;
        switch (origin) {
            case ZLIB_FILEFUNC_SEEK_SET:
                base = 0;
                break;
            case ZLIB_FILEFUNC_SEEK_CUR:
                base = m->pos;
                break;
            case ZLIB_FILEFUNC_SEEK_END:
                base = m->size;
                break;
            default:
                return -1;
        }
        // Written so base + offset cannot overflow: with size 100, base 90 and offset 20, the test
        // 90 > 80 rejects it. Offsets are unsigned, so SEEK_END reaches only the very end.
        if (offset > m->size || base > m->size - offset) return -1;
        m->pos = static_cast<std::size_t>(base + offset);
        return 0;
    }
    static uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }
    // Closing releases nothing; the MemorySource belongs to the archive and is freed in
    // VCZipArchive::Close.
    static int Close(voidpf, voidpf) { return 0; }
    static int Error(voidpf, voidpf) { return 0; }
};
}  // namespace

VCZipArchive::~VCZipArchive() { Close(); }

void VCZipArchive::Close() {
    if (m_zip) {
        unzClose(static_cast<unzFile>(m_zip));
        m_zip = nullptr;
    }
    delete m_memory;
    m_memory = nullptr;
}

bool VCZipArchive::Open(const std::string& path) {
    Close();
    if (SniffArchiveMagic(path) != ARCHIVE_ZIP) return false;
    // minizip's own stdio, opening only a regular file.
    zlib_filefunc64_def io{};
    // Starts from minizip's stdio callbacks and replaces only the open, so reading, seeking and
    // closing still work on the stream it returns.
    fill_fopen64_filefunc(&io);
    io.zopen64_file = [](voidpf, const void* name, int mode) -> voidpf {
        const int access = mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER;
        if (!name || access != ZLIB_FILEFUNC_MODE_READ) return nullptr;
        return OpenRegularStream(static_cast<const char*>(name));
    };
    m_zip = unzOpen2_64(path.c_str(), &io);
    return m_zip != nullptr;
}

bool VCZipArchive::OpenMemory(const std::uint8_t* data, std::size_t size) {
    Close();
    // A null buffer is accepted only with size 0.
    if (!data && size) return false;
    m_memory = new MemorySource{data, size, 0, true};
    zlib_filefunc64_def io{};
    io.zopen64_file = MemOpen;
    io.zread_file = &MemIo::Read<MemorySource>;
    io.zwrite_file = &MemIo::Write;
    io.ztell64_file = &MemIo::Tell<MemorySource>;
    io.zseek64_file = &MemIo::Seek<MemorySource>;
    io.zclose_file = &MemIo::Close;
    io.zerror_file = &MemIo::Error;
    io.opaque = m_memory;
    m_zip = unzOpen2_64("memory", &io);
    if (!m_zip) {
        // With no minizip handle to close, only the memory source is dropped.
        delete m_memory;
        m_memory = nullptr;
    }
    return m_zip != nullptr;
}

bool VCZipArchive::CurrentName(std::string& name) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(static_cast<unzFile>(m_zip), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The first call only learns the name length, which is checked against kMaxNameLength; the
    // name is then read into a buffer of exactly that size. An empty name succeeds without the
    // second call.
    if (info.size_filename > kMaxNameLength) return false;
    name.assign(info.size_filename, '\0');
    if (info.size_filename == 0) return true;
    if (unzGetCurrentFileInfo64(static_cast<unzFile>(m_zip), &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK)
        return false;
    return true;
}

bool VCZipArchive::List(std::vector<VS_ZIP_ENTRY_INFO>& entries) {
    if (!m_zip) return false;
    unzFile zf = static_cast<unzFile>(m_zip);
    // Entries are appended to what the vector already holds. An archive with no entries succeeds
    // with nothing added, and a failure part way leaves the entries added so far.
    int rc = unzGoToFirstFile(zf);
    if (rc == UNZ_END_OF_LIST_OF_FILE) return true;
    while (rc == UNZ_OK) {
        VS_ZIP_ENTRY_INFO item;
        unz64_file_pos pos{};
        if (!CurrentName(item.name) || unzGetFilePos64(zf, &pos) != UNZ_OK) return false;
        item.posInCentralDir = pos.pos_in_zip_directory;
        item.fileIndex = pos.num_of_file;
        entries.push_back(std::move(item));
        rc = unzGoToNextFile(zf);
    }
    return rc == UNZ_END_OF_LIST_OF_FILE;
}

bool VCZipArchive::Read(std::string_view name, const VS_ZIP_ENTRY_INFO* position, std::string_view password,
                        std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    if (!m_zip) {
        error = "archive not open";
        return false;
    }
    unzFile zf = static_cast<unzFile>(m_zip);
    std::string current;
    bool found = false;
    if (position) {
        unz64_file_pos pos{position->posInCentralDir, position->fileIndex};
        // The saved position is used only when the entry there still has the requested name.
        found = unzGoToFilePos64(zf, &pos) == UNZ_OK && CurrentName(current) && current == name;
    }
    if (!found) {
        // The archive changed since it was listed, or no position: walk the directory once.
        for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK && !found;) {
            // rc changes only on a miss, so the loop stops on the first entry with the name or at
            // the end of the directory.
            if (CurrentName(current) && current == name)
                found = true;
            else
                rc = unzGoToNextFile(zf);
        }
    }
    if (!found) {
        error = "entry not found in archive";
        return false;
    }
    return ReadCurrent(password, bytes, error);
}

bool VCZipArchive::ReadCurrent(std::string_view password, std::vector<std::uint8_t>& bytes, std::string& error) {
    unzFile zf = static_cast<unzFile>(m_zip);
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        error = "cannot read entry header";
        return false;
    }
    if (info.uncompressed_size > kMaxEntrySize) {
        error = "entry too large";
        return false;
    }
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) {
        error = "unsupported compression method";
        return false;
    }
    // Bit 0 of the general-purpose flag marks traditional encryption.
    const bool encrypted = (info.flag & 1u) != 0;
    if (encrypted && password.empty()) {
        error = "entry is encrypted and no password is set";
        return false;
    }

    int method = 0;
    int level = 0;
    // Opened raw: minizip hands over the stored bytes without inflating, so decryption and
    // inflation are done below.
    if (unzOpenCurrentFile2(zf, &method, &level, 1) != UNZ_OK) {
        error = "cannot open entry";
        return false;
    }
    // Raw (possibly encrypted, possibly deflated) bytes, bounded by what the archive holds.
    std::vector<std::uint8_t> raw;
    // The header and 1 MiB of slack on top of the entry limit let compressed data somewhat larger
    // than its output through, while still bounding memory.
    const std::uint64_t rawLimit = kMaxEntrySize + VCZipCrypto::kHeaderSize + 1024 * 1024;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const int n = unzReadCurrentFile(zf, chunk, sizeof chunk);
        if (n < 0) {
            unzCloseCurrentFile(zf);
            error = "cannot read entry";
            return false;
        }
        if (n == 0) break;
        if (raw.size() + static_cast<std::size_t>(n) > rawLimit) {
            unzCloseCurrentFile(zf);
            error = "entry too large";
            return false;
        }
        raw.insert(raw.end(), chunk, chunk + n);
    }
    unzCloseCurrentFile(zf);

    std::size_t start = 0;
    if (encrypted) {
        if (raw.size() < VCZipCrypto::kHeaderSize) {
            error = "encrypted entry shorter than its header";
            return false;
        }
        VCZipCrypto crypto(password);
        const std::uint8_t check = crypto.DecryptHeader(raw.data());
        // With flag bit 3 set, the check byte comes from the second byte of dosDate; otherwise it
        // is the top byte of the CRC.
        const std::uint8_t expected = (info.flag & 8u) ? static_cast<std::uint8_t>((info.dosDate >> 8) & 0xFF)
                                                       : static_cast<std::uint8_t>(info.crc >> 24);
        if (check != expected) {
            error = "wrong archive password";
            return false;
        }
        crypto.Decrypt(raw.data() + VCZipCrypto::kHeaderSize, raw.size() - VCZipCrypto::kHeaderSize);
        start = VCZipCrypto::kHeaderSize;
    }

    const std::size_t size = static_cast<std::size_t>(info.uncompressed_size);
    const std::uint8_t* in = raw.data() + start;
    const std::size_t inSize = raw.size() - start;
    if (info.compression_method == 0) {
        if (inSize != size) {
            error = "stored entry size does not match";
            return false;
        }
        bytes.assign(in, in + inSize);
    } else {
        // The output grows with what actually inflates, up to one spare byte past the stated
        // size (which shows data running past it); the stated size alone allocates nothing.
        const std::size_t cap = size + 1;
        // Example: a stated size of 1,000,000 with 10,000 input bytes starts at max(65,536,
        // 40,000) = 65,536 bytes, then doubles on each fill up to the cap of 1,000,001.
        bytes.assign(std::min(cap, std::max<std::size_t>(64 * 1024, inSize * 4)), 0);
        z_stream zs{};
        // Negative window bits select raw deflate, the form zip entries store, with no zlib header
        // or trailer.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
            error = "cannot start inflation";
            bytes.clear();
            return false;
        }
        std::size_t inLeft = inSize;
        std::size_t produced = 0;
        bool overflow = false;
        int rc = Z_OK;
        for (;;) {
            if (produced == bytes.size()) {
                // A full buffer already at size + 1 bytes means the stream produced more than
                // stated.
                if (bytes.size() >= cap) {
                    overflow = true;
                    break;
                }
                bytes.resize(std::min(cap, bytes.size() * 2));
            }
            // Steps are capped at 2^30 because avail_in and avail_out are uInt.
            const uInt inStep = static_cast<uInt>(std::min<std::size_t>(inLeft, 1u << 30));
            const uInt outStep = static_cast<uInt>(std::min<std::size_t>(bytes.size() - produced, 1u << 30));
            zs.next_in = const_cast<Bytef*>(in + (inSize - inLeft));
            zs.avail_in = inStep;
            zs.next_out = bytes.data() + produced;
            zs.avail_out = outStep;
            rc = inflate(&zs, Z_NO_FLUSH);
            const std::size_t usedIn = inStep - zs.avail_in;
            const std::size_t usedOut = outStep - zs.avail_out;
            inLeft -= usedIn;
            produced += usedOut;
            // Z_BUF_ERROR only means no progress on this call; the stall test below decides
            // whether input has run out.
            if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
            if (usedIn == 0 && usedOut == 0 && produced < bytes.size())
                break;  // input used up before the end of the stream
        }
        inflateEnd(&zs);
        // Success needs both a proper end of stream and exactly the stated size. A stream that
        // ended at the wrong length or overflowed is a size mismatch; anything else is corrupt
        // data.
        if (rc != Z_STREAM_END || produced != size) {
            error = (overflow || rc == Z_STREAM_END) ? "entry size does not match" : "corrupt compressed data";
            bytes.clear();
            return false;
        }
        // Drops the spare byte; produced equals size here.
        bytes.resize(size);
    }
    // The CRC covers the output, so it also catches a wrong password that happened to pass the
    // one-byte header check.
    if (crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())) != info.crc) {
        error = "CRC mismatch";
        bytes.clear();
        return false;
    }
    return true;
}

void ListZipEntries(const std::string& path, std::deque<std::string>& list) {
    VCZipArchive zip;
    // Failures are silent: list gains nothing, since names are copied only after List fully
    // succeeds.
    if (!zip.Open(path)) return;
    std::vector<VS_ZIP_ENTRY_INFO> entries;
    if (!zip.List(entries)) return;
    for (auto& e : entries) list.push_back(std::move(e.name));
}
