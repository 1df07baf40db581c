/*
 * Implements the formatter once as a template over the character type, so the UTF-16 and UTF-8
 * entry points share one parser. FormatCore walks the template, consumes arguments in order and
 * writes through a Sink that stops at a character limit. Its Outcome tells the wrappers whether
 * the output was cut or a null text was met. The buffer wrappers are bounded by the caller's
 * capacity and always terminate the buffer; the string wrappers fill a fresh string up to
 * kFormatMaxLength and then replace the caller's.
 */
#include "core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/StringUtils.h"

namespace {

using VNT::FormatArg;
using VNT::FormatArgs;

// Caps on width and precision, so huge numbers in data cannot ask for vast padding or digits.
constexpr size_t kMaxWidth = 65536;
constexpr int kMaxPrecision = 100;

enum class Outcome { Done, Full, NullText };

// Bounded output: a caller's buffer or a string.
template <class C>
struct Sink {
    C* buffer = nullptr;
    std::basic_string<C>* str = nullptr;
    size_t limit = 0;  // characters, terminator excluded
    size_t count = 0;

    // Returns false once limit characters are written; output already written stays, so a full
    // sink holds a cut result.
    bool Put(C c) {
        if (count >= limit) return false;
        if (buffer)
            buffer[count] = c;
        else
            str->push_back(c);
        ++count;
        return true;
    }

    bool Fill(C c, size_t n) {
        for (size_t k = 0; k < n; ++k)
            if (!Put(c)) return false;
        return true;
    }

    bool PutAscii(std::string_view s) {
        for (char c : s)
            if (!Put(static_cast<C>(static_cast<unsigned char>(c)))) return false;
        return true;
    }

