/*
 * Tests the XML side of the plist code: readPlist on XML text, the scalar text parsers, base64
 * encoding and decoding, and gPlist::SaveXml and LoadXml over pugixml nodes. readPlist sends data
 * that starts with the binary header to the binary reader and parses the rest as XML, whose top
 * value must be a dictionary. Errors are PlistError with messages compared verbatim. The writer's
 * exact text, key order and number format are pinned, and the last test shows that neither
 * direction depends on the global C++ locale.
 */
#include "data/Plist.h"
#include "data/PlistFormat.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using VNT::gAny;
using VNT::gAnyArray;
using VNT::gAnyData;
using VNT::gAnyDict;
using VNT::gPlist;

namespace {

// Surrounds a body with a declaration, a DOCTYPE and a comment, which the reader must step over to
// reach the plist element.
std::string Wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<!-- comment -->\n<plist version=\"1.0\">" +
           body + "</plist>";
}

gAnyDict Read(const std::string& text) {
    gAnyDict out;
    Plist::readPlist(text.data(), text.size(), out);
    return out;
}

// Returns the message of the thrown PlistError, or "(no error)" so an unexpected success fails as
// a text mismatch.
std::string ErrorOf(const std::string& text) {
    try {
        Read(text);
    } catch (const Plist::PlistError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(PlistXmlTest, ReadErrorsCarryTheirMessages) {
    struct Case {
        std::string input;
        std::string message;
    };
    // Without a plist element, or with nothing but text inside it, the reported node name is
    // empty. Inside a dict, keys and values must alternate, and element names are case-sensitive.
    const Case cases[] = {
        {"<plist><dict>", "Plist: XML parsed with error Start-end tags mismatch"},
        {"<root/>", "Plist: XML unknown node type "},
        {"<plist></plist>", "Plist: XML unknown node type "},
        {"<plist>text</plist>", "Plist: XML unknown node type "},
        {Wrap("<dictionary/>"), "Plist: XML unknown node type dictionary"},
        {Wrap("<dict><key>a</key><Integer>1</Integer></dict>"), "Plist: XML unknown node type Integer"},
        {Wrap("<dict><key>a</key><array><string>x</string>loose</array></dict>"), "Plist: XML unknown node type "},
        {Wrap("<dict><string>a</string><integer>1</integer></dict>"),
         "Plist: XML dictionary key expected but not found"},
        {Wrap("<dict><key>last</key></dict>"), "Plist: XML dictionary value expected for key lastbut not found"},
        {Wrap("<dict><key>a</key><key>b</key><true/></dict>"),
         "Plist: XML dictionary value expected for key abut found another key node"},
        // A root that is not a dictionary.
        {Wrap("<array/>"), "Plist: root is not a dictionary"},
        {Wrap("<string>x</string>"), "Plist: root is not a dictionary"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.input), c.message) << c.input;

    gAnyDict out;
    // Null data and zero length both count as empty, even when the pointer is valid.
    EXPECT_THROW(Plist::readPlist(nullptr, 0, out), Plist::PlistError);
    try {
        Plist::readPlist("x", 0, out);
        FAIL();
    } catch (const Plist::PlistError& e) {
        EXPECT_STREQ(e.what(), "Plist: Empty plist data");
    }
}

TEST(PlistXmlTest, FailedReadLeavesTargetUnchanged) {
    gPlist p;
    p.SetInt("keep", 1);
    const std::string bad = Wrap("<dict><key>a</key><integer>2</integer><key>b</key></dict>");
    // The second key has no value, so parsing fails after the first pair was read; p keeping only
    // its old entry shows the partial result never reaches the target.
    EXPECT_THROW(p.LoadFromMemory(bad.data(), bad.size()), Plist::PlistError);
    EXPECT_EQ(p.entries.size(), 1u);
    EXPECT_EQ(p.GetInt("keep"), 1);
}

TEST(PlistXmlTest, ScalarTextsParse) {
    struct IntCase {
        const char* text;
        std::int32_t value;
    };
    // Leading blanks and a sign are accepted, reading stops at the first non-digit ("1e3" gives
    // 1), no hex or octal prefix is recognised ("0x10" gives 0, "010" gives 10), and values past
    // the int32 range clamp to its limit.
    const IntCase ints[] = {
        {"42", 42},
        {"  -12abc", -12},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"0x10", 0},
        {"010", 10},
        {"1e3", 1},
        {"2147483647", 2147483647},
        {"99999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const IntCase& c : ints) EXPECT_EQ(Plist::parseXmlInteger(c.text), c.value) << c.text;
    EXPECT_EQ(Plist::parseXmlUnsigned("4294967295"), 4294967295u);
    EXPECT_EQ(Plist::parseXmlUnsigned("0x1F"), 0u);

    struct RealCase {
        const char* text;
        double value;
    };
    // Reals accept a leading dot, an exponent and trailing junk; overflow gives infinity and
    // underflow gives 0.
    const RealCase reals[] = {
        {"1.5", 1.5}, {" -2.25", -2.25}, {"1e3", 1000.0}, {".5", 0.5},     {"+3", 3.0},
        {"abc", 0.0}, {"", 0.0},         {"7.5kg", 7.5},  {"1e-400", 0.0},
    };
    for (const RealCase& c : reals) EXPECT_EQ(Plist::parseXmlReal(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(Plist::parseXmlReal("1e400")));

    struct BoolCase {
        const char* text;
        bool value;
    };
    // Only the listed true forms pass; " true" is false, so no leading whitespace is skipped.
    const BoolCase bools[] = {{"1", true},  {"T", true},      {"Y", true}, {"t", true},      {"yes", true},
                              {"0", false}, {"false", false}, {"", false}, {" true", false}, {"N", false}};
    for (const BoolCase& c : bools) EXPECT_EQ(Plist::parseXmlBoolean(c.text), c.value) << c.text;
}

TEST(PlistXmlTest, ReadsEveryElementKind) {
    // <true> ignores its text while <boolean> parses its text, base64 in <data> may hold line
    // breaks and spaces, empty <string/>, <integer/> and <data/> give empty or zero values, and an
    // empty key is kept.
    const gAnyDict d =
        Read(Wrap("<dict>"
                  "<key>i</key><integer>-5</integer>"
                  "<key>u</key><uinteger>7</uinteger>"
                  "<key>r</key><real>0.25</real>"
                  "<key>s</key><string>a &amp; b</string>"
                  "<key>c</key><string><![CDATA[<raw>]]></string>"
                  "<key>t</key><true>ignored</true>"
                  "<key>f</key><false/>"
                  "<key>b</key><boolean>yes</boolean>"
                  "<key>d</key><data>AAEC\n  /w==</data>"
                  "<key>date</key><date>2010-01-01T00:00:00Z</date>"
                  "<key>a</key><array><integer>1</integer><string/></array>"
                  "<key>n</key><dict><key>x</key><integer>3</integer></dict>"
                  "<key>es</key><string></string>"
                  "<key>ei</key><integer/>"
                  "<key>ed</key><data/>"
                  "<key></key><string>empty key</string>"
                  "</dict>"));
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(*d.at("i").As<std::int32_t>(), -5);
    EXPECT_EQ(d.at("i").ToText(), "-5");
    EXPECT_EQ(*d.at("u").As<std::uint32_t>(), 7u);
    EXPECT_EQ(d.at("u").ToText(), "7");
    EXPECT_EQ(*d.at("r").As<double>(), 0.25);
    EXPECT_EQ(*d.at("s").As<std::string>(), "a & b");
    EXPECT_EQ(*d.at("c").As<std::string>(), "<raw>");
    EXPECT_TRUE(*d.at("t").As<bool>());
    EXPECT_FALSE(*d.at("f").As<bool>());
    EXPECT_TRUE(*d.at("b").As<bool>());
    EXPECT_EQ(*d.at("d").As<gAnyData>(), (gAnyData{0, 1, 2, 255}));
    // Only the type of a date is checked.
    EXPECT_TRUE(d.at("date").Is<VNT::PlistDate>());
    const gAnyArray& a = *d.at("a").As<gAnyArray>();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(*a[0].As<std::int32_t>(), 1);
    EXPECT_EQ(*a[1].As<std::string>(), "");
    EXPECT_EQ(*d.at("n").As<gAnyDict>()->at("x").As<std::int32_t>(), 3);
    EXPECT_EQ(*d.at("es").As<std::string>(), "");
    EXPECT_EQ(*d.at("ei").As<std::int32_t>(), 0);
    EXPECT_TRUE(d.at("ed").As<gAnyData>()->empty());
    EXPECT_EQ(*d.at("").As<std::string>(), "empty key");
    // Only integers read from files carry a converter.
    EXPECT_EQ(d.at("s").ToText(), "");
    EXPECT_EQ(d.at("t").ToText(), "");
    EXPECT_EQ(d.at("r").ToText(), "");
}

TEST(PlistXmlTest, DuplicateKeyKeepsTheLastValue) {
    const gAnyDict d = Read(Wrap("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>"));
    ASSERT_EQ(d.size(), 1u);
    // A later duplicate overwrites the earlier value instead of raising an error.
    EXPECT_EQ(*d.at("a").As<std::int32_t>(), 2);
}

TEST(PlistXmlTest, ShortDataIsXmlAndBinaryHeaderWinsOverXml) {
    // Fewer than 8 bytes: XML, and this is no document.
    EXPECT_EQ(ErrorOf("<a/>"), "Plist: XML unknown node type ");
    // The rest is XML, but the header sends it to the binary reader.
    const std::string fake = "bplist00" + Wrap("<dict><key>a</key><integer>1</integer></dict>");
    // The error comes from the binary reader: it mentions Plist but never XML.
    EXPECT_NE(ErrorOf(fake).find("Plist"), std::string::npos);
    EXPECT_EQ(ErrorOf(fake).find("XML"), std::string::npos);
}

TEST(PlistXmlTest, DeepNestingIsAnErrorNotACrash) {
    std::string body;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) body += "<array>";
    for (int i = 0; i < depth; ++i) body += "</array>";
    // A hundred thousand nested arrays must hit the depth limit instead of crashing the reader.
    EXPECT_EQ(ErrorOf(Wrap("<dict><key>a</key>" + body + "</dict>")), "Plist: nesting too deep");
}

TEST(PlistXmlTest, Base64DecodeRules) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    // Each group of four characters gives three bytes, one fewer per trailing '=' ("TWE=" gives
    // two, "TQ==" one); whitespace and bytes outside the alphabet are skipped before grouping.
    const Case cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TW\r\n  Fu\t", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TWFuTQ==junk", "ManM"},
        {"TWFuTWE=TWFu", "ManMa"},  // '=' in the fourth place ends decoding
        {"TWFuT===", "Man"},        // '=' in second place: the group gives nothing
        {"TWFu=AAA", "Man"},        // '=' in first place ends decoding
        {"TWFuTW", "Man"},          // unfinished group is dropped
        {"T\xC3\xA9WFu", "Man"},    // bytes outside the alphabet are skipped
        {"////", "\xFF\xFF\xFF"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out = Plist::base64Decode(c.text);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    }
    // A null pointer decodes to nothing.
    EXPECT_TRUE(Plist::base64Decode(nullptr).empty());
}

TEST(PlistXmlTest, Base64EncodeBreaksLinesAfterEvery72Characters) {
    EXPECT_EQ(Plist::base64Encode(gAnyData{}), "");
    EXPECT_EQ(Plist::base64Encode(gAnyData{'M'}), "TQ==");
    EXPECT_EQ(Plist::base64Encode(gAnyData{'M', 'a'}), "TWE=");
    EXPECT_EQ(Plist::base64Encode(gAnyData{'M', 'a', 'n'}), "TWFu");

    // 54 bytes encode to exactly 72 characters, and a full line still gets CRLF after it; one more
    // byte starts a new line as "AA==".
    gAnyData data(54, 0);
    std::string line(72, 'A');
    EXPECT_EQ(Plist::base64Encode(data), line + "\r\n");
    data.push_back(0);
    EXPECT_EQ(Plist::base64Encode(data), line + "\r\nAA==");
    // 108 bytes make two full lines, each ended by CRLF.
    data.assign(108, 0xFF);
    std::string slashes(72, '/');
    EXPECT_EQ(Plist::base64Encode(data), slashes + "\r\n" + slashes + "\r\n");

    // Every length round-trips.
    for (std::size_t n = 0; n < 200; ++n) {
        gAnyData bytes(n);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + n);
        EXPECT_EQ(Plist::base64Decode(Plist::base64Encode(bytes).c_str()), bytes) << n;
    }
}

