// Feeds arbitrary bytes to the vntlzo / plain file reader.
#include "core/LzoFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!f) return 0;
    VCLzoFile file;
    if (!file.Attach(f)) return 0;
    // Exactly the stated size, so a write past it is caught.
    std::vector<std::uint8_t> out(file.GetSize());
    file.Read(out.data(), out.size());
    return 0;
}
