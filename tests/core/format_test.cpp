/*
 * Checks the printf-like formatters FormatW and Format. They support %d, %i, %ld, %u, %s and %f
 * with width, zero padding and precision. Unknown letters print nothing and use no argument, and
 * missing or unfitting arguments also print nothing. FormatWBuffer writes into a fixed buffer,
 * cutting the output and returning -1 when it overflows. FormatWString grows a string up to
 * kFormatMaxLength. The byte formatter takes and produces UTF-8 and counts width in characters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "core/Format.h"

namespace {

using VNT::Format;
using VNT::FormatW;

TEST(Format, ConversionTable) {
    struct Case {
        std::u16string result;
        std::u16string expected;
    };
    const std::string utf8 = "K\xC3\xB6nig";
    // [%05i] of -42 gives -0042, because the sign counts in the width of 5 and the zeros go after
    // it, while plain width pads with spaces before the sign. %7.1f of 2.25 gives 2.2, and a
    // trailing lone % prints nothing.
    const Case cases[] = {
        {FormatW(u"plain text"), u"plain text"},
        {FormatW(u"100%% sure"), u"100% sure"},
        {FormatW(u"%d cards", 12), u"12 cards"},
        {FormatW(u"[%5d]", 42), u"[   42]"},
        {FormatW(u"[%05d]", 42), u"[00042]"},
        {FormatW(u"[%d]", -42), u"[-42]"},
        {FormatW(u"[%05i]", -42), u"[-0042]"},
        {FormatW(u"[%5d]", -42), u"[  -42]"},
        {FormatW(u"%ld/%u", 7L, 4000000000u), u"7/4000000000"},
        {FormatW(u"[%3s]", u"abcde"), u"[abcde]"},
        {FormatW(u"[%5s]", u"ab"), u"[   ab]"},
        {FormatW(u"[%s]", utf8), u"[K\u00F6nig]"},
        {FormatW(u"%x|%d", 5), u"|5"},  // unknown letter: nothing, no argument used
        {FormatW(u"%.2f", 3.14159), u"3.14"},
        {FormatW(u"%f", 1.5f), u"1.500000"},
        {FormatW(u"[%08.3f]", -1.5), u"[-001.500]"},
        {FormatW(u"[%7.1f]", 2.25), u"[    2.2]"},
        {FormatW(u"%.0f", 7), u"7"},                    // integers fit %f
        {FormatW(u"score: %d", 1, 2), u"score: 1"},     // surplus arguments ignored
        {FormatW(u"ends inside %0"), u"ends inside "},  // format ends inside a conversion
        {FormatW(u"100%"), u"100"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(Format, ArgumentsThatDoNotFitOrAreMissingPrintNothing) {
    struct Case {
        std::u16string result;
        std::u16string expected;
    };
    const Case cases[] = {
        {FormatW(u"Hello %s!", 5), u"Hello !"},             // number for %s
        {FormatW(u"%s and %s", 5, u"next"), u" and next"},  // the unfitting argument is used up
        {FormatW(u"%d coins", u"many"), u" coins"},         // text for %d
        {FormatW(u"%d coins", 2.5), u" coins"},             // floating value for %d
        {FormatW(u"%f", "text"), u""},
        {FormatW(u"%s %d %f", u"a"), u"a  "},  // not passed
        {FormatW(u"[%5s]"), u"[]"},            // no padding either
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(Format, NullTextEndsFormatting) {
    std::u16string out;
    const char16_t* none = nullptr;
    // A null %s pointer stops output at that point, and the call returns 0 rather than a length.
    EXPECT_EQ(FormatWString(out, u"ab%scd", none), 0);
    EXPECT_EQ(out, u"ab");
}

TEST(Format, HugeFloatIsBoundedAndExact) {
    const double huge = std::numeric_limits<double>::max();
    const std::u16string s = FormatW(u"%f", huge);
    EXPECT_EQ(s.size(), 309u + 7u);  // 309 integer digits, '.', six decimals
    EXPECT_EQ(s.substr(0, 6), u"179769");
    EXPECT_EQ(FormatW(u"%.500f", 1.0).size(), 2u + 100u) << "precision capped";
    EXPECT_EQ(FormatW(u"%f", std::numeric_limits<double>::infinity()), u"inf");
    // Zero padding does not apply to infinity: -inf is padded with a space to width 5.
    EXPECT_EQ(FormatW(u"[%05f]", -std::numeric_limits<double>::infinity()), u"[ -inf]");

    char16_t buf[8];
    // Capacity 8 holds seven digits and the terminator; the rest is cut and -1 is returned.
    EXPECT_EQ(FormatWBuffer(buf, 8, u"%f", huge), -1);
    EXPECT_EQ(std::u16string(buf), u"1797693");
}

TEST(FormatBuffer, CapacityRules) {
    char16_t buf[16];
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(FormatWBuffer(buf, 4, u"0123456789"), -1);
    EXPECT_EQ(std::u16string(buf), u"012");
    EXPECT_EQ(buf[4], u'#') << "nothing written past the capacity";

    EXPECT_EQ(FormatWBuffer(buf, 4, u"abc"), 3) << "exact fit is not an overflow";
    EXPECT_EQ(std::u16string(buf), u"abc");

    // The width alone needs 5 units plus a terminator, so capacity 5 keeps four spaces and drops
    // the 1.
    EXPECT_EQ(FormatWBuffer(buf, 5, u"%5d", 1), -1);
    EXPECT_EQ(std::u16string(buf), u"    ");

    EXPECT_EQ(FormatWBuffer(nullptr, 10, u"abc"), 0);
    buf[0] = u'#';
    EXPECT_EQ(FormatWBuffer(buf, 0, u"abc"), 0);
    EXPECT_EQ(buf[0], u'#');
}

TEST(FormatString, CapsGrowthAndReportsTruncation) {
    std::u16string out;
    // Width 65536 plus the two brackets gives 65538, returned as the length.
    EXPECT_EQ(FormatWString(out, u"[%65536d]", 1), 65538);
    EXPECT_EQ(out.size(), 65538u) << "width is honoured up to its cap";

    // A template of more than the cap is cut at the cap.
    const std::u16string big(VNT::kFormatMaxLength + 10, u'x');
    EXPECT_EQ(FormatWString(out, big), -1);
    // Output stops at kFormatMaxLength - 1 units, and -1 reports the cut.
    EXPECT_EQ(out.size(), VNT::kFormatMaxLength - 1);
}

TEST(Format, ByteStringFormatter) {
    EXPECT_EQ(Format("%s has %d", u"K\u00F6nig", 3), "K\xC3\xB6nig has 3");
    // Five characters in six bytes get one space of padding.
    EXPECT_EQ(Format("[%6s]", "K\xC3\xB6nig"), "[ K\xC3\xB6nig]") << "width counts characters";
    // 12.345 rounds to 12.3, is zero-padded to width 5 as 012.3, and %% adds the percent sign.
    EXPECT_EQ(Format("%05.1f%%", 12.345), "012.3%");

    char buf[6];
    const VNT::FormatArg args[] = {VNT::FormatArg(123456)};
    // Capacity 6 keeps n=123 and a terminator; the rest of 123456 is cut.
    EXPECT_EQ(VFormatBuffer(buf, sizeof buf, "n=%d", args), -1);
    EXPECT_STREQ(buf, "n=123");
}

}  // namespace
