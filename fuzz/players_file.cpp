// The players file reader on any bytes: no crash, leak or escaped exception, and a file it reads
// saves and reads back to the same profiles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/PlayerManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gcPlayerManager first;
    if (!first.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    const std::string saved = first.Serialize();
    gcPlayerManager second;
    if (!second.LoadFromBytes(saved)) std::abort();
    if (second.Serialize() != saved) std::abort();
    return 0;
}
