/*
 * Implements the variant value: converter functions that each render one held type as text, the
 * constructors that pair a value with a converter, and a type-name lookup for messages. Only the
 * string and the 32-bit signed and unsigned constructors take a converter. Every other constructor
 * leaves it null, so ToText on such a value answers the empty string until Assign attaches one.
 * Each converter checks the exact held type and answers the empty string on any mismatch.
 */
#include "data/Any.h"

#include <typeinfo>

#include "core/StringUtils.h"

namespace VNT {

std::string gAnyStringToText(const boost::any& value) {
    const auto* s = boost::any_cast<std::string>(&value);
    return s ? *s : std::string();
}

// Renders true as "1" and false as "0". A value holding any other type, an int included, gives the
// empty string.
std::string gAnyBoolToText(const boost::any& value) {
    const auto* b = boost::any_cast<bool>(&value);
    return b ? (*b ? "1" : "0") : std::string();
}

// Matches only std::int32_t exactly, so a held long or short gives the empty string.
std::string gAnyIntToText(const boost::any& value) {
    const auto* i = boost::any_cast<std::int32_t>(&value);
    return i ? IntToString(*i) : std::string();
}

std::string gAnyUnsignedToText(const boost::any& value) {
    const auto* u = boost::any_cast<std::uint32_t>(&value);
    return u ? UIntToString(*u) : std::string();
}

std::string gAnyFloatToText(const boost::any& value) {
    const auto* f = boost::any_cast<float>(&value);
    return f ? FloatToString(*f) : std::string();
}

gAny::gAny(const std::string& value, gAnyConverter converter) : boost::any(value), m_converter(converter) {}
gAny::gAny(std::string&& value, gAnyConverter converter) : boost::any(std::move(value)), m_converter(converter) {}
gAny::gAny(const std::string& value) : boost::any(value) {}
gAny::gAny(std::string&& value) : boost::any(std::move(value)) {}
gAny::gAny(std::int32_t value, gAnyConverter converter) : boost::any(value), m_converter(converter) {}
gAny::gAny(std::uint32_t value, gAnyConverter converter) : boost::any(value), m_converter(converter) {}
gAny::gAny(double value) : boost::any(value) {}
gAny::gAny(float value) : boost::any(value) {}
gAny::gAny(bool value) : boost::any(value) {}
gAny::gAny(long long value) : boost::any(value) {}
gAny::gAny(long value) : boost::any(value) {}
gAny::gAny(short value) : boost::any(value) {}
gAny::gAny(const gAnyArray& value) : boost::any(value) {}
gAny::gAny(gAnyArray&& value) : boost::any(std::move(value)) {}
gAny::gAny(const gAnyDict& value) : boost::any(value) {}
gAny::gAny(gAnyDict&& value) : boost::any(std::move(value)) {}
gAny::gAny(const gAnyData& value) : boost::any(value) {}
gAny::gAny(gAnyData&& value) : boost::any(std::move(value)) {}
gAny::gAny(const PlistDate& value) : boost::any(value) {}

// Replaces value and converter together so the two stay in step. The defaulted copy and move
// assignments of gAny also carry the other value's converter.
void gAny::Assign(const boost::any& value, gAnyConverter converter) {
    boost::any::operator=(value);
    m_converter = converter;
}

void gAny::Assign(boost::any&& value, gAnyConverter converter) {
    boost::any::operator=(std::move(value));
    m_converter = converter;
}

std::string gAny::ToText() const { return m_converter ? m_converter(*this) : std::string(); }

// Compares the held type_info against each table row in turn and answers the first match. An empty
// value gives "empty", and any held type outside the table gives "unknown".
const char* gAnyTypeName(const boost::any& value) {
    struct Entry {
        const std::type_info& type;
        const char* name;
    };
    // Built once, on the first call. The rows cover exactly the thirteen types the gAny
    // constructors accept.
    static const Entry table[] = {
        {typeid(std::string), "string"},
        {typeid(double), "double"},
        {typeid(float), "float"},
        {typeid(std::int32_t), "int"},
        {typeid(std::uint32_t), "unsigned int"},
        {typeid(long long), "long long"},
        {typeid(long), "long"},
        {typeid(short), "short"},
        {typeid(bool), "bool"},
        {typeid(gAnyArray), "array"},
        {typeid(gAnyDict), "dictionary"},
        {typeid(gAnyData), "data"},
        {typeid(PlistDate), "date"},
    };
    if (value.empty()) return "empty";
    const std::type_info& held = value.type();
    for (const Entry& e : table)
        if (e.type == held) return e.name;
    return "unknown";
}

}  // namespace VNT
