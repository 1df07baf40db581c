/*
 * Tests VCZipArchive and its helpers against two kinds of archive: ones made by fixtures::RunZip
 * from files on disk, and byte strings assembled by fixtures::BuildZip whose headers can be made
 * to lie. Reads go by entry name, optionally with a position taken from a listing, and with a
 * password that matters only for encrypted entries. Every failure must come with a non-empty
 * reason that never contains the password given.
 */
#include "core/ZipPackage.h"

#include "file_fixtures.h"

#include <gtest/gtest.h>

namespace {

using fixtures::BuildZip;
using fixtures::TempDir;
using fixtures::WriteFile;
using fixtures::ZipItem;

// Shared by the encrypted fixtures and the bad-entry reads; the tests require it never to appear
// in any error text.
constexpr const char* kPassword = "CardHallKeeperMorn";

// Builds n lowercase letters in a fixed pattern: (i * 7 + i / 13) % 26 gives 'a' for i = 0, 'h'
// for 1, and for 13, 92 % 26 = 14, 'o'; the i / 13 term shifts the cycle so the text does not
// repeat quickly.
std::string Text(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + (i * 7 + i / 13) % 26));
    return s;
}

// Reads one entry by name; the reason on failure goes to error.
bool ReadEntry(const std::string& zipPath, const std::string& name, const std::string& password, std::string& data,
               std::string& error) {
    VCZipArchive zip;
    // A failed open is reported as "open" so the caller still gets a reason.
    if (!zip.Open(zipPath)) {
        error = "open";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // No listed position is passed, so the entry is found by name alone.
    if (!zip.Read(name, nullptr, password, bytes, error)) return false;
    data.assign(bytes.begin(), bytes.end());
    return true;
}

class ZipWithDebianZip : public testing::Test {
protected:
    // Builds three archives in a fresh temporary directory: plain.zip with the long big.txt and a
    // nested directory, secret.zip with two files under kPassword, and secret0.zip, whose extra
    // flag the read table treats as an encrypted stored entry.
    void SetUp() override {
        WriteFile(dir / "src/plain.txt", "plain text\n");
        WriteFile(dir / "src/big.txt", Text(20000));
        WriteFile(dir / "src/sub/inner.xml", "<a/>");
        ASSERT_TRUE(fixtures::RunZip(dir / "src", dir / "plain.zip", "plain.txt big.txt sub sub/inner.xml"));
        ASSERT_TRUE(fixtures::RunZip(dir / "src", dir / "secret.zip", "plain.txt big.txt", kPassword));
        ASSERT_TRUE(fixtures::RunZip(dir / "src", dir / "secret0.zip", "plain.txt", kPassword, true));
    }
    TempDir dir;
};

TEST_F(ZipWithDebianZip, ListsEveryStoredNameInArchiveOrder) {
    std::deque<std::string> names;
    ListZipEntries(dir / "plain.zip", names);
    // The directory appears as its own entry with a trailing slash, and order follows the archive,
    // not the alphabet.
    EXPECT_EQ(names, (std::deque<std::string>{"plain.txt", "big.txt", "sub/", "sub/inner.xml"}));

    std::deque<std::string> none;
    // A file that is not an archive and a missing file both leave the list empty.
    ListZipEntries(dir / "src/plain.txt", none);
    ListZipEntries(dir / "missing.zip", none);
    EXPECT_TRUE(none.empty());
}

struct ReadCase {
    const char* label;
    const char* archive;
    const char* entry;
    const char* password;
    bool ok;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

class ZipReadTable : public ZipWithDebianZip, public testing::WithParamInterface<ReadCase> {};

TEST_P(ZipReadTable, ReadsOrFailsWithReason) {
    const ReadCase& c = GetParam();
    std::string data, error;
    // On success the bytes must equal the source file; on failure the reason must be non-empty and
    // carry neither the right nor the wrong password.
    const bool ok = ReadEntry(dir / c.archive, c.entry, c.password, data, error);
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
        const std::string expected = fixtures::ReadFileBytes(dir / (std::string("src/") + c.entry));
        EXPECT_EQ(data, expected);
    } else {
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find(kPassword), std::string::npos) << "the password never shows";
        EXPECT_EQ(error.find("WrongPass"), std::string::npos);
    }
}