std::string SaveDocument(const gPlist& p) {
    // Saves with a declaration, a byte-order mark and tab indents so the whole text can be
    // compared.
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    pugi::xml_node root = doc.append_child("root");
    EXPECT_TRUE(p.SaveXml(root));
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return out.str();
}

TEST(PlistXmlTest, SaveXmlWritesTheExactDocument) {
    gPlist p;
    p.SetString("name", "Ann & Bo");
    p.SetInt("money", -15);
    p.SetFloat("volume", 0.123456789f);
    p.SetBool("sound", true);
    p.SetBool("music", false);
    p.SetString("empty", "");
    p.entries["big"] = gAny(1234567.0);
    p.entries["count"] = gAny(std::uint32_t(7), VNT::gAnyUnsignedToText);
    p.entries["long"] = gAny(-9000000000LL);
    p.entries["short"] = gAny(short(-3));
    p.entries["when"] = gAny(VNT::PlistDate{99});
    p.entries["bytes"] = gAny(gAnyData{1, 2, 3});
    p.entries["none"] = gAny(gAnyData{});
    gAnyDict sub;
    sub["b"] = gAny(std::int32_t(2), VNT::gAnyIntToText);
    sub["a"] = gAny(gAnyArray{gAny(std::int32_t(1), VNT::gAnyIntToText), gAny(true)});
    p.entries["Sub"] = gAny(sub);

    // Keys come out in byte order ("Sub" before lowercase keys), floats and doubles print six
    // significant digits, unsigned values use <uinteger>, 64-bit and short integers use <integer>,
    // empty data gives <data></data>, and SaveXml adds version="1.0" to the node it writes into.
    const std::string expected =
        "\xEF\xBB\xBF"
        "<?xml version=\"1.0\"?>\n"
        "<root version=\"1.0\">\n"
        "\t<dict>\n"
        "\t\t<key>Sub</key>\n"
        "\t\t<dict>\n"
        "\t\t\t<key>a</key>\n"
        "\t\t\t<array>\n"
        "\t\t\t\t<integer>1</integer>\n"
        "\t\t\t\t<true />\n"
        "\t\t\t</array>\n"
        "\t\t\t<key>b</key>\n"
        "\t\t\t<integer>2</integer>\n"
        "\t\t</dict>\n"
        "\t\t<key>big</key>\n"
        "\t\t<real>1.23457e+06</real>\n"
        "\t\t<key>bytes</key>\n"
        "\t\t<data>AQID</data>\n"
        "\t\t<key>count</key>\n"
        "\t\t<uinteger>7</uinteger>\n"
        "\t\t<key>empty</key>\n"
        "\t\t<string></string>\n"
        "\t\t<key>long</key>\n"
        "\t\t<integer>-9000000000</integer>\n"
        "\t\t<key>money</key>\n"
        "\t\t<integer>-15</integer>\n"
        "\t\t<key>music</key>\n"
        "\t\t<false />\n"
        "\t\t<key>name</key>\n"
        "\t\t<string>Ann &amp; Bo</string>\n"
        "\t\t<key>none</key>\n"
        "\t\t<data></data>\n"
        "\t\t<key>short</key>\n"
        "\t\t<integer>-3</integer>\n"
        "\t\t<key>sound</key>\n"
        "\t\t<true />\n"
        "\t\t<key>volume</key>\n"
        "\t\t<real>0.123457</real>\n"
        "\t\t<key>when</key>\n"
        "\t\t<date></date>\n"
        "\t</dict>\n"
        "</root>\n";
    EXPECT_EQ(SaveDocument(p), expected);
}

