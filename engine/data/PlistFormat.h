#pragma once
// Property-list reading and writing: the XML form, the binary "bplist00" form and base64.
// Every reading error is raised as Plist::PlistError with its message.

#include "data/Any.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace Plist {

class PlistError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deepest nesting of arrays and dictionaries either reader accepts.
inline constexpr int kMaxDepth = 512;
// Longest list SaveBinary/LoadBinary move through a save stream.
inline constexpr std::uint32_t kMaxStreamBytes = 64u * 1024u * 1024u;

// Reads either form (binary when the data begins with "bplist00") and replaces target's entries
// with the root dictionary; target is changed only when the whole read succeeded.
void readPlist(const void* data, std::size_t size, VNT::gAnyDict& target);

// ---- XML form ----
// The element's first child must be a dictionary, whose entries replace target's.
void readPlistXmlNode(pugi::xml_node element, VNT::gAnyDict& target);
VNT::gAny parseXmlNode(pugi::xml_node node);
VNT::gAnyDict parseXmlDictionary(pugi::xml_node node);
VNT::gAnyArray parseXmlArray(pugi::xml_node node);
bool parseXmlBoolean(const char* text);
VNT::PlistDate parseXmlDate(pugi::xml_node node);
// Base 10 only, locale-independent; leading white space and a sign are accepted.
std::int32_t parseXmlInteger(const char* text);
std::uint32_t parseXmlUnsigned(const char* text);
double parseXmlReal(const char* text);

// Appends one element for the value to parent.
void writeXmlNode(pugi::xml_node parent, const VNT::gAny& value);
void writeXmlDictionary(pugi::xml_node parent, const VNT::gAnyDict& dict);
void writeXmlArray(pugi::xml_node parent, const VNT::gAnyArray& array);

std::vector<std::uint8_t> base64Decode(const char* text);
std::string base64Encode(const std::uint8_t* bytes, std::size_t size);
inline std::string base64Encode(const std::vector<std::uint8_t>& bytes) {
    return base64Encode(bytes.data(), bytes.size());
}

// ---- binary form ----
// Reads a whole binary list (header included); the root must be a dictionary.
void readBinaryPlist(const std::uint8_t* data, std::size_t size, VNT::gAnyDict& target);

// A copy of bytes[index, index + length); raises "Out of bounds getRange" past the end.
std::vector<std::uint8_t> getRange(const std::vector<std::uint8_t>& bytes, std::size_t index, std::size_t length);
// Little-endian bytes narrowed (trailing zeros dropped while longer than width) and padded to width.
std::vector<std::uint8_t> regulateNullBytes(const std::vector<std::uint8_t>& bytes, std::size_t width);

// Number of objects the value takes in the binary form.
std::size_t countAny(const VNT::gAny& value);
// The whole binary list for root (normally a dictionary).
std::vector<std::uint8_t> writePlistToVector(const VNT::gAny& root);
void writePlistToVector(std::vector<std::uint8_t>& out, const VNT::gAny& root);
// The same for a dictionary root, without wrapping it first.
std::vector<std::uint8_t> writePlistToVector(const VNT::gAnyDict& root);
// The list's byte count (unsigned 32-bit little-endian), then its bytes.
void writePlistToStream(std::ostream& stream, const VNT::gAny& root);

}  // namespace Plist
