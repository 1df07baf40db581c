/*
 * Stores a driver's linked program binary behind a 32-byte header and keeps it as one file in the
 * user cache folder. EncodeProgramCache and DecodeProgramCache only transform bytes.
 * LoadCachedProgram reads the file with a size bound and decodes it, and StoreCachedProgram
 * encodes the binary and replaces the file through a temporary file and a rename. A wrong magic,
 * key, length or digest makes the load return nothing.
 */
#include "platform/ProgramCache.h"

#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/Fnv1a.h"
#include "platform/RegularFile.h"
#include "platform/UserFile.h"
#include "platform/UserFolder.h"

namespace VNT {
namespace {

constexpr char kMagic[8] = {'T', 'W', 'G', 'L', 'P', 'R', 'G', '2'};
// Layout: magic at 0..7, key at 8, format at 16, length at 20, digest at 24; the header is 32
// bytes and the binary starts at offset 32.
constexpr size_t kKeyAt = sizeof kMagic, kFormatAt = kKeyAt + 8, kLengthAt = kFormatAt + 4;
constexpr size_t kDigestAt = kLengthAt + 4, kHeaderBytes = kDigestAt + 8;

// The digest covers the binary only; the magic, key and length checks cover the header.
uint64_t DigestOf(std::string_view bytes) {
    VCFnv1a digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Value();
}

template <typename T>
T FieldAt(std::string_view bytes, size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

template <typename T>
void PutField(std::string& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

}  // namespace

std::string EncodeProgramCache(uint64_t key, const ProgramBinary& binary) {
    std::string file(kHeaderBytes, '\0');
    std::memcpy(file.data(), kMagic, sizeof kMagic);
    PutField(file, kKeyAt, key);
    PutField(file, kFormatAt, binary.format);
    // StoreCachedProgram only calls this for binaries of at most kMaxProgramBinary (16 MiB), so
    // the length fits in 32 bits.
    PutField(file, kLengthAt, uint32_t(binary.bytes.size()));
    PutField(file, kDigestAt, DigestOf(binary.bytes));
    return file + binary.bytes;
}

std::optional<ProgramBinary> DecodeProgramCache(std::string_view file, uint64_t key) {
    // The size bounds come first so that every FieldAt below reads inside file; for example, a
    // 40-byte file carries an 8-byte binary.
    if (file.size() < kHeaderBytes || file.size() > kHeaderBytes + kMaxProgramBinary ||
        std::memcmp(file.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const std::string_view binary = file.substr(kHeaderBytes);
    // Short-circuit order means the digest is only computed once the key and the length match; the
    // length must equal the bytes after the header, so a truncated file or one with extra bytes is
    // refused.
    if (FieldAt<uint64_t>(file, kKeyAt) != key || FieldAt<uint32_t>(file, kLengthAt) != binary.size() ||
        FieldAt<uint64_t>(file, kDigestAt) != DigestOf(binary))
        return std::nullopt;
    return ProgramBinary{FieldAt<uint32_t>(file, kFormatAt), std::string(binary)};
}

std::optional<std::string> ProgramCachePath() {
    std::optional<std::string> folder = GetUserCacheFolder();
    if (!folder) return std::nullopt;
    return *folder + "/tarnwel-engine/gl-program.bin";
}

std::optional<ProgramBinary> LoadCachedProgram(uint64_t key) {
    const std::optional<std::string> path = ProgramCachePath();
    std::string file;
    if (!path || !ReadRegularFile(*path, kHeaderBytes + kMaxProgramBinary, file)) return std::nullopt;
    return DecodeProgramCache(file, key);
}

bool StoreCachedProgram(uint64_t key, const ProgramBinary& binary) {
    const std::optional<std::string> path = ProgramCachePath();
    if (!path || binary.bytes.empty() || binary.bytes.size() > kMaxProgramBinary) return false;
    std::error_code ec;
    // The error from creating the folder is not checked here; the result depends on the write that
    // follows.
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ec);
    const std::string file = EncodeProgramCache(key, binary);
    const std::string temporary = WriteTemporaryFile(*path, file.data(), file.size());
    if (temporary.empty()) return false;
    // rename swaps the file in one step, so a reader sees either the old file or the new one; on
    // failure the temporary file is removed.
    if (::rename(temporary.c_str(), path->c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace VNT
