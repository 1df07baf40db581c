/*
 * Provides string helpers: splitting on a delimiter, replacing every occurrence of a substring,
 * lenient number parsing that clamps instead of failing, number formatting through to_chars, and
 * UTF-8/UTF-16 conversion and code point counting. The integer parsers share Prepare (blanks and
 * sign) and ParseMagnitude (saturating digit scan), then clamp that magnitude to their own range.
 * Float parsing uses from_chars and turns an out-of-range result into the type's max or zero.
 * Malformed UTF input becomes U+FFFD instead of failing, and no state is shared between calls.
 */
#include "core/StringUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

// Appends pieces to out without clearing it. An empty text adds nothing, and a trailing delimiter
// adds no empty last piece because the loop stops once start reaches the end. For example, "a,,b,"
// with drop gives "a", "", "b".
void SplitStringInto(std::string text, char delimiter, std::deque<std::string>& out, bool drop) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t pos = text.find(delimiter, start);
        if (pos == std::string::npos) {
            out.emplace_back(text, start);
            return;
        }
        // Without drop the length includes the delimiter, so each piece except the last ends with
        // it.
        out.emplace_back(text, start, pos - start + (drop ? 0 : 1));
        start = pos + 1;
    }
}

std::deque<std::string> SplitString(std::string text, char delimiter, bool drop) {
    std::deque<std::string> out;
    SplitStringInto(std::move(text), delimiter, out, drop);
    return out;
}

namespace {

template <class S, class V>
bool ReplaceAllImpl(S& s, V search, V replacement) {
    // Refuses an empty search or a replacement that contains search, returning false and leaving s
    // unchanged.
    if (search.empty() || replacement.find(search) != V::npos) return false;
    S result;
    result.reserve(s.size());
    size_t start = 0;
    for (;;) {
        const size_t pos = s.find(search, start);
        if (pos == S::npos) break;
        result.append(s, start, pos - start);
        result.append(replacement);
        start = pos + search.size();
    }
    // No match was found, so s is left as it was and the call still reports true.
    if (start == 0) return true;
    result.append(s, start, S::npos);
    s = std::move(result);
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Skips leading blanks and a '+' sign; reports a '-' sign.
std::string_view Prepare(std::string_view text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return text.substr(i);
}

// The magnitude of the leading decimal integer; false when there is none. Saturates.
bool ParseMagnitude(std::string_view digits, uint64_t& value, bool& overflow) {
    value = 0;
    overflow = false;
    size_t i = 0;
    for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        // Once value passes this bound, later digits only set overflow and value stops growing.
        // The bound is far above 32-bit ranges, so callers clamp the same either way. Digits stop
        // at the first other character, so "12abc" gives 12.
        if (value > (std::numeric_limits<uint64_t>::max() - 9) / 10)
            overflow = true;
        else
            value = value * 10 + uint64_t(digits[i] - '0');
    }
    return i > 0;
}

// Rough decimal exponent of a plain decimal number text: > 0 for large values, <= 0 for tiny ones.
long DecimalExponent(std::string_view t) {
    long exp10 = 0;
    size_t i = 0;
    bool seenNonZero = false;
    long intDigits = 0;
    long leadingFractionZeros = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        if (t[i] != '0' || seenNonZero) {
            seenNonZero = true;
            ++intDigits;
        }
    }
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
            if (!seenNonZero && t[i] == '0')
                ++leadingFractionZeros;
            else
                seenNonZero = true;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool neg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
        for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
            if (exp10 < 1000000) exp10 = exp10 * 10 + (t[i] - '0');
        if (neg) exp10 = -exp10;
    }
    // For "0.00123e-40" this is -40 + -2 = -42, which counts as tiny. For "123e400" it is 400 + 3
    // = 403, which counts as large.
    return exp10 + (intDigits > 0 ? intDigits : -leadingFractionZeros);
}

template <class F>
F ParseFloating(std::string_view text) {
    bool negative = false;
    std::string_view rest = Prepare(text, negative);
    // Only plain decimal forms: digits or a point first (no "inf", "nan" or hex).
    if (rest.empty() || !((rest[0] >= '0' && rest[0] <= '9') || rest[0] == '.')) return F(0);
    F value = F(0);
    const auto res = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
    // On out_of_range, res.ptr still marks the end of the matched number, so only that text is
    // measured. Overflow yields max instead of infinity, and underflow yields zero.
    if (res.ec == std::errc::result_out_of_range) {
        value = DecimalExponent(std::string_view(rest.data(), size_t(res.ptr - rest.data()))) > 0
                    ? std::numeric_limits<F>::max()
                    : F(0);
    } else if (res.ec != std::errc()) {
        // A pattern that is not a number, such as "." alone, gives zero.
        return F(0);
    }
    // The sign is applied after parsing, because Prepare already removed it. "+-5" therefore
    // reaches the first-character check as "-5" and gives zero.
    return negative ? -value : value;
}

template <class Str, class T>
Str ToChars(T v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return Str(buf, res.ptr);
}

}  // namespace

bool ReplaceAll(std::string& s, std::string_view search, std::string_view replacement) {
    return ReplaceAllImpl(s, search, replacement);
}

bool ReplaceAllW(std::u16string& s, std::u16string_view search, std::u16string_view replacement) {
    return ReplaceAllImpl(s, search, replacement);
}

