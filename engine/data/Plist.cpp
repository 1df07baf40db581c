/*
 * Implements the dictionary. Typed getters look a key up and accept only an exact held type.
 * Setters store a value with its text converter and then call the change closure. The load and
 * save methods hand the entries to the Plist format readers and writers. Binary saving writes a
 * 32-bit length followed by the bplist bytes, and binary loading reads that same framing back.
 */
#include "data/Plist.h"

#include "core/BinaryStream.h"
#include "data/PlistFormat.h"

#include <pugixml.hpp>

namespace VNT {

bool gPlist::Has(const char* key) const { return entries.find(key) != entries.end(); }

namespace {

// Answers null both for a missing key and for an entry of another type, so callers fall back to
// their default in either case.
template <typename T>
const T* Lookup(const gAnyDict& entries, const char* key) {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : it->second.As<T>();
}

}  // namespace

bool gPlist::GetBool(const char* key) const {
    const bool* v = Lookup<bool>(entries, key);
    return v ? *v : false;
}

std::int32_t gPlist::GetInt(const char* key) const {
    const std::int32_t* v = Lookup<std::int32_t>(entries, key);
    return v ? *v : 0;
}

// Tries float first, then double narrowed to float. A held int still answers 0.0f.
float gPlist::GetFloat(const char* key) const {
    auto it = entries.find(key);
    if (it == entries.end()) return 0.0f;
    if (const float* f = it->second.As<float>()) return *f;
    if (const double* d = it->second.As<double>()) return static_cast<float>(*d);
    return 0.0f;
}

std::string gPlist::GetString(const char* key) const {
    const std::string* v = Lookup<std::string>(entries, key);
    return v ? *v : std::string();
}

gPlist gPlist::GetDict(const char* key) const {
    gPlist copy;
    if (const gAnyDict* v = Lookup<gAnyDict>(entries, key)) copy.entries = *v;
    return copy;
}

// The static empty value lets a missing key return a reference that stays valid after the call.
const gAny& gPlist::Find(const char* key) const {
    static const gAny kEmpty;
    auto it = entries.find(key);
    return it == entries.end() ? kEmpty : it->second;
}

// For a new key, operator[] inserts an empty slot before the move. The closure runs only after the
// value is in place, so it is handed the key of the updated entry.
void gPlist::Store(const char* key, gAny&& value) {
    gAny& slot = entries[key];
    slot = std::move(value);
    changeClosure(key, this);
}

// Uses Assign because gAny(bool) takes no converter; without it the stored bool would render as
// empty text. SetFloat follows the same pattern.
void gPlist::SetBool(const char* key, bool value) {
    gAny v;
    v.Assign(boost::any(value), gAnyBoolToText);
    Store(key, std::move(v));
}

void gPlist::SetInt(const char* key, std::int32_t value) { Store(key, gAny(value, gAnyIntToText)); }

void gPlist::SetFloat(const char* key, float value) {
    gAny v;
    v.Assign(boost::any(value), gAnyFloatToText);
    Store(key, std::move(v));
}

// A null value is stored as the empty string.
void gPlist::SetString(const char* key, const char* value) {
    Store(key, gAny(std::string(value ? value : ""), gAnyStringToText));
}

bool gPlist::LoadFromMemory(const void* data, std::size_t size) {
    Plist::readPlist(data, size, entries);
    return true;
}

bool gPlist::LoadXml(pugi::xml_node element) {
    if (!element) return false;
    Plist::readPlistXmlNode(element, entries);
    return true;
}

bool gPlist::SaveXml(pugi::xml_node element) const {
    element.append_attribute("version").set_value("1.0");
    Plist::writeXmlDictionary(element, entries);
    return true;
}

// The stream holds a 32-bit byte count, then that many bplist bytes. The count is capped by
// kMaxStreamBytes before any buffer is allocated. A zero count passes an empty buffer on to
// readPlist.
bool gPlist::LoadBinary(VCBinaryReader& reader) {
    std::uint32_t size = 0;
    reader.ReadU32(size);
    if (size > Plist::kMaxStreamBytes) throw Plist::PlistError("Plist: binary data too large");
    std::vector<std::uint8_t> bytes;
    if (size != 0 && !reader.ReadBytes(bytes, size)) throw Plist::PlistError("Plist: binary data truncated");
    Plist::readPlist(bytes.data(), bytes.size(), entries);
    return true;
}

// WriteBytes runs even when writing the count failed, because it sits to the left of &&. The
// answer is false if either write failed.
bool gPlist::SaveBinary(VCBinaryWriter& writer) const {
    std::vector<std::uint8_t> bytes = Plist::writePlistToVector(entries);
    if (bytes.size() > Plist::kMaxStreamBytes) throw Plist::PlistError("Plist: binary data too large");
    bool ok = writer.WriteU32(static_cast<std::uint32_t>(bytes.size()));
    ok = writer.WriteBytes(bytes.data(), bytes.size()) && ok;
    return ok;
}

}  // namespace VNT
