// Binary property-list reader: any bytes either load or raise a Plist error. What loads must
// write and read back to the same bytes.
#include "data/PlistFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Most inputs get the header so the fuzzer spends its time past the form check.
    std::vector<std::uint8_t> bytes;
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        bytes.assign(data, data + size);
    } else {
        bytes.assign({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        bytes.insert(bytes.end(), data, data + size);
    }
    VNT::gAnyDict dict;
    try {
        Plist::readPlist(bytes.data(), bytes.size(), dict);
    } catch (const Plist::PlistError&) {
        return 0;
    }
    const std::vector<std::uint8_t> written = Plist::writePlistToVector(dict);
    VNT::gAnyDict again;
    Plist::readPlist(written.data(), written.size(), again);
    if (Plist::writePlistToVector(again) != written) std::abort();
    return 0;
}