TEST(PlistXmlTest, SaveXmlRoundTripsThroughLoadXml) {
    gPlist p;
    p.SetString("s", "x\ty");
    p.SetInt("i", 2147483647);
    p.SetFloat("f", 3.14159265f);
    p.SetBool("b", true);
    p.entries["d"] = gAny(gAnyData(100, 0xAB));
    p.entries["r"] = gAny(1.0 / 3.0);

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    p.SaveXml(root);

    gPlist back;
    // The stale key shows that LoadXml replaces the contents.
    back.SetInt("stale", 1);
    ASSERT_TRUE(back.LoadXml(root));
    EXPECT_FALSE(back.Has("stale"));
    EXPECT_EQ(back.GetString("s"), "x\ty");
    EXPECT_EQ(back.GetInt("i"), 2147483647);
    // Floats come back as six-digit doubles.
    ASSERT_TRUE(back.Find("f").Is<double>());
    EXPECT_EQ(*back.Find("f").As<double>(), 3.14159);
    EXPECT_FLOAT_EQ(back.GetFloat("f"), 3.14159f);
    EXPECT_TRUE(back.GetBool("b"));
    EXPECT_EQ(*back.Find("d").As<gAnyData>(), gAnyData(100, 0xAB));
    // One third also loses every digit past the sixth on its way through text.
    EXPECT_EQ(*back.Find("r").As<double>(), 0.333333);

    // A null node makes LoadXml return false and leave the contents as they were.
    EXPECT_FALSE(back.LoadXml(pugi::xml_node()));
    EXPECT_EQ(back.GetInt("i"), 2147483647);
}