int32_t StringToInt(std::string_view text) {
    bool negative = false;
    uint64_t mag = 0;
    bool overflow = false;
    if (!ParseMagnitude(Prepare(text, negative), mag, overflow)) return 0;
    if (negative) {
        // The negative range allows one more than max. "-2147483648" has magnitude max+1 and maps
        // exactly to min, while anything larger clamps to min.
        if (overflow || mag > uint64_t(std::numeric_limits<int32_t>::max()) + 1)
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(-static_cast<int64_t>(mag));
    }
    if (overflow || mag > uint64_t(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(mag);
}

bool StringFitsInt(std::string_view text) {
    bool negative = false;
    uint64_t mag = 0;
    bool overflow = false;
    // Text with no digits is reported as fitting, because StringToInt returns 0 for it without
    // clamping. Trailing non-digits are ignored, as in the parsers.
    if (!ParseMagnitude(Prepare(text, negative), mag, overflow)) return true;
    return !overflow && mag <= uint64_t(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
}

uint32_t StringToUInt(std::string_view text) {
    bool negative = false;
    uint64_t mag = 0;
    bool overflow = false;
    if (!ParseMagnitude(Prepare(text, negative), mag, overflow)) return 0;
    if (overflow || mag > std::numeric_limits<uint32_t>::max()) return std::numeric_limits<uint32_t>::max();
    // Like the C library, a minus sign negates in unsigned arithmetic ("-1" is 4294967295).
    const uint32_t v = static_cast<uint32_t>(mag);
    return negative ? static_cast<uint32_t>(0u - v) : v;
}

float StringToFloat(std::string_view text) { return ParseFloating<float>(text); }

double StringToDouble(std::string_view text) { return ParseFloating<double>(text); }

std::string IntToString(int32_t v) { return ToChars<std::string>(v); }

std::string UIntToString(uint32_t v) { return ToChars<std::string>(v); }

std::string ByteToString(uint8_t v) { return ToChars<std::string>(unsigned(v)); }

std::string FloatToString(float v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    char buf[64];
    // Prints the float as a double with 6 significant digits in general form. 0.1f gives "0.1" and
    // 1234567.0f gives "1.23457e+06".
    const auto res = std::to_chars(buf, buf + sizeof buf, double(v), std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

std::string FixedToString(double v, int decimals) {
    // Decimals are clamped to 0..100. With 100 decimals the largest doubles need about 411
    // characters, which fits in buf.
    if (decimals < 0) decimals = 0;
    if (decimals > 100) decimals = 100;
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return std::string();
    return std::string(buf, res.ptr);
}

std::u16string IntToWString(int32_t v) {
    const std::string s = IntToString(v);
    // The digits and '-' are ASCII, so widening each char to char16_t is exact.
    return std::u16string(s.begin(), s.end());
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // cp starts as U+FFFD, so a byte that cannot lead a sequence (continuation bytes or 0xF8
        // and above) yields one U+FFFD and advances one byte.
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            size_t need = 0;
            uint32_t min = 0;
            if ((c & 0xE0) == 0xC0) {
                need = 1;
                cp = c & 0x1F;
                min = 0x80;
            } else if ((c & 0xF0) == 0xE0) {
                need = 2;
                cp = c & 0x0F;
                min = 0x800;
            } else if ((c & 0xF8) == 0xF0) {
                need = 3;
                cp = c & 0x07;
                min = 0x10000;
            }
            if (need == 0) {
                cp = 0xFFFD;
            } else {
                size_t k = 1;
                // The loop also stops at the end of the text, so a truncated sequence becomes one
                // U+FFFD covering the bytes present. For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
                while (k <= need && i + k < n && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80) {
                    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
                    ++k;
                }
                // A broken sequence skips the lead byte and the continuation bytes seen.
                len = k;
                // Rejects overlong forms via min (C0 80 decodes to 0, below 0x80), values above
                // U+10FFFF, and encoded surrogates.
                if (k != need + 1 || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
            }
        }
        // Splits into a surrogate pair. U+1F600 minus 0x10000 is 0xF600, giving D83D (0xD800 +
        // 0x3D) and DE00 (0xDC00 + 0x200).
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // The output is at least one byte per unit, so this reserves a lower bound only.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
}  // namespace

size_t Utf16UnitsAt(std::u16string_view text, size_t i) {
    if (i >= text.size()) return 0;
    // Returns 2 only for a well-formed pair. A lone surrogate counts as one unit, and a position
    // past the end gives 0.
    return IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
}

size_t Utf16UnitsBefore(std::u16string_view text, size_t i) {
    if (i == 0 || i > text.size()) return 0;
    // Mirrors Utf16UnitsAt walking backward, with i as the position just after the code point.
    return IsLowSurrogate(text[i - 1]) && i >= 2 && IsHighSurrogate(text[i - 2]) ? 2 : 1;
}

size_t Utf16Length(std::u16string_view text) {
    size_t count = 0;
    // Counts code points, with each lone surrogate counted as one. Utf16UnitsAt returns at least 1
    // while i is inside the text, so the loop always advances.
    for (size_t i = 0; i < text.size(); i += Utf16UnitsAt(text, i)) ++count;
    return count;
}
