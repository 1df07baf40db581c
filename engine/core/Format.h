#pragma once
// Type-safe printf-style formatter for templates that come from data.
//
// A template is copied literally except for conversions: '%', an optional '0' flag, an optional
// decimal width, an optional '.' and precision (used by %f only), optional 'l'/'h' length
// letters (ignored), then the letter:
//   %s  text (byte strings are taken as UTF-8), right-aligned to the width with blanks;
//   %d %i %u  integer in decimal, right-aligned with blanks, or zeros after the sign with '0';
//   %f  number in fixed notation (default 6 decimals), locale-independent;
//   %%  one '%'.
// Any other letter produces nothing and formatting goes on. An argument that was not passed
// prints nothing; a conversion that does not fit its argument (text for %d, a number for %s,
// a floating value for %d) prints nothing and uses up the argument. A template that ends inside
// a conversion stops there. A null text pointer for %s ends the formatting with the result 0.
//
//   std::u16string s = VNT::FormatW(u"%d cards left", 12);
//   int n = FormatWString(out, templateFromData, player.GetName(), score);

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace VNT {

// One formatter argument, kept by value (numbers) or by view (texts, valid for the call).
class FormatArg {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Floating, Text8, Text16, NullText };

    template <class T>
    requires(std::is_integral_v<T>&& std::is_signed_v<T>) FormatArg(T v) : m_kind(Kind::Signed), m_signed(v) {}
    template <class T>
    requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool>) FormatArg(T v)
        : m_kind(Kind::Unsigned), m_unsigned(v) {}
    FormatArg(bool v) : m_kind(Kind::Signed), m_signed(v ? 1 : 0) {}
    FormatArg(float v) : m_kind(Kind::Floating), m_floating(v) {}
    FormatArg(double v) : m_kind(Kind::Floating), m_floating(v) {}
    FormatArg(long double v) : m_kind(Kind::Floating), m_floating(static_cast<double>(v)) {}
    FormatArg(const char* s) : m_kind(s ? Kind::Text8 : Kind::NullText), m_text8(s ? s : "") {}
    FormatArg(std::string_view s) : m_kind(Kind::Text8), m_text8(s) {}
    FormatArg(const std::string& s) : m_kind(Kind::Text8), m_text8(s) {}
    FormatArg(const char16_t* s) : m_kind(s ? Kind::Text16 : Kind::NullText), m_text16(s ? s : u"") {}
    FormatArg(std::u16string_view s) : m_kind(Kind::Text16), m_text16(s) {}
    FormatArg(const std::u16string& s) : m_kind(Kind::Text16), m_text16(s) {}
    FormatArg(std::nullptr_t) : m_kind(Kind::NullText) {}
    // Other pointers are not arguments.
    FormatArg(const void*) = delete;

    Kind GetKind() const { return m_kind; }
    int64_t GetSigned() const { return m_signed; }
    uint64_t GetUnsigned() const { return m_unsigned; }
    double GetFloating() const { return m_floating; }
    std::string_view GetText8() const { return m_text8; }
    std::u16string_view GetText16() const { return m_text16; }

private:
    Kind m_kind;
    union {
        int64_t m_signed = 0;
        uint64_t m_unsigned;
        double m_floating;
    };
    std::string_view m_text8;
    std::u16string_view m_text16;
};

using FormatArgs = std::span<const FormatArg>;

// Longest result FormatWString / FormatString produce (in characters); longer output is cut.
inline constexpr size_t kFormatMaxLength = size_t(1) << 20;

}  // namespace VNT

// Formats into buffer (capacity in characters, terminator included). Returns the number of
// characters written (terminator not counted), -1 when the output did not fit (the buffer then
// holds the first capacity - 1 characters), 0 when buffer is null or capacity 0.
int VFormatWBuffer(char16_t* buffer, size_t capacity, std::u16string_view format, VNT::FormatArgs args);
int VFormatBuffer(char* buffer, size_t capacity, std::string_view format, VNT::FormatArgs args);

// Formats into out (replacing it); returns the count, or -1 when the output reached
// VNT::kFormatMaxLength and was cut.
int VFormatWString(std::u16string& out, std::u16string_view format, VNT::FormatArgs args);
int VFormatString(std::string& out, std::string_view format, VNT::FormatArgs args);

template <class... A>
int FormatWBuffer(char16_t* buffer, size_t capacity, std::u16string_view format, const A&... args) {
    const VNT::FormatArg list[sizeof...(A) + 1] = {VNT::FormatArg(args)..., VNT::FormatArg(nullptr)};
    return VFormatWBuffer(buffer, capacity, format, VNT::FormatArgs(list, sizeof...(A)));
}

template <class... A>
int FormatWString(std::u16string& out, std::u16string_view format, const A&... args) {
    const VNT::FormatArg list[sizeof...(A) + 1] = {VNT::FormatArg(args)..., VNT::FormatArg(nullptr)};
    return VFormatWString(out, format, VNT::FormatArgs(list, sizeof...(A)));
}

template <class... A>
int FormatString(std::string& out, std::string_view format, const A&... args) {
    const VNT::FormatArg list[sizeof...(A) + 1] = {VNT::FormatArg(args)..., VNT::FormatArg(nullptr)};
    return VFormatString(out, format, VNT::FormatArgs(list, sizeof...(A)));
}

namespace VNT {

// Convenience: the formatted text itself.
template <class... A>
std::u16string FormatW(std::u16string_view format, const A&... args) {
    std::u16string out;
    FormatWString(out, format, args...);
    return out;
}

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    std::string out;
    FormatString(out, format, args...);
    return out;
}

}  // namespace VNT