TEST(PlistXmlTest, LoadXmlOfAnElementWithoutDictIsAnError) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    gPlist p;
    // A node with no dict child throws, both when it is empty and when its only child is an array.
    EXPECT_THROW(p.LoadXml(root), Plist::PlistError);
    root.append_child("array");
    EXPECT_THROW(p.LoadXml(root), Plist::PlistError);
}

TEST(PlistXmlTest, UnknownTypesAreNamedReadably) {
    struct Case {
        gAny value;
        std::string message;
    };
    gAny custom;
    // A null converter on a type the writer does not know is reported as "unknown", while an empty
    // gAny is "empty".
    custom.Assign(boost::any(std::vector<int>{1}), nullptr);
    const Case cases[] = {
        {gAny(), "Plist Error: Can't serialize type empty"},
        {custom, "Plist Error: Can't serialize type unknown"},
    };
    for (const Case& c : cases) {
        pugi::xml_document doc;
        pugi::xml_node root = doc.append_child("root");
        try {
            Plist::writeXmlNode(root, c.value);
            ADD_FAILURE() << c.message;
        } catch (const Plist::PlistError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// A C++ locale whose decimal point is a comma must not reach the number texts.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(PlistXmlTest, NumbersIgnoreTheLocale) {
    // Installs a global locale whose decimal point is a comma and restores the old one before the
    // checks, so later tests run under the previous locale.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    gPlist p;
    p.SetFloat("f", 1.5f);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("root");
    p.SaveXml(root);
    const std::string text = root.child("dict").child("real").child_value();
    const gAnyDict d = Read(Wrap("<dict><key>r</key><real>2.75</real></dict>"));
    std::locale::global(previous);
    // Both the written float and the parsed real must use a dot despite the comma locale.
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(*d.at("r").As<double>(), 2.75);
}

}  // namespace
