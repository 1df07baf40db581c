// datagen: writes the data files whose shipped form is not hand-editable.
//   datagen <data folder> <source folder>
// - "data/share/main/other/editions.plist": the binary property list of <source>/editions.xml;
// - "data/share/main/other/screen_loading.xml": <source>/screen_loading.xml as a vntlzo file;
// - "data/share/image/loading.zip": the loading images, encrypted with the archive password;
// - "Pack03": the level pack in <source>/Pack03 as a zip package (no extension), encrypted the same;
// - "data/share/main/other/scenes_free.xml", "scenes_bowling.xml" and "scenes_chain.xml": the window
//   lists of the "free", "bowling" and "chain" editions, made from the shipped list in <data tree>
//   and the rules of the same name in <source> (see MakeSceneList).

#include <lzo/lzo1x.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/ResourceRepository.h"
#include "core/ZipCrypto.h"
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

// Raw deflate of the bytes.
bool Deflate(const std::vector<uint8_t>& plain, std::vector<uint8_t>& packed) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    packed.resize(deflateBound(&stream, static_cast<uLong>(plain.size())));
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return done;
}

// The entries are deflated and encrypted here (traditional zip encryption, the check byte from the
// CRC) and written raw: the library's own encryption is not relied upon.
bool MakeEncryptedZip(const std::vector<fs::path>& files, const fs::path& target, const char* password) {
    std::error_code ec;
    fs::remove(target, ec);
    zipFile zip = zipOpen64(target.string().c_str(), APPEND_STATUS_CREATE);
    if (!zip) return Fail("cannot create " + target.string());
    bool ok = true;
    uint32_t seed = 0x2F6B1D3u;
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes, packed;
        if (!ReadAll(file, bytes)) {
            ok = Fail("cannot read " + file.string());
            break;
        }
        const uLong crc = crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()));
        if (!Deflate(bytes, packed)) {
            ok = Fail("cannot compress " + file.string());
            break;
        }
        std::vector<uint8_t> sealed(VCZipCrypto::kHeaderSize);
        for (size_t i = 0; i + 2 < VCZipCrypto::kHeaderSize; ++i) {
            seed = seed * 1103515245u + 12345u;
            sealed[i] = static_cast<uint8_t>(seed >> 16);
        }
        sealed[10] = static_cast<uint8_t>(crc >> 16);
        sealed[11] = static_cast<uint8_t>(crc >> 24);
        sealed.insert(sealed.end(), packed.begin(), packed.end());
        VCZipCrypto crypto(password);
        crypto.Encrypt(sealed.data(), sealed.size());
        zip_fileinfo info{};
        const std::string name = file.filename().string();
        if (zipOpenNewFileInZip4(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                 1) != ZIP_OK ||
            zipWriteInFileInZip(zip, sealed.data(), static_cast<unsigned>(sealed.size())) != ZIP_OK ||
            zipCloseFileInZipRaw(zip, static_cast<uLong>(bytes.size()), crc) != ZIP_OK) {
            ok = Fail("cannot add " + name + " to " + target.string());
            break;
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK) ok = Fail("cannot finish " + target.string());
    return ok;
}

}  // namespace

// The file below the data tree that a resource name ("<package> <file>") stands for.
fs::path ResourcePath(const fs::path& tree, std::string name) {
    const size_t blank = name.find(' ');
    if (blank != std::string::npos) name[blank] = '/';
    return tree / name;
}

// An edition's window list ("free", "bowling", "chain"): every window of the shipped list, in its order, with each
// "replace" of the rules swapped in (once its description exists), followed by each "window" of the rules that the list
// lacks and whose description exists in the data tree (a window another part of the game brings joins once it is
// there).
bool MakeSceneList(const fs::path& tree, const fs::path& rules, const fs::path& target) {
    const fs::path shipped = tree / "data/share/main/other/scenes.xml";
    pugi::xml_document list, extra;
    if (!list.load_file(shipped.c_str())) return Fail("cannot read " + shipped.string());
    if (!extra.load_file(rules.c_str())) return Fail("cannot read " + rules.string());
    pugi::xml_node windows = list.document_element();
    std::set<std::string> listed;
    for (pugi::xml_node window : windows.children()) {
        pugi::xml_attribute file = window.attribute("file");
        for (pugi::xml_node swap : extra.document_element().children("replace"))
            if (file && std::string(file.value()) == swap.attribute("file").value() &&
                fs::exists(ResourcePath(tree, swap.attribute("with").value())))
                file.set_value(swap.attribute("with").value());
        if (file) listed.insert(file.value());
    }
    for (pugi::xml_node window : extra.document_element().children("window")) {
        const std::string file = window.attribute("file").value();
        if (listed.count(file) || !fs::exists(ResourcePath(tree, file))) continue;
        windows.append_child("window").append_attribute("file").set_value(file.c_str());
        listed.insert(file);
    }
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (!list.save_file(target.c_str(), "\t")) return Fail("cannot write " + target.string());
    return true;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: datagen <data folder> <source folder> <data tree>\n");
        return 2;
    }
    const fs::path data = argv[1], source = argv[2], tree = argv[3];
    const fs::path other = data / "data/share/main/other";
    const fs::path loading = data / "data/share/image/loading";
    bool ok = MakeBinaryPlist(source / "editions.xml", other / "editions.plist");
    ok = MakeLzoFile(source / "screen_loading.xml", other / "screen_loading.xml") && ok;
    ok = MakeEncryptedZip(
             {loading / "loading_background.jpg", loading / "loading_logo.png", loading / "loading_spinner.png"},
             data / "data/share/image/loading.zip", VCResourceRepository::kDefaultArchivePassword) &&
         ok;
    std::vector<fs::path> pack;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(source / "Pack03", ec))
        if (entry.is_regular_file()) pack.push_back(entry.path());
    std::sort(pack.begin(), pack.end());
    ok = (!pack.empty() || Fail("no files in " + (source / "Pack03").string())) && ok;
    ok = MakeEncryptedZip(pack, data / "Pack03", VCResourceRepository::kDefaultArchivePassword) && ok;
    for (const char* list : {"scenes_free.xml", "scenes_bowling.xml", "scenes_chain.xml"})
        ok = MakeSceneList(tree, source / list, other / list) && ok;
    return ok ? 0 : 1;
}
