// The shader-program cache file: a binary comes back only for its own key and only whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/ProgramCache.h"

namespace {

using VNT::DecodeProgramCache;
using VNT::EncodeProgramCache;
using VNT::ProgramBinary;

constexpr uint64_t kKey = 0x0123456789abcdefull;
constexpr size_t kHeader = 32;

ProgramBinary Sample() {
    ProgramBinary binary;
    // The format value only has to round-trip unchanged.
    binary.format = 0x8741;
    // 300 bytes of i*7, wrapping within a char, so the bytes vary and a changed byte anywhere
    // alters the data.
    for (int i = 0; i < 300; ++i) binary.bytes.push_back(char(i * 7));
    return binary;
}

TEST(ProgramCacheFile, GivesBackTheBinaryForItsKey) {
    const std::string file = EncodeProgramCache(kKey, Sample());
    // The encoded file is a 32-byte header followed directly by the bytes.
    ASSERT_EQ(file.size(), kHeader + Sample().bytes.size());
    const auto decoded = DecodeProgramCache(file, kKey);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format, Sample().format);
    EXPECT_EQ(decoded->bytes, Sample().bytes);
}

// A driver may not check a binary itself: any change to the file gives nothing.
TEST(ProgramCacheFile, AnythingChangedOrCutGivesNothing) {
    const std::string good = EncodeProgramCache(kKey, Sample());
    struct Case {
        const char* name;
        std::string file;
        // Defaults to the encoding key, so only the "another key" case decodes with a different
        // one.
        uint64_t key = kKey;
    };
    auto flipped = [&good](size_t at) {
        std::string file = good;
        // XOR with 0x20 flips one bit, changing exactly the byte at that offset.
        file[at] = char(file[at] ^ 0x20);
        return file;
    };
    // The case names place the magic at offset 0, the length at 20 and the digest at 24; the last
    // three cases change the binary at its first, middle and last byte.
    const Case cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, kHeader)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"one byte more", good + 'x'},
        {"another key", good, kKey + 1},
        {"foreign magic", flipped(0)},
        {"length changed", flipped(20)},
        {"digest changed", flipped(24)},
        {"first byte of the binary", flipped(kHeader)},
        {"a byte in the middle", flipped(kHeader + 150)},
        {"last byte of the binary", flipped(good.size() - 1)},
    };
    for (const Case& c : cases) EXPECT_FALSE(DecodeProgramCache(c.file, c.key)) << c.name;
}

}  // namespace
