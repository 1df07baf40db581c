/*
 * Checks the binary property-list reader and writer byte for byte, and the length-prefixed stream
 * framing that gPlist adds around them. Helpers build lists by hand (header, objects, a one-byte
 * offset table, a 32-byte trailer) so tests can feed the reader input the writer never produces.
 * Write and ReadBytes drive the real code through writePlistToVector and readPlist. Read failures
 * surface as Plist::PlistError, and ErrorOf turns them into message text so whole tables of
 * malformed inputs can be checked in one loop. The last tests go through gPlist::SaveBinary and
 * LoadBinary, which put a four-byte little-endian length in front of the list.
 */
#include "core/BinaryStream.h"
#include "data/Plist.h"
#include "data/PlistFormat.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using VNT::gAny;
using VNT::gAnyArray;
using VNT::gAnyData;
using VNT::gAnyDict;
using VNT::gPlist;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The eight-byte magic that opens a binary list; readPlist also uses it to send data to the binary
// reader instead of the XML one.
Bytes Header() { return Bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'}; }

// Builds the 32-byte trailer: byte 6 is the width of each offset-table entry, byte 7 the width of
// each object reference, bytes 8–15 the object count and bytes 24–31 the offset table's position,
// both big-endian. Bytes 16–23 stay zero, so object 0 is the top object. For example count 3 puts
// 0x03 in byte 15, and tableOffset 15 puts 0x0F in byte 31.
Bytes Trailer(std::uint8_t offsetSize, std::uint8_t refSize, std::uint64_t count, std::uint64_t tableOffset) {
    Bytes t(32, 0);
    t[6] = offsetSize;
    t[7] = refSize;
    for (int i = 0; i < 8; ++i) {
        t[15 - i] = static_cast<std::uint8_t>(count >> (8 * i));
        t[31 - i] = static_cast<std::uint8_t>(tableOffset >> (8 * i));
    }
    return t;
}

// A list made of the given objects (index order), with a one-byte offset table.
Bytes Assemble(const std::vector<Bytes>& objects, std::uint8_t refSize = 1) {
    Bytes out = Header();
    Bytes offsets;
    for (const Bytes& o : objects) {
        // Each offset is stored in a single byte, so the lists built here are only valid while the
        // header and objects together stay under 256 bytes.
        offsets.push_back(static_cast<std::uint8_t>(out.size()));
        out.insert(out.end(), o.begin(), o.end());
    }
    const std::uint64_t tableOffset = out.size();
    out.insert(out.end(), offsets.begin(), offsets.end());
    // Offset width 1 matches the one-byte table built above; refSize is only the declared
    // reference width, the object bytes must already use it.
    Bytes t = Trailer(1, refSize, objects.size(), tableOffset);
    out.insert(out.end(), t.begin(), t.end());
    return out;
}

// Every list written in these tests therefore has a dictionary as its top object.
Bytes Write(const gAnyDict& dict) { return Plist::writePlistToVector(gAny(dict)); }

// readPlist throws PlistError on bad input; callers either let it through or catch it in ErrorOf.
gAnyDict ReadBytes(const Bytes& bytes) {
    gAnyDict out;
    Plist::readPlist(bytes.data(), bytes.size(), out);
    return out;
}

// A case that wrongly succeeds returns "(no error)", so it fails as a text mismatch instead of a
// missing exception.
std::string ErrorOf(const Bytes& bytes) {
    try {
        ReadBytes(bytes);
    } catch (const Plist::PlistError& e) {
        return e.what();
    }
    return "(no error)";
}

// Attaches the integer converter, matching what the reader attaches to integers it reads, so
// ToText works on both sides of a round trip.
gAny Int(std::int32_t v) { return gAny(v, VNT::gAnyIntToText); }

// The objects of a list: the bytes between the header and the offset table.
Bytes ObjectArea(const Bytes& list) {
    std::uint64_t tableOffset = 0;
    // The last eight trailer bytes hold the offset table's position, big-endian; everything from
    // the end of the 8-byte header up to it is object data.
    for (int i = 0; i < 8; ++i) tableOffset = (tableOffset << 8) | list[list.size() - 8 + i];
    return Bytes(list.begin() + 8, list.begin() + static_cast<std::ptrdiff_t>(tableOffset));
}

// The smallest list: the empty-dictionary object 0xD0 at offset 8, a one-entry offset table
// holding 0x08 at offset 9, then the trailer, so 8 + 1 + 1 + 32 = 42 bytes.
TEST(PlistBinaryTest, EmptyDictionaryIs42Bytes) {
    Bytes expected = Header();
    expected.push_back(0xD0);
    expected.push_back(0x08);
    Bytes t = Trailer(1, 1, 1, 9);
    expected.insert(expected.end(), t.begin(), t.end());
    const Bytes written = Write({});
    EXPECT_EQ(written.size(), 42u);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(ReadBytes(written).empty());
}

// Objects follow in index order: the dictionary (0xD1, key reference 1, value reference 2) at
// offset 8, the one-character key at 11 and the one-byte integer at 13, so the table starts at 8 +
// 7 = 15 and lists 8, 11, 13.
TEST(PlistBinaryTest, SingleEntryDictionaryBytes) {
    gAnyDict d;
    d["a"] = Int(1);
    Bytes expected = Header();
    const Bytes objects = {0xD1, 0x01, 0x02, 0x51, 'a', 0x10, 0x01};
    expected.insert(expected.end(), objects.begin(), objects.end());
    const Bytes offsets = {0x08, 0x0B, 0x0D};
    expected.insert(expected.end(), offsets.begin(), offsets.end());
    Bytes t = Trailer(1, 1, 3, 15);
    expected.insert(expected.end(), t.begin(), t.end());
    EXPECT_EQ(Write(d), expected);
    const gAnyDict back = ReadBytes(expected);
    // The reader must restore both the int32 value and its text converter.
    EXPECT_EQ(*back.at("a").As<std::int32_t>(), 1);
    EXPECT_EQ(back.at("a").ToText(), "1");
}

TEST(PlistBinaryTest, ScalarObjectBytes) {
    struct Case {
        gAny value;
        Bytes object;
    };
    gAny f;
    f.Assign(boost::any(1.0f), VNT::gAnyFloatToText);
    // The cases pin the writer's rules: non-negative integers take the narrowest of 1, 2, 4 or 8
    // bytes (255 fits one, 256 needs two, 65536 four, 2^32 eight), both negative cases take eight
    // bytes in two's complement, a float is widened to an eight-byte double, and 0.0 is written as
    // a four-byte real.
    const Case cases[] = {
        {Int(-1), {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {Int(0), {0x10, 0x00}},
        {Int(255), {0x10, 0xFF}},
        {Int(256), {0x11, 0x01, 0x00}},
        {Int(65536), {0x12, 0x00, 0x01, 0x00, 0x00}},
        {gAny(4294967296LL), {0x13, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {gAny(short(-2)), {0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        {gAny(1.0), {0x23, 0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {f, {0x23, 0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {gAny(0.0), {0x22, 0x00, 0x00, 0x00, 0x00}},
        {gAny(std::string()), {0x50}},
        {gAny(gAnyData{}), {0x40}},
        {gAny(gAnyData{7, 8}), {0x42, 7, 8}},
        {gAny(true), {0x09}},
        {gAny(false), {0x08}},
        {gAny(VNT::PlistDate{12345}), {0x33, 0, 0, 0, 0, 0, 0, 0, 0}},
        {gAny(std::string("\xC3\xA9")), {0x52, 0xC3, 0xA9}},
    };
    for (const Case& c : cases) {
        gAnyDict d;
        d["k"] = c.value;
        // The one-entry dictionary and its key "k" come first, so the value object under test
        // starts at the sixth byte.
        Bytes expected = {0xD1, 0x01, 0x02, 0x51, 'k'};
        expected.insert(expected.end(), c.object.begin(), c.object.end());
        // The type name in the failure message identifies which case broke.
        EXPECT_EQ(ObjectArea(Write(d)), expected) << c.value.type().name();
    }
}

TEST(PlistBinaryTest, ScalarsReadBack) {
    gAnyDict d;
    d["neg"] = Int(-1);
    d["one"] = gAny(1.0);
    d["zero"] = gAny(0.0);
    // The smallest positive subnormal double; comparing bit patterns below shows nothing is
    // rounded away.
    d["tiny"] = gAny(std::bit_cast<double>(std::uint64_t(1)));
    d["str"] = gAny(std::string());
    d["data"] = gAny(gAnyData{});
    d["date"] = gAny(VNT::PlistDate{5});
    gAny f;
    f.Assign(boost::any(0.5f), VNT::gAnyFloatToText);
    d["float"] = f;
    const gAnyDict back = ReadBytes(Write(d));
    EXPECT_EQ(*back.at("neg").As<std::int32_t>(), -1);
    EXPECT_EQ(*back.at("one").As<double>(), 1.0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*back.at("zero").As<double>()), 0u);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*back.at("tiny").As<double>()), 1u);
    EXPECT_EQ(*back.at("str").As<std::string>(), "");
    EXPECT_TRUE(back.at("data").As<gAnyData>()->empty());
    EXPECT_EQ(*back.at("date").As<VNT::PlistDate>(), VNT::PlistDate{});
    // A float is stored as a double, so it comes back as a double, not a float.
    EXPECT_EQ(*back.at("float").As<double>(), 0.5);
}

// Feeds objects the writer never emits and checks what the reader makes of them; each list is a
// one-entry dictionary whose value is object 2.
TEST(PlistBinaryTest, ForeignObjectsReadAsSpecified) {
    struct Case {
        Bytes object;
        gAny value;
    };
    // Two-byte integers read as unsigned (0xFFFE gives 65534), while four-byte 0xFFFFFFFF gives -1
    // because only the low 32 bits land in the int32.
    const Case cases[] = {
        // Only the low 32 bits of an integer are kept.
        {{0x13, 0, 0, 0, 1, 0, 0, 0, 0}, Int(0)},
        {{0x12, 0xFF, 0xFF, 0xFF, 0xFF}, Int(-1)},
        {{0x11, 0xFF, 0xFE}, Int(65534)},
        // A single-precision real is taken as the low bytes of a double.
        {{0x22, 0x3F, 0x80, 0x00, 0x00}, gAny(std::bit_cast<double>(std::uint64_t(0x3F800000)))},
        {{0x33, 1, 2, 3, 4, 5, 6, 7, 8}, gAny(VNT::PlistDate{})},
    };
    for (const Case& c : cases) {
        const gAnyDict d = ReadBytes(Assemble({{0xD1, 0x01, 0x02}, {0x51, 'v'}, c.object}));
        const gAny& v = d.at("v");
        // The stored type is checked first, so the comparisons below can dereference As without
        // meeting a null.
        ASSERT_EQ(v.type(), c.value.type());
        if (const auto* i = c.value.As<std::int32_t>()) {
            EXPECT_EQ(*v.As<std::int32_t>(), *i);
        }
        if (const auto* r = c.value.As<double>()) {
            // Bit patterns are compared so a subnormal or a zero must match exactly, not merely
            // compare equal.
            EXPECT_EQ(std::bit_cast<std::uint64_t>(*v.As<double>()), std::bit_cast<std::uint64_t>(*r));
        }
    }
}

// A count up to 14 fits in the marker's low nibble; from 15 on the nibble is 0xF and an integer
// object holding the count follows the marker.
TEST(PlistBinaryTest, CountsAboveFourteenFollowAsIntegers) {
    for (int n : {14, 15, 300}) {
        gAnyDict d;
        gAnyArray items;
        for (int i = 0; i < n; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "k%03d", i);
            d[key] = Int(i);
            items.push_back(Int(i));
        }
        const Bytes list = Write(d);
        // The reference width sits at trailer byte 7, which is 25 bytes from the end.
        const std::uint8_t refSize = list[list.size() - 25];
        if (n == 14) {
            EXPECT_EQ(list[8], 0xDE);
        } else if (n == 15) {
            // Fifteen entries: 0xDF, then the one-byte integer object 0x10 0x0F.
            EXPECT_EQ(Bytes(list.begin() + 8, list.begin() + 11), (Bytes{0xDF, 0x10, 0x0F}));
        } else {
            // 601 objects need two-byte references.
            EXPECT_EQ(Bytes(list.begin() + 8, list.begin() + 12), (Bytes{0xDF, 0x11, 0x01, 0x2C}));
            EXPECT_EQ(refSize, 2);
        }
        const gAnyDict back = ReadBytes(list);
        ASSERT_EQ(back.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(*back.at("k013").As<std::int32_t>(), 13);

        // The same count rule holds for arrays: an array of n integers under one key must read
        // back whole.
        gAnyDict withArray;
        withArray["a"] = gAny(items);
        const gAnyDict arrayBack = ReadBytes(Write(withArray));
        const gAnyArray& a = *arrayBack.at("a").As<gAnyArray>();
        ASSERT_EQ(a.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(*a.back().As<std::int32_t>(), n - 1);
    }
}

// A 70000-byte string pushes later objects past offset 65535, so offsets need three bytes; the
// writer must use exactly three, and the reader must accept that width.
TEST(PlistBinaryTest, OffsetSizeIsNotRoundedToAPowerOfTwo) {
    gAnyDict d;
    d["big"] = gAny(std::string(70000, 'x'));
    d["z"] = Int(1);
    const Bytes list = Write(d);
    // The offset width sits at trailer byte 6, 26 bytes from the end.
    EXPECT_EQ(list[list.size() - 26], 3);
    const gAnyDict back = ReadBytes(list);
    EXPECT_EQ(back.at("big").As<std::string>()->size(), 70000u);
    EXPECT_EQ(*back.at("z").As<std::int32_t>(), 1);
}

TEST(PlistBinaryTest, TreeRoundTrips) {
    gAnyDict inner;
    inner["list"] = gAny(gAnyArray{Int(1), gAny(std::string("two")), gAny(gAnyArray{}), gAny(gAnyDict{})});
    inner["flag"] = gAny(false);
    gAnyDict d;
    d["inner"] = gAny(inner);
    d["name"] = gAny(std::string("player"));
    d["money"] = Int(123456789);
    d["long"] = gAny(-5L);
    d["blob"] = gAny(gAnyData(40, 0x5A));

    const gAnyDict back = ReadBytes(Write(d));
    ASSERT_EQ(back.size(), 5u);
    const gAnyDict& in = *back.at("inner").As<gAnyDict>();
    const gAnyArray& list = *in.at("list").As<gAnyArray>();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(*list[0].As<std::int32_t>(), 1);
    EXPECT_EQ(*list[1].As<std::string>(), "two");
    EXPECT_TRUE(list[2].As<gAnyArray>()->empty());
    EXPECT_TRUE(list[3].As<gAnyDict>()->empty());
    EXPECT_FALSE(*in.at("flag").As<bool>());
    EXPECT_EQ(*back.at("name").As<std::string>(), "player");
    EXPECT_EQ(*back.at("money").As<std::int32_t>(), 123456789);
    // A long is written as an integer and read back as an int32.
    EXPECT_EQ(*back.at("long").As<std::int32_t>(), -5);
    EXPECT_EQ(*back.at("blob").As<gAnyData>(), gAnyData(40, 0x5A));
    // Writing what was read gives the same bytes again.
    EXPECT_EQ(Write(back), Write(ReadBytes(Write(back))));
}

// Types the binary writer has no encoding for throw with the type named; an unsigned 32-bit value
// is one of them, even though the XML writer emits it as <uinteger>.
TEST(PlistBinaryTest, WriterRefusesTypesItCannotStore) {
    struct Case {
        gAny value;
        std::string message;
    };
    const Case cases[] = {
        {gAny(std::uint32_t(5), VNT::gAnyUnsignedToText), "Plist Error: Can't serialize type unsigned int"},
        {gAny(), "Plist Error: Can't serialize type empty"},
    };
    for (const Case& c : cases) {
        gAnyDict d;
        d["x"] = c.value;
        try {
            Write(d);
            // Reached only if Write returned, which counts as a failure.
            ADD_FAILURE() << c.message;
        } catch (const Plist::PlistError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

TEST(PlistBinaryTest, ReadErrorsCarryTheirMessages) {
    const Bytes dictA = {0xD1, 0x01, 0x02};
    struct Case {
        const char* what;
        Bytes list;
        std::string message;
    };
    // Each list is a single object or a one-entry dictionary. Unknown markers put the raw marker
    // byte at the end of the message. In the short cases an object claims more bytes than remain
    // before the offset table; the table and trailer behind it would supply enough bytes, so the
    // range error shows reads stop at the table.
    const Case cases[] = {
        {"null", Assemble({{0x00}}), "Plist: null byte encountered, unsure how to parse"},
        {"fill", Assemble({{0x0F}}), "Plist: fill byte encountered, unsure how to parse"},
        {"unknown 01", Assemble({{0x01}}), std::string("Plist: unknown header \x01", 23)},
        {"unknown 0C", Assemble({{0x0C}}), "Plist: unknown header \x0C"},
        {"utf16", Assemble({{0x61, 0x00, 0x41}}), "This type is not supported"},
        {"uid", Assemble({{0x80, 0x01}}), "This type is not supported"},
        {"set", Assemble({{0xC0}}), "This type is not supported"},
        {"E", Assemble({{0xE0}}), "This type is not supported"},
        {"F", Assemble({{0xF0}}), "This type is not supported"},
        {"int key", Assemble({dictA, {0x10, 0x01}, {0x09}}),
         "Error parsing dictionary.  Key can't be parsed as a string"},
        {"bad key object", Assemble({dictA, {0x00}, {0x09}}), "Plist: null byte encountered, unsure how to parse"},
        {"short string", Assemble({dictA, {0x51, 'a'}, {0x55, 'x', 'y'}}), "Out of bounds getRange"},
        {"short int", Assemble({dictA, {0x51, 'a'}, {0x13, 0x01}}), "Out of bounds getRange"},
        {"short real", Assemble({dictA, {0x51, 'a'}, {0x23, 0x01}}), "Out of bounds getRange"},
        {"short date", Assemble({dictA, {0x51, 'a'}, {0x33, 0x01}}), "Out of bounds getRange"},
        {"short refs", Assemble({{0xD2, 0x01}}), "Out of bounds getRange"},
        {"array root", Assemble({{0xA0}}), "Plist: root is not a dictionary"},
        {"string root", Assemble({{0x51, 'a'}}), "Plist: root is not a dictionary"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.list), c.message) << c.what;
}

TEST(PlistBinaryTest, MalformedListsAreRejectedSafely) {
    const Bytes dictA = {0xD1, 0x01, 0x02};
    // 39 bytes is one short of the 8-byte header plus 32-byte trailer that any list needs.
    Bytes tooShort = Header();
    tooShort.resize(39, 0);

    Bytes offsetSizeZero = Assemble({{0xD0}});
    // From the end: -26 is the offset width, -25 the reference width, -1 the low and -8 the high
    // byte of the table position, and -33 the only offset-table entry, just before the trailer.
    offsetSizeZero[offsetSizeZero.size() - 26] = 0;
    Bytes refSizeZero = Assemble({{0xD0}});
    refSizeZero[refSizeZero.size() - 25] = 0;
    Bytes tableOutside = Assemble({{0xD0}});
    tableOutside[tableOutside.size() - 1] = 0xF0;
    Bytes tableHuge = Assemble({{0xD0}});
    tableHuge[tableHuge.size() - 8] = 0x80;
    Bytes offsetOutside = Assemble({{0xD0}});
    offsetOutside[offsetOutside.size() - 33] = 0x70;

    struct Case {
        const char* what;
        Bytes list;
        std::string message;
    };
    // Table position 0xF0 lies past the 42-byte list, a high byte of 0x80 puts it near 2^63 where
    // adding to it overflows, and offset 0x70 points beyond the object area. Counts and widths far
    // beyond the data must end in the range error; 0x1F asks for a 2^15-byte integer.
    const Case cases[] = {
        {"shorter than a trailer", tooShort, "Plist: binary data too short"},
        {"header only", Header(), "Plist: binary data too short"},
        {"offset size 0", offsetSizeZero, "Plist: binary trailer invalid"},
        {"reference size 0", refSizeZero, "Plist: binary trailer invalid"},
        {"table past the end", tableOutside, "Plist: binary trailer invalid"},
        {"table offset overflow", tableHuge, "Plist: binary trailer invalid"},
        {"object offset past the area", offsetOutside, "Plist: object offset out of range"},
        {"reference past the table", Assemble({{0xD1, 0x01, 0x09}, {0x51, 'a'}}),
         "Plist: object reference out of range"},
        {"key reference past the table", Assemble({{0xD1, 0x07, 0x01}, {0x09}}),
         "Plist: object reference out of range"},
        {"data past the end", Assemble({dictA, {0x51, 'a'}, {0x45, 1, 2}}), "Out of bounds getRange"},
        {"huge data count",
         Assemble({dictA, {0x51, 'a'}, {0x4F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
         "Out of bounds getRange"},
        {"huge array count",
         Assemble({dictA, {0x51, 'a'}, {0xAF, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
         "Out of bounds getRange"},
        {"huge dict count", Assemble({{0xDF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0}}), "Out of bounds getRange"},
        {"count of another kind", Assemble({{0xDF, 0x51, 'a'}}), "Plist: object count is not an integer"},
        {"count marker at the end", Assemble({dictA, {0x51, 'a'}, {0x5F}}), "Out of bounds getRange"},
        {"huge integer width", Assemble({dictA, {0x51, 'a'}, {0x1F, 0x00}}), "Out of bounds getRange"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.list), c.message) << c.what;
}

TEST(PlistBinaryTest, CyclesAndSharedSubtreesStop) {
    // A dictionary that holds itself.
    const Bytes selfDict = Assemble({{0xD1, 0x01, 0x00}, {0x51, 'a'}});
    const std::string cycle = ErrorOf(selfDict);
    // Either limit may stop the self-reference first, so both messages pass.
    EXPECT_TRUE(cycle == "Plist: too many objects" || cycle == "Plist: nesting too deep") << cycle;

    // Forty arrays each referring twice to the next would expand to 2^40 values.
    std::vector<Bytes> objects = {{0xD1, 0x01, 0x02}, {0x51, 'a'}};
    for (int i = 0; i < 40; ++i) {
        // objects.size() is the index this array will get, so +1 is the object pushed next; the
        // last array, index 41, points at the true value at index 42.
        const auto next = static_cast<std::uint8_t>(objects.size() + 1);
        objects.push_back({0xA2, next, next});
    }
    objects.push_back({0x09});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf(Assemble(objects)), "Plist: too many objects");
    // The time bound means the reader must stop by counting objects rather than after walking the
    // expanded tree.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(PlistBinaryTest, NestingIsLimited) {
    // Wraps a boolean in depth one-element arrays under one key; the cases stay two below and five
    // above kMaxDepth, so the exact boundary is not pinned.
    auto nested = [](int depth) {
        gAny v(true);
        for (int i = 0; i < depth; ++i) v = gAny(gAnyArray{v});
        gAnyDict d;
        d["deep"] = v;
        return Write(d);
    };
    EXPECT_NO_THROW(ReadBytes(nested(Plist::kMaxDepth - 2)));
    EXPECT_EQ(ErrorOf(nested(Plist::kMaxDepth + 5)), "Plist: nesting too deep");
}

TEST(PlistBinaryTest, RangeHelpers) {
    const Bytes b = {1, 2, 3, 4};
    // getRange(bytes, offset, length) copies a slice and throws when offset + length passes the
    // end, including an offset past the end with length 0 and a sum that would overflow with
    // SIZE_MAX; offset equal to the size with length 0 gives an empty slice.
    EXPECT_EQ(Plist::getRange(b, 1, 2), (Bytes{2, 3}));
    EXPECT_EQ(Plist::getRange(b, 4, 0), Bytes{});
    EXPECT_THROW(Plist::getRange(b, 3, 2), Plist::PlistError);
    EXPECT_THROW(Plist::getRange(b, 5, 0), Plist::PlistError);
    EXPECT_THROW(Plist::getRange(b, 1, SIZE_MAX), Plist::PlistError);

    struct Case {
        Bytes in;
        std::size_t width;
        Bytes out;
    };
    // regulateNullBytes drops trailing zero bytes while the input is longer than width, stops at a
    // non-zero byte, then pads with zeros up to width: {0,0,5,0} at width 1 gives {0,0,5}, and
    // {1,2} at width 4 gives {1,2,0,0}.
    const Case cases[] = {
        {{1, 0, 0, 0}, 1, {1}},       {{1, 0, 0, 0}, 2, {1, 0}}, {{1, 2}, 4, {1, 2, 0, 0}},
        {{0, 0, 5, 0}, 1, {0, 0, 5}}, {{}, 2, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Plist::regulateNullBytes(c.in, c.width), c.out);
}

TEST(PlistBinaryTest, SaveStreamRoundTrip) {
    gPlist p;
    p.SetInt("money", 500);
    p.SetString("name", "Ann");
    std::stringstream stream;
    VCBinaryWriter writer(&stream);
    EXPECT_TRUE(p.SaveBinary(writer));
    const std::string bytes = stream.str();
    ASSERT_GE(bytes.size(), 4u);
    // The first four stream bytes are a little-endian length of the list that follows; two bytes
    // suffice for this small list.
    EXPECT_EQ(bytes.size() - 4, std::uint32_t(std::uint8_t(bytes[0])) | std::uint32_t(std::uint8_t(bytes[1])) << 8);
    EXPECT_EQ(bytes.substr(4, 8), "bplist00");

    gPlist back;
    // The stale key shows that LoadBinary replaces the contents instead of merging into them.
    back.SetInt("stale", 1);
    VCBinaryReader reader(&stream);
    EXPECT_TRUE(back.LoadBinary(reader));
    EXPECT_FALSE(back.Has("stale"));
    EXPECT_EQ(back.GetInt("money"), 500);
    EXPECT_EQ(back.GetString("name"), "Ann");

    // No stream: nothing written, and that is no success.
    VCBinaryWriter detached;
    EXPECT_FALSE(p.SaveBinary(detached));
}

TEST(PlistBinaryTest, LoadBinaryAcceptsXmlAndRejectsBadLengths) {
    // Prefixes body with n as four little-endian bytes, the framing LoadBinary reads.
    auto withLength = [](std::uint32_t n, const std::string& body) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>(n >> (8 * i));
        return s + body;
    };
    const std::string xml = "<plist><dict><key>a</key><integer>4</integer></dict></plist>";
    struct Case {
        std::string stream;
        std::string error;  // empty: loads
    };
    // An XML body after the length also loads. The length is checked against what the stream
    // holds: 0xFFFFFFFF is refused as too large, 100 with only 8 bytes present as truncated, while
    // zero length and an empty stream count as empty data.
    const Case cases[] = {
        {withLength(static_cast<std::uint32_t>(xml.size()), xml), ""},
        {withLength(0xFFFFFFFFu, "bplist00"), "Plist: binary data too large"},
        {withLength(100, "bplist00"), "Plist: binary data truncated"},
        {withLength(0, ""), "Plist: Empty plist data"},
        {"", "Plist: Empty plist data"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.stream);
        VCBinaryReader reader(&in);
        gPlist p;
        p.SetInt("a", 1);
        if (c.error.empty()) {
            EXPECT_TRUE(p.LoadBinary(reader));
            EXPECT_EQ(p.GetInt("a"), 4);
            continue;
        }
        try {
            p.LoadBinary(reader);
            ADD_FAILURE() << c.error;
        } catch (const Plist::PlistError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
        // A failed load leaves the earlier value of "a" in place.
        EXPECT_EQ(p.GetInt("a"), 1);
    }
}

}  // namespace
