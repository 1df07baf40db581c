#pragma once
// The engine's variant value: one value of a closed set of types plus an optional converter
// that turns the held value into display text.

#include <boost/any.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace VNT {

class gAny;

// Date marker of property lists. Nothing fills or reads the time.
struct PlistDate {
    std::int64_t time = 0;
    bool operator==(const PlistDate&) const = default;
};

using gAnyArray = std::vector<gAny>;
using gAnyDict = std::map<std::string, gAny>;
using gAnyData = std::vector<std::uint8_t>;

// Turns the held value into display text.
using gAnyConverter = std::string (*)(const boost::any& value);

std::string gAnyStringToText(const boost::any& value);
std::string gAnyBoolToText(const boost::any& value);
std::string gAnyIntToText(const boost::any& value);
std::string gAnyUnsignedToText(const boost::any& value);
std::string gAnyFloatToText(const boost::any& value);

class gAny : public boost::any {
public:
    gAny() = default;
    gAny(const gAny&) = default;
    gAny(gAny&&) noexcept = default;
    gAny& operator=(const gAny&) = default;
    gAny& operator=(gAny&&) noexcept = default;
    virtual ~gAny() = default;

    gAny(const std::string& value, gAnyConverter converter);
    gAny(std::string&& value, gAnyConverter converter);
    explicit gAny(const std::string& value);
    explicit gAny(std::string&& value);
    gAny(std::int32_t value, gAnyConverter converter);
    gAny(std::uint32_t value, gAnyConverter converter);
    explicit gAny(double value);
    explicit gAny(float value);
    explicit gAny(bool value);
    explicit gAny(long long value);
    explicit gAny(long value);
    explicit gAny(short value);
    explicit gAny(const gAnyArray& value);
    explicit gAny(gAnyArray&& value);
    explicit gAny(const gAnyDict& value);
    explicit gAny(gAnyDict&& value);
    explicit gAny(const gAnyData& value);
    explicit gAny(gAnyData&& value);
    explicit gAny(const PlistDate& value);

    // Replaces the held value and the converter.
    void Assign(const boost::any& value, gAnyConverter converter);
    void Assign(boost::any&& value, gAnyConverter converter);

    // The converter applied to the held value; the empty string without converter.
    std::string ToText() const;

    gAnyConverter GetConverter() const { return m_converter; }

    // The held value when it is exactly of type T, else null.
    template <typename T>
    const T* As() const {
        return boost::any_cast<T>(static_cast<const boost::any*>(this));
    }
    template <typename T>
    T* As() {
        return boost::any_cast<T>(static_cast<boost::any*>(this));
    }
    template <typename T>
    bool Is() const {
        return As<T>() != nullptr;
    }

private:
    gAnyConverter m_converter = nullptr;
};

// A readable name for the held type ("int", "unsigned int", "empty", ...), for messages.
const char* gAnyTypeName(const boost::any& value);

}  // namespace VNT
