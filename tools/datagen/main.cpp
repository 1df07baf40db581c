// datagen: writes the data files whose shipped form is not hand-editable.
//   datagen <data folder> <source folder>
// - "data/share/main/other/editions.plist": the binary property list of <source>/editions.xml;
// - "data/share/main/other/screen_loading.xml": <source>/screen_loading.xml as a vntlzo file;
// - "data/share/image/loading.zip": the loading images, encrypted with the archive password.

#include <lzo/lzo1x.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ResourceRepository.h"
#include "data/PlistFormat.h"

namespace fs = std::filesystem;

namespace {

bool ReadAll(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool Fail(const std::string& what) {
    std::fprintf(stderr, "datagen: %s\n", what.c_str());
    return false;
}

bool MakeBinaryPlist(const fs::path& source, const fs::path& target) {
    std::vector<uint8_t> xml;
    if (!ReadAll(source, xml)) return Fail("cannot read " + source.string());
    VNT::gAnyDict root;
    try {
        Plist::readPlist(xml.data(), xml.size(), root);
    } catch (const Plist::PlistError& e) {
        return Fail(source.string() + ": " + e.what());
    }
    if (!WriteAll(target, Plist::writePlistToVector(root))) return Fail("cannot write " + target.string());
    return true;
}

bool MakeLzoFile(const fs::path& source, const fs::path& target) {
    std::vector<uint8_t> plain;
    if (!ReadAll(source, plain)) return Fail("cannot read " + source.string());
    if (lzo_init() != LZO_E_OK) return Fail("lzo_init failed");
    std::vector<uint8_t> packed(plain.size() + plain.size() / 16 + 64 + 3);
    std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint packedSize = 0;
    if (lzo1x_1_compress(plain.data(), plain.size(), packed.data(), &packedSize, work.data()) != LZO_E_OK)
        return Fail("cannot compress " + source.string());
    std::vector<uint8_t> out = {'v', 'n', 't', 'l', 'z', 'o'};
    const uint32_t size = static_cast<uint32_t>(plain.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    if (!WriteAll(target, out)) return Fail("cannot write " + target.string());
    return true;
}

bool MakeEncryptedZip(const std::vector<fs::path>& files, const fs::path& target, const char* password) {
    std::error_code ec;
    fs::remove(target, ec);
    zipFile zip = zipOpen64(target.string().c_str(), APPEND_STATUS_CREATE);
    if (!zip) return Fail("cannot create " + target.string());
    bool ok = true;
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes;
        if (!ReadAll(file, bytes)) {
            ok = Fail("cannot read " + file.string());
            break;
        }
        const uLong crc = crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()));
        zip_fileinfo info{};
        const std::string name = file.filename().string();
        if (zipOpenNewFileInZip3(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, password,
                                 crc) != ZIP_OK ||
            zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            ok = Fail("cannot add " + name + " to " + target.string());
            break;
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK) ok = Fail("cannot finish " + target.string());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: datagen <data folder> <source folder>\n");
        return 2;
    }
    const fs::path data = argv[1], source = argv[2];
    const fs::path other = data / "data/share/main/other";
    const fs::path loading = data / "data/share/image/loading";
    bool ok = MakeBinaryPlist(source / "editions.xml", other / "editions.plist");
    ok = MakeLzoFile(source / "screen_loading.xml", other / "screen_loading.xml") && ok;
    ok = MakeEncryptedZip(
             {loading / "loading_background.png", loading / "loading_logo.png", loading / "loading_spinner.png"},
             data / "data/share/image/loading.zip", VCResourceRepository::kDefaultArchivePassword) &&
         ok;
    return ok ? 0 : 1;
}
