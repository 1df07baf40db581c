#pragma once
// Scratch folders and hand-made files (vntlzo, zip) for the file and repository tests.

#include "core/ZipCrypto.h"

#include <lzo1x.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fixtures {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed again at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        for (;;) {
            m_path = fs::temp_directory_path() / ("solitaire-files-" + std::to_string(rd()));
            if (fs::create_directory(m_path)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder with a trailing '/'.
    std::string Str() const { return m_path.string() + "/"; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline void PutU16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// The six magic bytes, a declared size and one LZO1X block of data.
inline std::string LzoBlock(const std::string& data) {
    static const bool ready = lzo_init() == LZO_E_OK;
    (void)ready;
    std::vector<unsigned char> out(data.size() + data.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint outLen = out.size();
    lzo1x_1_compress(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(), &outLen,
                     work.data());
    return std::string(reinterpret_cast<const char*>(out.data()), outLen);
}

inline std::string Vntlzo(const std::string& data, std::uint32_t declaredSize, const std::string& block) {
    std::string s = "vntlzo";
    PutU32(s, declaredSize);
    return s + block;
}

inline std::string Vntlzo(const std::string& data) {
    return Vntlzo(data, static_cast<std::uint32_t>(data.size()), LzoBlock(data));
}

// Runs Debian's zip in folder over the given names; with a password the entries are encrypted.
inline bool RunZip(const std::string& folder, const std::string& archive, const std::string& names,
                   const std::string& password = std::string(), bool store = false) {
    std::string cmd = "cd '" + folder + "' && zip -q -X " + std::string(store ? "-0 " : "");
    if (!password.empty()) cmd += "-P '" + password + "' ";
    cmd += "'" + archive + "' " + names + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// One entry for a hand-built zip: what the headers claim can differ from the data.
struct ZipItem {
    ZipItem(std::string name_, std::string data_, bool deflate_ = false, std::string password_ = {})
        : name(std::move(name_)), data(std::move(data_)), deflate(deflate_), password(std::move(password_)) {}
    std::string name;
    std::string data;
    bool deflate = false;
    std::string password;            // encrypt with the traditional cipher when set
    std::int64_t declaredSize = -1;  // uncompressed size written in the headers (-1: real)
    std::int64_t declaredCrc = -1;   // CRC written in the headers (-1: real)
    bool truncateData = false;       // store only half of the (compressed) bytes
};

inline std::string RawDeflate(const std::string& data) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, data.size()) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A minimal zip (no data descriptors, no extra fields) built byte by byte.
inline std::string BuildZip(const std::vector<ZipItem>& items) {
    std::string body, central;
    for (const ZipItem& it : items) {
        const std::uint32_t realCrc =
            crc32(0L, reinterpret_cast<const Bytef*>(it.data.data()), static_cast<uInt>(it.data.size()));
        const std::uint32_t crc = it.declaredCrc < 0 ? realCrc : static_cast<std::uint32_t>(it.declaredCrc);
        const std::uint32_t size = it.declaredSize < 0 ? static_cast<std::uint32_t>(it.data.size())
                                                       : static_cast<std::uint32_t>(it.declaredSize);
        std::string payload = it.deflate ? RawDeflate(it.data) : it.data;
        std::uint16_t flags = 0;
        if (!it.password.empty()) {
            flags |= 1;
            std::string header(12, '\x5a');
            header[11] = static_cast<char>(crc >> 24);
            std::string all = header + payload;
            VCZipCrypto crypto(it.password);
            crypto.Encrypt(reinterpret_cast<std::uint8_t*>(all.data()), all.size());
            payload = all;
        }
        if (it.truncateData) payload.resize(payload.size() / 2);
        const std::uint32_t offset = static_cast<std::uint32_t>(body.size());
        auto common = [&](std::string& s) {
            PutU16(s, 20);  // version needed
            PutU16(s, flags);
            PutU16(s, it.deflate ? 8 : 0);  // method
            PutU16(s, 0);                   // time
            PutU16(s, 0x21);                // date
            PutU32(s, crc);
            PutU32(s, static_cast<std::uint32_t>(payload.size()));
            PutU32(s, size);
            PutU16(s, static_cast<std::uint16_t>(it.name.size()));
            PutU16(s, 0);  // extra length
        };
        PutU32(body, 0x04034b50);
        common(body);
        body += it.name + payload;

        PutU32(central, 0x02014b50);
        PutU16(central, 20);  // version made by
        common(central);
        PutU16(central, 0);  // comment length
        PutU16(central, 0);  // disk
        PutU16(central, 0);  // internal attributes
        PutU32(central, 0);  // external attributes
        PutU32(central, offset);
        central += it.name;
    }
    std::string zip = body + central;
    PutU32(zip, 0x06054b50);
    PutU16(zip, 0);
    PutU16(zip, 0);
    PutU16(zip, static_cast<std::uint16_t>(items.size()));
    PutU16(zip, static_cast<std::uint16_t>(items.size()));
    PutU32(zip, static_cast<std::uint32_t>(central.size()));
    PutU32(zip, static_cast<std::uint32_t>(body.size()));
    PutU16(zip, 0);
    return zip;
}

}  // namespace fixtures
