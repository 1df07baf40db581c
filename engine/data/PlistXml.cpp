// The XML property-list form, base64 and the entry point that tells the two forms apart.

#include "data/PlistFormat.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using VNT::gAny;
using VNT::gAnyArray;
using VNT::gAnyData;
using VNT::gAnyDict;

namespace Plist {

namespace {

// Used as a prefix with the element name appended, and on its own when the plist element has no
// child.
const char kUnknownNode[] = "Plist: XML unknown node type ";
const char kRootNotDict[] = "Plist: root is not a dictionary";
const char kTooDeep[] = "Plist: nesting too deep";

// Tests the same six characters as isspace in the C locale, but does not depend on the current
// locale.
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The text of the element's first child when that is a text or CDATA node.
const char* NodeText(pugi::xml_node node) {
    // An element with no children, or whose first child is another element, yields "", so an empty
    // string element reads as an empty string.
    pugi::xml_node first = node.first_child();
    pugi::xml_node_type t = first.type();
    if (t == pugi::node_pcdata || t == pugi::node_cdata) return first.value();
    return "";
}

// Sign and magnitude of a leading decimal number; the magnitude saturates at 2^64 - 1.
struct DecimalPrefix {
    // Set only by a leading '-'; the reader then applies it to the magnitude.
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// Stops at the first non-digit, so "  -12abc" gives negative 12, and null or "" gives positive 0.
DecimalPrefix ReadDecimal(const char* text) {
    DecimalPrefix d;
    if (!text) return d;
    while (IsCSpace(*text)) ++text;
    if (*text == '+' || *text == '-') {
        d.negative = *text == '-';
        ++text;
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (; *text >= '0' && *text <= '9'; ++text) {
        unsigned digit = static_cast<unsigned>(*text - '0');
        // Checks the next step against the limit before multiplying. Example: at magnitude
        // 1844674407370955161, digit 5 passes and gives exactly 2^64 - 1, while digit 6 saturates.
        if (d.magnitude > (kMax - digit) / 10)
            d.magnitude = kMax;
        else
            d.magnitude = d.magnitude * 10 + digit;
    }
    return d;
}

// Declared ahead because the dictionary and array readers recurse through it.
gAny ParseNode(pugi::xml_node node, int depth);

// Children must alternate key and value elements; a repeated key keeps the last value given.
gAnyDict ParseDictionary(pugi::xml_node node, int depth) {
    gAnyDict dict;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (std::strcmp(child.name(), "key") != 0) throw PlistError("Plist: XML dictionary key expected but not found");
        std::string key = NodeText(child);
        // Moving child here makes the loop's next_sibling step past the value, so the next pass
        // starts at a key.
        child = child.next_sibling();
        if (!child) throw PlistError("Plist: XML dictionary value expected for key " + key + "but not found");
        if (std::strcmp(child.name(), "key") == 0)
            throw PlistError("Plist: XML dictionary value expected for key " + key + "but found another key node");
        dict.insert_or_assign(std::move(key), ParseNode(child, depth + 1));
    }
    return dict;
}

// Each child element becomes one item, in document order.
gAnyArray ParseArray(pugi::xml_node node, int depth) {
    gAnyArray array;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        array.push_back(ParseNode(child, depth + 1));
    return array;
}

gAny ParseNode(pugi::xml_node node, int depth) {
    // The top node is depth 0, and each dictionary or array adds one, which bounds the recursion.
    if (depth > kMaxDepth) throw PlistError(kTooDeep);
    const char* name = node.name();
    // The first letter narrows the strcmp calls; a node with an empty name lands in default and
    // throws.
    switch (name[0]) {
        case 'a':
            if (std::strcmp(name, "array") == 0) return gAny(ParseArray(node, depth));
            break;
        case 'b':
            if (std::strcmp(name, "boolean") == 0) return gAny(parseXmlBoolean(NodeText(node)));
            break;
        case 'd':
            if (std::strcmp(name, "dict") == 0) return gAny(ParseDictionary(node, depth));
            if (std::strcmp(name, "data") == 0) return gAny(base64Decode(NodeText(node)));
            if (std::strcmp(name, "date") == 0) return gAny(parseXmlDate(node));
            break;
        case 'f':
            if (std::strcmp(name, "false") == 0) return gAny(false);
            break;
        case 'i':
            if (std::strcmp(name, "integer") == 0) return gAny(parseXmlInteger(NodeText(node)), VNT::gAnyIntToText);
            break;
        case 'r':
            if (std::strcmp(name, "real") == 0) return gAny(parseXmlReal(NodeText(node)));
            break;
        case 's':
            if (std::strcmp(name, "string") == 0) return gAny(std::string(NodeText(node)));
            break;
        case 't':
            if (std::strcmp(name, "true") == 0) return gAny(true);
            break;
        case 'u':
            if (std::strcmp(name, "uinteger") == 0)
                return gAny(parseXmlUnsigned(NodeText(node)), VNT::gAnyUnsignedToText);
            break;
        default:
            break;
    }
    // Reached by any unmatched name, including one that shares only a first letter with a known
    // one.
    throw PlistError(kUnknownNode + std::string(name));
}

// target is changed only after the root is known to be a dictionary; the swap moves the parsed
// entries in, and target's old entries go away with the temporary.
void ReplaceWithRootDictionary(gAny&& root, gAnyDict& target) {
    gAnyDict* dict = root.As<gAnyDict>();
    if (!dict) throw PlistError(kRootNotDict);
    target.swap(*dict);
}

// Floats use the general format with 6 significant digits, so 0.1234567 is written as "0.123457"
// and 1e20 as "1e+20".
template <typename T>
std::string NumberText(T value) {
    char buffer[64];
    std::to_chars_result r;
    if constexpr (std::is_floating_point_v<T>)
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// Adds a text child even when the text is empty.
void AppendText(pugi::xml_node parent, const char* name, const char* text) {
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text);
}

void AppendText(pugi::xml_node parent, const char* name, const std::string& text) {
    AppendText(parent, name, text.c_str());
}

// The index of each character is its 6-bit value.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Alphabet value of each byte, 64 for '=', 255 for bytes that are skipped.
struct DecodeTable {
    std::uint8_t value[256];
    DecodeTable() {
        // Every byte not set below stays 255, so line breaks, spaces and other stray bytes are
        // skipped when decoding.
        std::memset(value, 255, sizeof value);
        for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
        value[static_cast<unsigned char>('=')] = 64;
    }
};

}  // namespace

// Data shorter than 8 bytes can't carry the binary signature and goes to the XML reader.
void readPlist(const void* data, std::size_t size, gAnyDict& target) {
    if (!data || size == 0) throw PlistError("Plist: Empty plist data");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (size >= 8 && std::memcmp(bytes, "bplist00", 8) == 0) {
        readBinaryPlist(bytes, size, target);
        return;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(data, size);
    if (!result) throw PlistError(std::string("Plist: XML parsed with error ") + result.description());
    // Without a plist element, child returns an empty node whose first_child is also empty, so
    // that case throws too.
    pugi::xml_node first = doc.child("plist").first_child();
    if (!first) throw PlistError(kUnknownNode);
    // Only the first child of the plist element is read; later siblings are ignored.
    ReplaceWithRootDictionary(ParseNode(first, 0), target);
}

void readPlistXmlNode(pugi::xml_node element, gAnyDict& target) {
    ReplaceWithRootDictionary(ParseNode(element.first_child(), 0), target);
}

gAny parseXmlNode(pugi::xml_node node) { return ParseNode(node, 0); }

gAnyDict parseXmlDictionary(pugi::xml_node node) { return ParseDictionary(node, 0); }

gAnyArray parseXmlArray(pugi::xml_node node) { return ParseArray(node, 0); }

// Only the first character counts: "true", "Yes" and "1" give true; "false", "", "0" and " true"
// (leading space) give false.
bool parseXmlBoolean(const char* text) {
    if (!text) return false;
    switch (text[0]) {
        case '1':
        case 'T':
        case 'Y':
        case 't':
        case 'y':
            return true;
        default:
            return false;
    }
}

// Every date reads as a default-constructed PlistDate, whatever its text.
VNT::PlistDate parseXmlDate(pugi::xml_node node) {
    (void)NodeText(node);  // the text is read and dropped
    return VNT::PlistDate{};
}

// Out-of-range values clamp: "3000000000" gives INT32_MAX and "-3000000000" gives INT32_MIN, while
// "-2147483648" stays exact. Negating as 64-bit avoids overflow at that limit.
std::int32_t parseXmlInteger(const char* text) {
    DecimalPrefix d = ReadDecimal(text);
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int32_t>::max();
    if (d.negative) {
        if (d.magnitude > kMaxPositive + 1) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(d.magnitude));
    }
    if (d.magnitude > kMaxPositive) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(d.magnitude);
}

// Saturates before applying the sign: "5000000000" and "-5000000000" both give UINT32_MAX, and
// "-1" wraps to 4294967295.
std::uint32_t parseXmlUnsigned(const char* text) {
    DecimalPrefix d = ReadDecimal(text);
    if (d.magnitude > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    auto value = static_cast<std::uint32_t>(d.magnitude);
    return d.negative ? static_cast<std::uint32_t>(0u - value) : value;
}

// from_chars rejects a leading '+', so the sign is taken here first. A second sign, as in "+-1",
// gives 0.0, and trailing text after the number is ignored.
double parseXmlReal(const char* text) {
    if (!text) return 0.0;
    while (IsCSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    if (*text == '+' || *text == '-') return 0.0;
    const char* end = text + std::strlen(text);
    double value = 0.0;
    std::from_chars_result r = std::from_chars(text, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large is infinite, too small is zero.
        const char* e = text;
        while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
        // Decides by the exponent's sign: "1e400" becomes infinity and "1e-400" becomes 0.0, with
        // the earlier sign applied after.
        bool tiny = e + 1 < r.ptr && e[1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (r.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

// Checks types in a fixed order. long long, long and short are all written as integer, but the
// reader clamps integers to 32 bits, so 5000000000 reads back as 2147483647. Dates are written as
// an empty date element, and any other type throws with its type name.
void writeXmlNode(pugi::xml_node parent, const gAny& value) {
    if (const auto* v = value.As<std::int32_t>())
        AppendText(parent, "integer", NumberText(*v));
    else if (const auto* u = value.As<std::uint32_t>())
        AppendText(parent, "uinteger", NumberText(*u));
    else if (const auto* ll = value.As<long long>())
        AppendText(parent, "integer", NumberText(*ll));
    else if (const auto* l = value.As<long>())
        AppendText(parent, "integer", NumberText(*l));
    else if (const auto* sh = value.As<short>())
        AppendText(parent, "integer", NumberText(*sh));
    else if (const auto* dict = value.As<gAnyDict>())
        writeXmlDictionary(parent, *dict);
    else if (const auto* s = value.As<std::string>())
        AppendText(parent, "string", *s);
    else if (const auto* array = value.As<gAnyArray>())
        writeXmlArray(parent, *array);
    else if (const auto* data = value.As<gAnyData>())
        AppendText(parent, "data", base64Encode(*data));
    else if (const auto* d = value.As<double>())
        AppendText(parent, "real", NumberText(*d));
    else if (const auto* f = value.As<float>())
        AppendText(parent, "real", NumberText(*f));
    else if (value.Is<VNT::PlistDate>())
        AppendText(parent, "date", "");
    else if (const auto* b = value.As<bool>())
        parent.append_child(*b ? "true" : "false");
    else
        throw PlistError(std::string("Plist Error: Can't serialize type ") + VNT::gAnyTypeName(value));
}

void writeXmlDictionary(pugi::xml_node parent, const gAnyDict& dict) {
    // Each entry becomes a key element followed by its value element, the pairing the dictionary
    // reader expects.
    pugi::xml_node node = parent.append_child("dict");
    for (const auto& [key, value] : dict) {
        AppendText(node, "key", key);
        writeXmlNode(node, value);
    }
}

void writeXmlArray(pugi::xml_node parent, const gAnyArray& array) {
    pugi::xml_node node = parent.append_child("array");
    for (const gAny& item : array) writeXmlNode(node, item);
}

// The first '=' ends decoding: 2 pending characters give 1 byte and 3 give 2. Without padding, a
// partial group is dropped, so "ABCDEF" gives 3 bytes and "ABCDEF==" gives 4.
std::vector<std::uint8_t> base64Decode(const char* text) {
    static const DecodeTable table;
    std::vector<std::uint8_t> out;
    if (!text) return out;
    std::uint8_t group[4];
    int filled = 0;
    for (const char* p = text; *p; ++p) {
        std::uint8_t v = table.value[static_cast<unsigned char>(*p)];
        if (v == 255) continue;
        if (v == 64) {
            if (filled == 2) {
                // Four 6-bit values hold 24 bits, which are split into three bytes; the casts drop
                // the bits shifted above 8.
                out.push_back(static_cast<std::uint8_t>((group[0] << 2) | (group[1] >> 4)));
            } else if (filled == 3) {
                out.push_back(static_cast<std::uint8_t>((group[0] << 2) | (group[1] >> 4)));
                out.push_back(static_cast<std::uint8_t>((group[1] << 4) | (group[2] >> 2)));
            }
            return out;
        }
        group[filled++] = v;
        if (filled == 4) {
            out.push_back(static_cast<std::uint8_t>((group[0] << 2) | (group[1] >> 4)));
            out.push_back(static_cast<std::uint8_t>((group[1] << 4) | (group[2] >> 2)));
            out.push_back(static_cast<std::uint8_t>((group[2] << 6) | group[3]));
            filled = 0;
        }
    }
    return out;
}

// Each full 3-byte group becomes 4 characters, with "\r\n" after every 18 groups (72 characters),
// even when that group is the last. Size 0 gives "", and 54 bytes give 72 characters plus the
// break.
std::string base64Encode(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    std::size_t full = size / 3;
    out.reserve(full * 4 + (full / 18) * 2 + 4);
    std::size_t i = 0;
    for (std::size_t g = 1; g <= full; ++g, i += 3) {
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
        if (g % 18 == 0) out += "\r\n";
    }
    // A 1-byte tail gives 2 characters and "==", and a 2-byte tail gives 3 characters and "=", so
    // 4 bytes encode to 8 characters.
    std::size_t rest = size - i;
    if (rest == 1) {
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

}  // namespace Plist
