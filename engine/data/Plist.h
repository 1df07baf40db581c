#pragma once
// String-keyed dictionary of variant values with typed getters and setters and a change closure.
// Settings, edition switches and player counters are kept in one.

#include "core/Closure.h"
#include "data/Any.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}
class VCBinaryReader;
class VCBinaryWriter;

namespace VNT {

class gPlist {
public:
    using ChangeClosure = Closure<void (*)(char const*, gPlist const*)>;

    gPlist() = default;

    bool Has(const char* key) const;

    // Each getter answers its default (false, 0, 0.0, "") for a missing key and for an entry of
    // another type. GetFloat also serves a 64-bit real, as reals come back from files.
    bool GetBool(const char* key) const;
    std::int32_t GetInt(const char* key) const;
    float GetFloat(const char* key) const;
    std::string GetString(const char* key) const;
    // A copy of the dictionary stored under the key, without change closure; empty when the key is
    // missing or holds something else.
    gPlist GetDict(const char* key) const;
    // The stored value; an empty value for a missing key.
    const gAny& Find(const char* key) const;

    // Store the value (replacing whatever the key held), then call the change closure.
    void SetBool(const char* key, bool value);
    void SetInt(const char* key, std::int32_t value);
    void SetFloat(const char* key, float value);
    void SetString(const char* key, const char* value);

    // Property-list forms. Reading errors are raised as Plist::PlistError and leave the entries
    // unchanged; the change closure is never called by a load.
    bool LoadFromMemory(const void* data, std::size_t size);
    bool LoadXml(pugi::xml_node element);
    bool SaveXml(pugi::xml_node element) const;
    bool LoadBinary(VCBinaryReader& reader);
    bool SaveBinary(VCBinaryWriter& writer) const;

    gAnyDict& Entries() { return entries; }
    const gAnyDict& Entries() const { return entries; }

    gAnyDict entries;
    ChangeClosure changeClosure{};

private:
    void Store(const char* key, gAny&& value);
};

}  // namespace VNT
