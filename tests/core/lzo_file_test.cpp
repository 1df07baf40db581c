/*
 * Tests VCLzoFile, which opens a file, detects whether it begins with the compressed header built
 * by fixtures::Vntlzo, and then unpacks or copies the contents into a caller buffer. ReadAll shows
 * the required order: Open, then GetSize to size the buffer, then Read. Patterned supplies
 * repetitive data so the packed block has real matches. Parameterised cases cover bytes trailing
 * the block, plain files including ones that nearly match the header, a zero-size file, and
 * malformed headers or blocks. In those, Open or Read must fail without writing past a buffer of
 * the declared size.
 */
#include "core/LzoFile.h"

#include "file_fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::TempDir;
using fixtures::WriteFile;

std::string Patterned(std::size_t n) {
    std::string s;
    // The 13-character pattern is shifted by 0, 1 or 2 every 997 bytes; at i = 997 the index is
    // 997 % 13 = 9, and '0' + 1 gives '1'.
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>("abcabcXYZ0123"[i % 13] + (i / 997) % 3));
    return s;
}

bool ReadAll(const std::string& path, std::string& out, bool* compressed = nullptr) {
    VCLzoFile f;
    if (!f.Open(path.c_str())) return false;
    if (compressed) *compressed = f.IsCompressed();
    // The buffer is exactly GetSize bytes, so Read must fill it completely for the later
    // comparison to match.
    out.assign(f.GetSize(), '\0');
    return f.Read(out.data(), out.size());
}

TEST(LzoFile, CompressedFileUnpacks) {
    TempDir dir;
    const std::string data = Patterned(50000);
    WriteFile(dir / "a.bin", fixtures::Vntlzo(data));
    std::string out;
    bool compressed = false;
    ASSERT_TRUE(ReadAll(dir / "a.bin", out, &compressed));
    EXPECT_TRUE(compressed);
    EXPECT_EQ(out, data);
}

// Packers pad the block; the file still reads when the block unpacks to exactly the stated size.
class LzoFileTrailing : public testing::TestWithParam<std::string> {};

TEST_P(LzoFileTrailing, ReadsWhateverFollowsTheBlock) {
    TempDir dir;
    const std::string data = Patterned(3000);
    // The declared size is the true 3000, and the parameter is appended after the packed block.
    WriteFile(dir / "t", fixtures::Vntlzo(data, 3000, fixtures::LzoBlock(data) + GetParam()));
    std::string out;
    ASSERT_TRUE(ReadAll(dir / "t", out));
    EXPECT_EQ(out, data);
}

INSTANTIATE_TEST_SUITE_P(Cases, LzoFileTrailing, testing::Values("", std::string(3, '\0'), "padding"),
                         [](const auto& info) { return "trailing_" + std::to_string(info.param.size()); });

struct PlainCase {
    const char* label;
    std::string bytes;
};

// Lets gtest print the label instead of the raw bytes when a case fails.
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.label; }

class LzoFilePlain : public testing::TestWithParam<PlainCase> {};

TEST_P(LzoFilePlain, ReadUnchanged) {
    TempDir dir;
    WriteFile(dir / "p", GetParam().bytes);
    std::string out;
    // Starts true, so the check below shows that IsCompressed really reported false.
    bool compressed = true;
    ASSERT_TRUE(ReadAll(dir / "p", out, &compressed));
    EXPECT_FALSE(compressed);
    EXPECT_EQ(out, GetParam().bytes);
}

// The five-byte and near-magic cases show that only an exact, complete header switches to
// decompression.
INSTANTIATE_TEST_SUITE_P(Cases, LzoFilePlain,
                         testing::Values(PlainCase{"empty", ""}, PlainCase{"five_magic_bytes", "vntlz"},
                                         PlainCase{"text", "<root/>\n"}, PlainCase{"near_magic", "vntlzO1234567"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(LzoFile, ZeroSizeWithEmptyBlockReadsNothing) {
    TempDir dir;
    WriteFile(dir / "z", fixtures::Vntlzo("", 0, ""));
    VCLzoFile f;
    ASSERT_TRUE(f.Open((dir / "z").c_str()));
    EXPECT_TRUE(f.IsCompressed());
    EXPECT_EQ(f.GetSize(), 0u);
    char none = 0;
    // A zero-length read into a one-byte buffer succeeds and writes nothing.
    EXPECT_TRUE(f.Read(&none, 0));
}

struct BadCase {
    const char* label;
    std::string file;
    bool opens;  // the header is fine, the block is not
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

std::vector<BadCase> BadCases() {
    const std::string data = Patterned(4000);
    const std::string block = fixtures::LzoBlock(data);
    std::string garbage = block;
    // Flips bits in every seventh byte, keeping the block's length while spoiling its contents.
    for (std::size_t i = 0; i < garbage.size(); i += 7) garbage[i] = static_cast<char>(garbage[i] ^ 0x5A);
    // Cases with opens false must be refused by Open from the header and file length alone; cases
    // with opens true must pass Open and then fail in Read.
    return {
        {"header_cut", std::string("vntlzo\x10\x00", 8), false},
        // 0xFFFFFFFF must not wrap a size + 1 allocation nor be believed.
        {"size_all_ones", fixtures::Vntlzo(data, 0xFFFFFFFFu, block), false},
        // Under the limit, but far more than a block of this length can unpack to.
        {"size_beyond_block", fixtures::Vntlzo(data, 200u * 1024u * 1024u, block), false},
        {"size_over_limit", fixtures::Vntlzo(data, 300u * 1024u * 1024u, block), false},
        // The block unpacks to more than declared: the output limit stops it.
        {"declared_smaller", fixtures::Vntlzo(data, 100, block), true},
        {"declared_larger", fixtures::Vntlzo(data, 5000, block), true},
        {"block_cut", fixtures::Vntlzo(data, 4000, block.substr(0, block.size() / 2)), true},
        {"block_garbage", fixtures::Vntlzo(data, 4000, garbage), true},
        {"block_missing", fixtures::Vntlzo(data, 4000, ""), false},
    };
}

// Each case is written to a file named bad, and the expected Open result decides whether Read is
// tried.
class LzoFileBad : public testing::TestWithParam<BadCase> {};

TEST_P(LzoFileBad, FailsWithoutOverrun) {
    TempDir dir;
    WriteFile(dir / "bad", GetParam().file);
    VCLzoFile f;
    const bool opened = f.Open((dir / "bad").c_str());
    ASSERT_EQ(opened, GetParam().opens);
    if (!opened) return;
    // Exactly the declared size, so a sanitizer sees any write past it.
    std::vector<char> buffer(f.GetSize());
    // If Read writes past a buffer sized from the declared size, a sanitizer build reports it even
    // when Read returns false.
    EXPECT_FALSE(f.Read(buffer.data(), buffer.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, LzoFileBad, testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// Covers refusals on a file that opened correctly.
TEST(LzoFile, RefusesSmallBufferAndSecondOpen) {
    TempDir dir;
    WriteFile(dir / "a", fixtures::Vntlzo("hello hello hello"));
    VCLzoFile f;
    ASSERT_TRUE(f.Open((dir / "a").c_str()));
    // A second Open on the same object fails even for the same path.
    EXPECT_FALSE(f.Open((dir / "a").c_str())) << "a file is already open";
    std::vector<char> small(5);
    // Five bytes is less than the 17 unpacked bytes, so Read refuses rather than truncating.
    EXPECT_FALSE(f.Read(small.data(), small.size()));
    // A missing path fails Open on a fresh object.
    EXPECT_FALSE(VCLzoFile().Open((dir / "missing").c_str()));
}

}  // namespace