// Unencrypted entries ignore any password given; encrypted ones need the right one; names match
// case-sensitively, so PLAIN.TXT is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZipReadTable,
    testing::Values(ReadCase{"plain_no_password", "plain.zip", "plain.txt", "", true},
                    ReadCase{"plain_deflated", "plain.zip", "big.txt", "", true},
                    ReadCase{"plain_with_wrong_password", "plain.zip", "big.txt", "WrongPass", true},
                    ReadCase{"plain_nested", "plain.zip", "sub/inner.xml", "", true},
                    ReadCase{"encrypted_deflated", "secret.zip", "big.txt", kPassword, true},
                    ReadCase{"encrypted_small", "secret.zip", "plain.txt", kPassword, true},
                    ReadCase{"encrypted_stored", "secret0.zip", "plain.txt", kPassword, true},
                    ReadCase{"encrypted_wrong_password", "secret.zip", "big.txt", "WrongPass", false},
                    ReadCase{"encrypted_no_password", "secret.zip", "big.txt", "", false},
                    ReadCase{"missing_entry", "plain.zip", "nope.txt", "", false},
                    ReadCase{"case_differs", "plain.zip", "PLAIN.TXT", "", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ZipPackage, SniffsMagic) {
    TempDir dir;
    // Only the leading bytes matter: the zip local-file signature gives ARCHIVE_ZIP, two bytes are
    // too few, and a file that cannot be opened gives ARCHIVE_UNREADABLE.
    WriteFile(dir / "z", std::string("PK\x03\x04rest", 8));
    WriteFile(dir / "n", "PK");
    EXPECT_EQ(SniffArchiveMagic(dir / "z"), ARCHIVE_ZIP);
    EXPECT_EQ(SniffArchiveMagic(dir / "n"), ARCHIVE_UNKNOWN);
    EXPECT_EQ(SniffArchiveMagic(dir / "missing"), ARCHIVE_UNREADABLE);
}

struct BadEntryCase {
    const char* label;
    ZipItem item;
    const char* reason;  // part of the error text
};

void PrintTo(const BadEntryCase& c, std::ostream* os) { *os << c.label; }

std::vector<BadEntryCase> BadEntries() {
    // Each item holds 3000 real letters; then one header field is made to lie about them.
    const std::string data = Text(3000);
    ZipItem crc{"f", data};
    crc.declaredCrc = 0x12345678;
    ZipItem crcDeflated{"f", data, true};
    crcDeflated.declaredCrc = 0x12345678;
    ZipItem bigger{"f", data, true};
    bigger.declaredSize = 100;  // inflates past the stated size
    ZipItem smaller{"f", data, true};
    // Declares 5000 against 3000 real bytes.
    smaller.declaredSize = 5000;
    ZipItem huge{"f", data, true};
    huge.declaredSize = 0xFFFFFFFF;
    ZipItem storedMismatch{"f", data};
    storedMismatch.declaredSize = 10;
    ZipItem cut{"f", data, true};
    cut.truncateData = true;
    ZipItem encryptedCrc{"f", data, true, kPassword};
    encryptedCrc.declaredCrc = 0x00FFFFFF;  // the check byte still passes (high byte 0)
    // An empty reason always matches, since finding an empty string returns 0, so those cases only
    // require some error.
    return {
        {"stored_crc", crc, "CRC"},
        {"deflated_crc", crcDeflated, "CRC"},
        {"inflates_past_size", bigger, "size"},
        {"inflates_short", smaller, ""},
        {"size_all_ones", huge, "too large"},
        {"stored_size_mismatch", storedMismatch, "size"},
        {"data_cut", cut, ""},
        {"encrypted_crc", encryptedCrc, ""},
    };
}

class ZipBadEntry : public testing::TestWithParam<BadEntryCase> {};

TEST_P(ZipBadEntry, IsAnErrorWithAReason) {
    const std::string bytes = BuildZip({GetParam().item});
    VCZipArchive zip;
    // OpenMemory must succeed: each fault lies inside the one entry and shows only when that entry
    // is read.
    ASSERT_TRUE(zip.OpenMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(zip.Read("f", nullptr, kPassword, out, error));
    // A failed read leaves the output empty, with no partial data.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(error.find(kPassword), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZipBadEntry, testing::ValuesIn(BadEntries()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ZipPackage, HandBuiltEncryptedEntriesRoundTrip) {
    // Our cipher against our own builder, stored and deflated, plus an empty entry.
    const std::string data = Text(777);
    // Three entries share one password, stored, deflated and empty; the empty one must read back
    // as an empty string.
    const std::string bytes =
        BuildZip({ZipItem{"s", data, false, "pw"}, ZipItem{"d", data, true, "pw"}, ZipItem{"e", "", false, "pw"}});
    VCZipArchive zip;
    ASSERT_TRUE(zip.OpenMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    for (const char* name : {"s", "d", "e"}) {
        std::vector<std::uint8_t> out;
        std::string error;
        ASSERT_TRUE(zip.Read(name, nullptr, "pw", out, error)) << name << ": " << error;
        EXPECT_EQ(std::string(out.begin(), out.end()), std::string(name) == "e" ? "" : data);
    }
}

TEST(ZipPackage, LongNamesAndListedPositions) {
    // Names past 260 bytes neither overrun nor get cut; positions from the listing find them.
    const std::string longName = std::string(200, 'd') + "/" + std::string(150, 'f') + ".txt";
    const std::string bytes = BuildZip({ZipItem{"first", "1"}, ZipItem{longName, "long"}, ZipItem{"last", "2"}});
    VCZipArchive zip;
    ASSERT_TRUE(zip.OpenMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    std::vector<VS_ZIP_ENTRY_INFO> list;
    ASSERT_TRUE(zip.List(list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].name, longName);

    // Reading in reverse listing order, each with its own position, shows that positions work in
    // any reading order.
    for (const auto& item : {list[2], list[1], list[0]}) {
        std::vector<std::uint8_t> out;
        std::string error;
        ASSERT_TRUE(zip.Read(item.name, &item, "", out, error)) << error;
    }
    // A stale position (it names another file) falls back to the name.
    VS_ZIP_ENTRY_INFO stale = list[0];
    std::vector<std::uint8_t> out;
    std::string error;
    ASSERT_TRUE(zip.Read("last", &stale, "", out, error)) << error;
    EXPECT_EQ(std::string(out.begin(), out.end()), "2");
}

TEST(ZipPackage, GarbageIsNotAnArchive) {
    const std::string junk = "PK\x03\x04 this is not really a zip file at all";
    VCZipArchive zip;
    // The signature alone is not enough: the rest is junk, so OpenMemory fails and List on the
    // unopened archive fails too.
    EXPECT_FALSE(zip.OpenMemory(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()));
    std::vector<VS_ZIP_ENTRY_INFO> list;
    EXPECT_FALSE(zip.List(list));
}

}  // namespace
