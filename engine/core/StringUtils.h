#pragma once
// Splitting, replacing, UTF-8/UTF-16 conversion and locale-independent number <-> text.
// Byte strings hold UTF-8, wide strings (std::u16string) hold UTF-16.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// Splits on one delimiter. Two delimiters in a row give an empty piece, a trailing delimiter adds
// no piece, a leading one gives an empty first piece. With drop false every piece but the last
// keeps its delimiter at its end.
std::deque<std::string> SplitString(std::string text, char delimiter, bool drop = true);
void SplitStringInto(std::string text, char delimiter, std::deque<std::string>& out, bool drop = true);

// Replaces every occurrence of search with replacement. Refuses (returns false, leaves s alone)
// an empty search text or a replacement that contains the search text.
bool ReplaceAll(std::string& s, std::string_view search, std::string_view replacement);
bool ReplaceAllW(std::u16string& s, std::u16string_view search, std::u16string_view replacement);

// Decimal text to number, like a C-locale stream: leading blanks skipped, optional sign, reading
// stops at the first character that does not fit. No number gives 0; out of range gives the
// nearest limit.
int32_t StringToInt(std::string_view text);
// False when StringToInt would hold the text's leading integer at a limit of the int range.
bool StringFitsInt(std::string_view text);
uint32_t StringToUInt(std::string_view text);
float StringToFloat(std::string_view text);
double StringToDouble(std::string_view text);

// Number to text like a default C-locale stream (floats with up to six significant digits).
std::string IntToString(int32_t v);
std::string UIntToString(uint32_t v);
std::string FloatToString(float v);
std::string ByteToString(uint8_t v);
std::u16string IntToWString(int32_t v);

// Fixed notation with the given number of decimals, e.g. FixedToString(1.5f, 3) == "1.500".
std::string FixedToString(double v, int decimals);

// Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Stepping over whole code points in UTF-16: a surrogate pair counts as one, a lone surrogate too.
// Units of the code point that starts at i (0 at the end), and of the one that ends at i (0 at 0).
size_t Utf16UnitsAt(std::u16string_view text, size_t i);
size_t Utf16UnitsBefore(std::u16string_view text, size_t i);
// The number of code points.
size_t Utf16Length(std::u16string_view text);
