/*
 * Round-trips values through VCBinaryWriter and VCBinaryReader over string streams: integers go
 * out little-endian, and a string goes out as a four-byte little-endian length followed by its
 * bytes, with no terminator. Default-constructed writers and readers have no stream, so every call
 * fails and leaves its output argument as it was. ReadString fails on a cut length, on cut data or
 * on a length above its limit, and the target string is left empty in each case.
 */
#include "core/BinaryStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(BinaryStream, WritesLittleEndianAndReadsBack) {
    std::ostringstream out;
    VCBinaryWriter w(&out);
    ASSERT_TRUE(w.WriteU32(0x01020304u));
    ASSERT_TRUE(w.WriteByte(0xAB));
    ASSERT_TRUE(w.WriteString("hi"));
    ASSERT_TRUE(w.WriteString(""));
    const std::string bytes = out.str();
    // 0x01020304 becomes 04 03 02 01, then AB, then 02 00 00 00 'h' 'i', then four zero bytes for
    // the empty string: 4 + 1 + 6 + 4 = 15, with the length given because the bytes hold zeros.
    EXPECT_EQ(bytes, std::string("\x04\x03\x02\x01\xAB\x02\x00\x00\x00hi\x00\x00\x00\x00", 15));

    std::istringstream in(bytes);
    VCBinaryReader r(&in);
    std::uint32_t u = 0;
    std::uint8_t b = 0;
    // Both start non-empty, so the test sees that reading the empty string really clears s2.
    std::string s1 = "x", s2 = "x";
    ASSERT_TRUE(r.ReadU32(u));
    ASSERT_TRUE(r.ReadByte(b));
    ASSERT_TRUE(r.ReadString(s1));
    ASSERT_TRUE(r.ReadString(s2));
    EXPECT_EQ(u, 0x01020304u);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s1, "hi");
    EXPECT_EQ(s2, "");
    EXPECT_FALSE(r.ReadByte(b)) << "reading past the end fails";
}

TEST(BinaryStream, DetachedStreamsDoNothing) {
    VCBinaryWriter w;
    VCBinaryReader r;
    std::uint32_t u = 7;
    std::string s = "keep";
    EXPECT_FALSE(w.WriteU32(1));
    EXPECT_FALSE(w.WriteString("a"));
    EXPECT_FALSE(r.ReadU32(u));
    EXPECT_FALSE(r.ReadString(s));
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(s, "keep");
}

struct ShortReadCase {
    const char* label;
    std::string bytes;
};

void PrintTo(const ShortReadCase& c, std::ostream* os) { *os << c.label; }

class BinaryStreamShortRead : public testing::TestWithParam<ShortReadCase> {};

TEST_P(BinaryStreamShortRead, FailsWithoutReadingPastTheData) {
    std::istringstream in(GetParam().bytes);
    VCBinaryReader r(&in);
    std::string s;
    EXPECT_FALSE(r.ReadString(s, 1024));
    EXPECT_TRUE(s.empty());
}

// over_limit declares 01 04 00 00, that is 0x401 = 1025 bytes, one more than the 1024 limit, and
// supplies all 1025 of them, so only the limit can refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BinaryStreamShortRead,
    testing::Values(ShortReadCase{"count_cut", std::string("\x05\x00", 2)},
                    ShortReadCase{"bytes_cut", std::string("\x05\x00\x00\x00"
                                                           "abc",
                                                           7)},
                    // A count of 4 GiB - 1 with almost no data: refused by the limit, nothing allocated.
                    ShortReadCase{"huge_count", std::string("\xFF\xFF\xFF\xFF"
                                                            "ab",
                                                            6)},
                    ShortReadCase{"over_limit", std::string("\x01\x04\x00\x00") + std::string(1025, 'z')}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BinaryStream, LargeCountWithinLimitButShortDataFails) {
    // Within the limit, the count still does not decide the allocation: the read stops at the data.
    std::string bytes("\x00\x00\x00\x01", 4);  // 16 MiB declared
    bytes += std::string(100, 'q');
    std::istringstream in(bytes);
    VCBinaryReader r(&in);
    std::string s;
    EXPECT_FALSE(r.ReadString(s));
    EXPECT_TRUE(s.empty());
}

TEST(BinaryStream, ReadBytesExactCount) {
    std::istringstream in(std::string("\x01\x02\x03", 3));
    VCBinaryReader r(&in);
    std::vector<std::uint8_t> v;
    // Two of the three bytes are taken; the second call finds one byte left and fails rather than
    // returning a short vector.
    ASSERT_TRUE(r.ReadBytes(v, 2));
    EXPECT_EQ(v, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_FALSE(r.ReadBytes(v, 2));
}

}  // namespace
