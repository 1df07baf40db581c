#pragma once
// The linked shader program kept in the per-user cache folder
// ($XDG_CACHE_HOME/tarnwel-engine/gl-program.bin): a driver's binary under a key that names the
// driver and the shader sources, with a digest of its own, since not every driver checks a
// binary it is handed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace VNT {

struct ProgramBinary {
    uint32_t format = 0;  // the driver's binary format
    std::string bytes;
};

// The largest binary kept.
constexpr size_t kMaxProgramBinary = 16u << 20;

// The file's bytes: magic, key (8 bytes), format (4), binary length (4), the binary's digest
// (8), the binary.
std::string EncodeProgramCache(uint64_t key, const ProgramBinary& binary);
// The binary a file's bytes hold for key; nothing when they are not such a file, were made for
// another key, or are cut short or damaged.
std::optional<ProgramBinary> DecodeProgramCache(std::string_view file, uint64_t key);

// The cache file's path; nothing when there is no cache folder.
std::optional<std::string> ProgramCachePath();
// The binary the cache file holds for key. Only a regular file of a cache's size is read.
std::optional<ProgramBinary> LoadCachedProgram(uint64_t key);
// Replaces the cache file whole (a reader never sees half a file); false when it cannot.
bool StoreCachedProgram(uint64_t key, const ProgramBinary& binary);

}  // namespace VNT