    bool PutText(std::basic_string_view<C> s) {
        for (C c : s)
            if (!Put(c)) return false;
        return true;
    }
};

// Text of a %s argument in the output's encoding.
std::u16string TextOf(const FormatArg& a, char16_t) {
    return a.GetKind() == FormatArg::Kind::Text16 ? std::u16string(a.GetText16()) : Utf8ToUtf16(a.GetText8());
}

// Overloaded on a character tag, so FormatCore gets its text in the output's encoding.
std::string TextOf(const FormatArg& a, char) {
    return a.GetKind() == FormatArg::Kind::Text8 ? std::string(a.GetText8()) : Utf16ToUtf8(a.GetText16());
}

// Characters as the reader sees them: UTF-16 units, or UTF-8 code points.
size_t VisibleLength(std::u16string_view s) { return s.size(); }

// Counts bytes that are not UTF-8 continuation bytes: "é" is two bytes but counts as one, so %3s
// pads it with two blanks.
size_t VisibleLength(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Writes sign + digits right-aligned to width: zeros after the sign or blanks before it.
template <class C>
bool PutNumber(Sink<C>& sink, std::string_view text, size_t width, bool zeroPad) {
    // Example: "-42" at width 6 gives "-00042" with zeroPad and "   -42" without it.
    const size_t len = text.size();
    const size_t pad = width > len ? width - len : 0;
    if (zeroPad) {
        if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
            if (!sink.Put(static_cast<C>(text[0]))) return false;
            text.remove_prefix(1);
        }
        if (!sink.Fill(static_cast<C>('0'), pad)) return false;
    } else if (!sink.Fill(static_cast<C>(' '), pad)) {
        return false;
    }
    return sink.PutAscii(text);
}

template <class C>
Outcome FormatCore(Sink<C>& sink, std::basic_string_view<C> fmt, FormatArgs args) {
    size_t next = 0;
    // The index advances only when a conversion takes an argument, so "%%" and unknown letters
    // consume none.
    const auto take = [&]() -> const FormatArg* { return next < args.size() ? &args[next++] : nullptr; };
    const size_t n = fmt.size();
    size_t i = 0;
    while (i < n) {
        const C c = fmt[i++];
        if (c != C('%')) {
            if (!sink.Put(c)) return Outcome::Full;
            continue;
        }
        // A lone '%' at the end of the template is dropped.
        if (i >= n) break;
        if (fmt[i] == C('%')) {
            ++i;
            if (!sink.Put(C('%'))) return Outcome::Full;
            continue;
        }
        bool zeroPad = false;
        if (fmt[i] == C('0')) {
            zeroPad = true;
            ++i;
        }
        size_t width = 0;
        for (; i < n && fmt[i] >= C('0') && fmt[i] <= C('9'); ++i)
            width = std::min(kMaxWidth, width * 10 + size_t(fmt[i] - C('0')));
        int precision = -1;
        if (i < n && fmt[i] == C('.')) {
            // A '.' with no digits, as in "%.f", means precision 0.
            precision = 0;
            for (++i; i < n && fmt[i] >= C('0') && fmt[i] <= C('9'); ++i)
                precision = std::min(kMaxPrecision, precision * 10 + int(fmt[i] - C('0')));
        }
        while (i < n && (fmt[i] == C('l') || fmt[i] == C('h'))) ++i;
        if (i >= n) break;
        const C letter = fmt[i++];
        bool ok = true;
        if (letter == C('s')) {
            const FormatArg* a = take();
            if (!a) continue;
            // A null text ends formatting at once; what was written before it stays in the sink.
            if (a->GetKind() == FormatArg::Kind::NullText) return Outcome::NullText;
            if (a->GetKind() != FormatArg::Kind::Text8 && a->GetKind() != FormatArg::Kind::Text16) continue;
            const auto text = TextOf(*a, C());
            const size_t len = VisibleLength(text);
            // Width is counted in visible characters, not code units.
            ok = sink.Fill(C(' '), width > len ? width - len : 0) && sink.PutText(text);
        } else if (letter == C('d') || letter == C('i') || letter == C('u')) {
            const FormatArg* a = take();
            if (!a) continue;
            char buf[32];
            std::to_chars_result res;
            if (a->GetKind() == FormatArg::Kind::Signed)
                res = std::to_chars(buf, buf + sizeof buf, a->GetSigned());
            else if (a->GetKind() == FormatArg::Kind::Unsigned)
                res = std::to_chars(buf, buf + sizeof buf, a->GetUnsigned());
            else
                continue;
            // 32 bytes hold any 64-bit value in decimal with its sign, so to_chars cannot fail
            // here.
            ok = PutNumber(sink, std::string_view(buf, size_t(res.ptr - buf)), width, zeroPad);
        } else if (letter == C('f')) {
            const FormatArg* a = take();
            if (!a) continue;
            double v;
            if (a->GetKind() == FormatArg::Kind::Floating)
                v = a->GetFloating();
            else if (a->GetKind() == FormatArg::Kind::Signed)
                v = double(a->GetSigned());
            else if (a->GetKind() == FormatArg::Kind::Unsigned)
                v = double(a->GetUnsigned());
            else
                continue;
            // Precision -1 means it was not given, and 6 decimals are used.
            const std::string text = FixedToString(v, precision < 0 ? 6 : precision);
            // Zeros are never used for infinity or NaN, which are padded with blanks.
            ok = PutNumber(sink, text, width, zeroPad && std::isfinite(v));
        }
        // Any other letter produces nothing.
        if (!ok) return Outcome::Full;
    }
    return Outcome::Done;
}

template <class C>
int FormatIntoBuffer(C* buffer, size_t capacity, std::basic_string_view<C> format, FormatArgs args) {
    if (!buffer || capacity == 0) return 0;
    Sink<C> sink;
    sink.buffer = buffer;
    // One slot is kept for the terminator, so a capacity of 1 yields only an empty string.
    sink.limit = capacity - 1;
    const Outcome outcome = FormatCore(sink, format, args);
    // The terminator is written on every outcome, including a cut output or a null text.
    buffer[sink.count] = C(0);
    if (outcome == Outcome::Full) return -1;
    // A null text returns 0 even though the buffer may already hold text written before it.
    if (outcome == Outcome::NullText) return 0;
    return static_cast<int>(sink.count);
}

template <class C>
int FormatIntoString(std::basic_string<C>& out, std::basic_string_view<C> format, FormatArgs args) {
    std::basic_string<C> result;
    Sink<C> sink;
    sink.str = &result;
    // The limit keeps the result below kFormatMaxLength characters.
    sink.limit = VNT::kFormatMaxLength - 1;
    const Outcome outcome = FormatCore(sink, format, args);
    // out is replaced on every outcome, with whatever was produced.
    out = std::move(result);
    if (outcome == Outcome::Full) return -1;
    if (outcome == Outcome::NullText) return 0;
    return static_cast<int>(sink.count);
}

}  // namespace

int VFormatWBuffer(char16_t* buffer, size_t capacity, std::u16string_view format, VNT::FormatArgs args) {
    return FormatIntoBuffer(buffer, capacity, format, args);
}

int VFormatBuffer(char* buffer, size_t capacity, std::string_view format, VNT::FormatArgs args) {
    return FormatIntoBuffer(buffer, capacity, format, args);
}

int VFormatWString(std::u16string& out, std::u16string_view format, VNT::FormatArgs args) {
    return FormatIntoString(out, format, args);
}

int VFormatString(std::string& out, std::string_view format, VNT::FormatArgs args) {
    return FormatIntoString(out, format, args);
}
