/*
 * Checks the string helpers: splitting on a delimiter, replacing every match, parsing and writing
 * numbers, and converting between UTF-8 and UTF-16. Table rows pin edge cases such as empty input,
 * trailing junk, out-of-range numbers and broken byte sequences. One test swaps the process-wide
 * locale to show that parsing and writing keep the classic forms.
 */
#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "core/StringUtils.h"

namespace {

TEST(SplitString, PiecesTable) {
    struct Case {
        const char* text;
        char delimiter;
        bool drop;
        std::vector<std::string> pieces;
    };
    // A doubled delimiter gives an empty piece and a leading delimiter a leading empty piece, but
    // a trailing delimiter adds nothing. With drop false each piece keeps its delimiter.
    const Case cases[] = {
        {"", ' ', true, {}},
        {"a b", ' ', true, {"a", "b"}},
        {"a  b", ' ', true, {"a", "", "b"}},
        {"a b ", ' ', true, {"a", "b"}},
        {" a", ' ', true, {"", "a"}},
        {"one/two/", '/', true, {"one", "two"}},
        {"one/two/", '/', false, {"one/", "two/"}},
        {"one/two", '/', false, {"one/", "two"}},
        {"nodelim", ',', true, {"nodelim"}},
    };
    for (const Case& c : cases) {
        const std::deque<std::string> got = SplitString(c.text, c.delimiter, c.drop);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.pieces) << '"' << c.text << '"';
    }
}

TEST(SplitString, IntoAppendsToCallersDeque) {
    std::deque<std::string> out{"kept"};
    // Appends after what the deque already holds instead of clearing it.
    SplitStringInto("x y", ' ', out);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.end()), (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(ReplaceAll, ReplacesEveryOccurrence) {
    std::string path = "data\\share\\main";
    EXPECT_TRUE(ReplaceAll(path, "\\", "/"));
    EXPECT_EQ(path, "data/share/main");

    std::string name = "pack/level/3";
    EXPECT_TRUE(ReplaceAll(name, "/", " "));
    EXPECT_EQ(name, "pack level 3");

    std::u16string wide = u"two\nlines\n";
    EXPECT_TRUE(ReplaceAllW(wide, u"\n", u" "));
    EXPECT_EQ(wide, u"two lines ");
}

TEST(ReplaceAll, RefusesReplacementContainingSearch) {
    // Searching from the start each time would never end on these.
    std::string s = "a/b";
    // Each refused call returns false and leaves the string exactly as it was.
    EXPECT_FALSE(ReplaceAll(s, "/", "//"));
    EXPECT_EQ(s, "a/b");
    EXPECT_FALSE(ReplaceAll(s, "", "x"));
    std::u16string w = u"a b";
    EXPECT_FALSE(ReplaceAllW(w, u" ", u"  "));
    EXPECT_EQ(w, u"a b");
}

TEST(NumberParsing, IntegerTable) {
    struct Case {
        const char* text;
        int32_t asInt;
        uint32_t asUInt;
        bool fits = true;  // StringToInt holds nothing at a limit
    };
    // Parsing skips leading blanks, takes a sign and stops at the first non-digit, and values
    // beyond int32 clamp to its limits. The unsigned view wraps negatives: -2147483649 gives 2^32
    // - 2147483649 = 2147483647. It clamps to its maximum once the magnitude passes uint32. fits
    // is false exactly where the int value was clamped.
    const Case cases[] = {
        {"12ab", 12, 12},
        {"a12", 0, 0},
        {"", 0, 0},
        {"  42", 42, 42},
        {"+7", 7, 7},
        {"-1", -1, 4294967295u},
        {"12 34", 12, 12},
        {"3.9", 3, 3},
        {"99999999999", std::numeric_limits<int32_t>::max(), std::numeric_limits<uint32_t>::max(), false},
        {"-99999999999", std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), false},
        {"2147483647", std::numeric_limits<int32_t>::max(), 2147483647u},
        {"2147483648", std::numeric_limits<int32_t>::max(), 2147483648u, false},
        {"-2147483648", std::numeric_limits<int32_t>::min(), 2147483648u},
        {"-2147483649", std::numeric_limits<int32_t>::min(), 2147483647u, false},
        {"99999999999999999999999", std::numeric_limits<int32_t>::max(), std::numeric_limits<uint32_t>::max(), false},
        {"-", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringToInt(c.text), c.asInt) << c.text;
        EXPECT_EQ(StringToUInt(c.text), c.asUInt) << c.text;
        EXPECT_EQ(StringFitsInt(c.text), c.fits) << c.text;
    }
}

TEST(NumberParsing, FloatTable) {
    struct Case {
        const char* text;
        float value;
    };
    // Trailing junk and leading blanks are accepted. inf and nan give 0, 1e99 clamps to the
    // largest float, and 1e-99 gives 0.
    const Case cases[] = {
        {"1.5", 1.5f},
        {"-2.25xyz", -2.25f},
        {".5", 0.5f},
        {"1e3", 1000.0f},
        {" 7", 7.0f},
        {"12 34", 12.0f},
        {"abc", 0.0f},
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"", 0.0f},
        {"1e99", std::numeric_limits<float>::max()},
        {"1e-99", 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(StringToFloat(c.text), c.value) << c.text;
}

// Decimal comma and digit grouping, as some players' locales have.
struct CommaPunct : std::numpunct<char> {
    // Makes ',' the decimal mark and '.' the thousands mark, grouped by three.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberParsing, IgnoresTheGlobalLocale) {
    // Installs the comma locale process-wide and keeps the old one to restore.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    EXPECT_FLOAT_EQ(StringToFloat("1.5"), 1.5f);
    EXPECT_EQ(StringToInt("1234"), 1234);
    EXPECT_EQ(FloatToString(1.5f), "1.5");
    EXPECT_EQ(IntToString(1234567), "1234567");
    EXPECT_EQ(FixedToString(2.25, 3), "2.250");
    // Restores the previous global locale so later tests see the classic one.
    std::locale::global(saved);
}

TEST(NumberWriting, DefaultStreamForms) {
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(UIntToString(4294967295u), "4294967295");
    EXPECT_EQ(ByteToString(200), "200");
    EXPECT_EQ(IntToWString(-7), u"-7");
    struct Case {
        float value;
        const char* text;
    };
    // Floats are written with six significant digits and no trailing zeros, so 1234567 switches to
    // exponent form and 1/3 shows six digits.
    const Case cases[] = {
        {1.0f, "1"},     {0.5f, "0.5"}, {1234567.0f, "1.23457e+06"}, {0.0001f, "0.0001"}, {1.0f / 3.0f, "0.333333"},
        {-2.5f, "-2.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToString(c.value), c.text);
}

TEST(Utf, RoundTripsAndReplacesBrokenSequences) {
    const std::string text = "K\xC3\xB6nig \xE2\x99\xA0 \xF0\x9F\x83\x8F";  // König ♠ 🃏
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide, u"K\u00F6nig \u2660 \U0001F0CF");
    EXPECT_EQ(Utf16ToUtf8(wide), text);

    // A byte that cannot start a sequence becomes one U+FFFD, and decoding goes on after it.
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD") << "truncated sequence at the end";
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD") << "overlong form";
    // The expected bytes are U+FFFD encoded in UTF-8.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD") << "lone surrogate";
}

}  // namespace
