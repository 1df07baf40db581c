// Feeds arbitrary bytes to the zip listing and entry reader, with and without the password.
#include "core/ZipPackage.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    VCZipArchive zip;
    if (!zip.OpenMemory(data, size)) return 0;
    std::vector<VS_ZIP_ENTRY_INFO> list;
    zip.List(list);
    if (list.size() > 64) list.resize(64);
    for (const VS_ZIP_ENTRY_INFO& item : list) {
        for (const char* password : {"", "CardHallKeeperMorn"}) {
            std::vector<std::uint8_t> bytes;
            std::string error;
            zip.Read(item.name, &item, password, bytes, error);
        }
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    zip.Read("missing", nullptr, "", bytes, error);
    return 0;
}
