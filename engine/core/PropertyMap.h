#pragma once
// A string-keyed map of loosely typed properties. Each value keeps one datum in several views
// (signed and unsigned integer, float, text, point) so a property written as text can be read
// back as a number, a flag or a point. Values report changes to their map, the map to its
// optional listener.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/ValueTypes.h"

namespace pugi {
class xml_node;
}

class VCPropertyValue {
public:
    using ListenerFunction = void (*)(void* data, VCPropertyValue& value);

    VCPropertyValue() = default;
    // Each fills the views through the matching setter; nobody is told.
    explicit VCPropertyValue(int32_t v) { SetInt(v); }
    explicit VCPropertyValue(const std::string& s) { SetText(s); }
    explicit VCPropertyValue(const char* s) { SetText(s ? s : ""); }
    explicit VCPropertyValue(const VS_POINTf& p) { SetPoint(p); }
    explicit VCPropertyValue(bool b) { SetBool(b); }
    // A copy keeps the listener, so a copy set later still tells the map it came from. Kept on
    // purpose: no caller copies a value out of a map and sets it after the map is gone.
    VCPropertyValue(const VCPropertyValue&) = default;
    VCPropertyValue& operator=(const VCPropertyValue&) = default;

    // Fill every view, then tell the listener.
    void SetInt(int32_t v);
    void SetText(const std::string& s);
    void SetPoint(const VS_POINTf& p);
    // Fills every view and tells nobody.
    void SetBool(bool b);

    void SetListener(void* data, ListenerFunction function) {
        m_listenerData = data;
        m_listenerFunction = function;
    }
    void* GetListenerData() const { return m_listenerData; }

    const std::string& GetText() const { return m_text; }
    bool GetBool() const { return m_int != 0; }
    int32_t GetSignedInt() const { return m_int; }
    // The unsigned view, returned as a signed integer.
    int32_t GetInt() const { return static_cast<int32_t>(m_unsigned); }
    uint32_t GetUnsigned() const { return m_unsigned; }
    float GetFloat() const { return m_float; }
    const VS_POINTf& GetPoint() const { return m_point; }

private:
    void Notify() {
        if (m_listenerFunction) m_listenerFunction(m_listenerData, *this);
    }

    int32_t m_int = 0;
    uint32_t m_unsigned = 0;
    float m_float = 0.0f;
    std::string m_text;
    VS_POINTf m_point;
    void* m_listenerData = nullptr;
    ListenerFunction m_listenerFunction = nullptr;
};

class VCPropertyMap {
public:
    using ListenerFunction = void (*)(void* data, const std::string& key, VCPropertyValue& value);

    VCPropertyMap() = default;
    // Copies and moves carry the listener and the values; every value's listener then points at
    // this map.
    VCPropertyMap(const VCPropertyMap& other);
    VCPropertyMap(VCPropertyMap&& other) noexcept;
    VCPropertyMap& operator=(const VCPropertyMap& other);
    VCPropertyMap& operator=(VCPropertyMap&& other) noexcept;
    virtual ~VCPropertyMap() = default;

    bool Has(std::string_view key) const;
    // The stored value; a missing key gives an empty value (all views 0 / empty).
    const VCPropertyValue& Get(std::string_view key) const;
    // The stored value or null.
    const VCPropertyValue* Find(std::string_view key) const;

    // A new key is inserted silently; an existing key goes through the value's setter (which
    // tells the listener, except SetBool).
    void SetInt(const std::string& key, int32_t v);
    void SetString(const std::string& key, const char* text);
    void SetStringValue(const std::string& key, const std::string& text);
    void SetPoint(const std::string& key, float x, float y);
    void SetBool(const std::string& key, bool b);

    // Removes every value; tells nobody.
    void Clear() { m_values.clear(); }
    size_t Size() const { return m_values.size(); }
    const std::map<std::string, VCPropertyValue, std::less<>>& Values() const { return m_values; }

    // Merges the children of element: attribute "key" and "value"; "true"/"false" set a bool,
    // anything else a string.
    void LoadXml(const pugi::xml_node& element);

    // Installed in every value of a map.
    static void OnValueChanged(void* map, VCPropertyValue& value);
    // Calls the listener with the key of value, when a listener is set.
    void NotifyChanged(VCPropertyValue& value);

    // Set directly by the map's owner; null by default.
    void* listenerData = nullptr;
    ListenerFunction listenerFunction = nullptr;

private:
    template <class Fn>
    void SetWith(const std::string& key, const VCPropertyValue& fresh, Fn&& update);
    void RepointValues();

    std::map<std::string, VCPropertyValue, std::less<>> m_values;
};
