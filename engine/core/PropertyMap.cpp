/*
 * Keeps each property in several views at once: the value setters fill every view from one input
 * and then notify. A value stored in a map carries the map as listener data and OnValueChanged as
 * its callback. The map finds the value's key by comparing addresses and forwards key and value to
 * its own listener. Values in a std::map keep their addresses while the map lives, but copies and
 * moves must repoint every value at the new map.
 */
#include "core/PropertyMap.h"

#include <pugixml.hpp>

#include "core/StringUtils.h"

void VCPropertyValue::SetInt(int32_t v) {
    m_int = v;
    // The unsigned view holds the same bits, so -1 becomes 4294967295, and the float view is taken
    // from that (about 4.29e9, not -1).
    m_unsigned = static_cast<uint32_t>(v);
    m_float = static_cast<float>(m_unsigned);
    m_text = IntToString(v);
    // An integer has no point form, so the point view is reset.
    m_point = VS_POINTf();
    Notify();
}

void VCPropertyValue::SetText(const std::string& s) {
    // Each view is parsed separately from the same text, and the text itself is kept unchanged.
    m_int = StringToInt(s);
    m_unsigned = StringToUInt(s);
    m_float = StringToFloat(s);
    m_point.FromString(s);
    m_text = s;
    Notify();
}

void VCPropertyValue::SetPoint(const VS_POINTf& p) {
    // A point has no scalar form, so the numeric views are zeroed and only the text and point
    // carry it.
    m_int = 0;
    m_unsigned = 0;
    m_float = 0.0f;
    m_text = p.ToString();
    m_point = p;
    Notify();
}

void VCPropertyValue::SetBool(bool b) {
    m_int = b ? 1 : 0;
    m_unsigned = b ? 1u : 0u;
    m_float = b ? 1.0f : 0.0f;
    m_text.assign(1, b ? '1' : '0');
    m_point = VS_POINTf();
}

VCPropertyMap::VCPropertyMap(const VCPropertyMap& other)
    : listenerData(other.listenerData), listenerFunction(other.listenerFunction), m_values(other.m_values) {
    // The copied values still name the source map as listener data; repointing makes their changes
    // reach this map.
    RepointValues();
}

VCPropertyMap::VCPropertyMap(VCPropertyMap&& other) noexcept
    : listenerData(other.listenerData), listenerFunction(other.listenerFunction), m_values(std::move(other.m_values)) {
    // Clearing leaves the source an empty, usable map, whatever state the move left it in.
    other.m_values.clear();
    RepointValues();
}

VCPropertyMap& VCPropertyMap::operator=(const VCPropertyMap& other) {
    if (this != &other) {
        listenerData = other.listenerData;
        listenerFunction = other.listenerFunction;
        m_values = other.m_values;
        RepointValues();
    }
    return *this;
}

VCPropertyMap& VCPropertyMap::operator=(VCPropertyMap&& other) noexcept {
    if (this != &other) {
        listenerData = other.listenerData;
        listenerFunction = other.listenerFunction;
        m_values = std::move(other.m_values);
        other.m_values.clear();
        RepointValues();
    }
    return *this;
}

void VCPropertyMap::RepointValues() {
    for (auto& [key, value] : m_values) value.SetListener(this, &VCPropertyMap::OnValueChanged);
}

bool VCPropertyMap::Has(std::string_view key) const { return m_values.find(key) != m_values.end(); }

const VCPropertyValue* VCPropertyMap::Find(std::string_view key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

const VCPropertyValue& VCPropertyMap::Get(std::string_view key) const {
    // One shared default serves every missing key, so the returned reference stays valid for the
    // program's life.
    static const VCPropertyValue empty;
    const VCPropertyValue* v = Find(key);
    return v ? *v : empty;
}

template <class Fn>
void VCPropertyMap::SetWith(const std::string& key, const VCPropertyValue& fresh, Fn&& update) {
    const auto it = m_values.find(key);
    // A new key gets a copy of fresh and only then the listener, so the insertion itself notifies
    // nobody.
    if (it == m_values.end()) {
        auto inserted = m_values.emplace(key, fresh).first;
        inserted->second.SetListener(this, &VCPropertyMap::OnValueChanged);
        return;
    }
    // An existing key keeps its listener and is updated through the value's setter, which notifies
    // unless it is SetBool.
    update(it->second);
}

void VCPropertyMap::SetInt(const std::string& key, int32_t v) {
    SetWith(key, VCPropertyValue(v), [v](VCPropertyValue& value) { value.SetInt(v); });
}

void VCPropertyMap::SetString(const std::string& key, const char* text) {
    // A null pointer is stored as an empty string.
    SetStringValue(key, text ? std::string(text) : std::string());
}

void VCPropertyMap::SetStringValue(const std::string& key, const std::string& text) {
    SetWith(key, VCPropertyValue(text), [&text](VCPropertyValue& value) { value.SetText(text); });
}

void VCPropertyMap::SetPoint(const std::string& key, float x, float y) {
    const VS_POINTf p(x, y);
    SetWith(key, VCPropertyValue(p), [&p](VCPropertyValue& value) { value.SetPoint(p); });
}

void VCPropertyMap::SetBool(const std::string& key, bool b) {
    SetWith(key, VCPropertyValue(b), [b](VCPropertyValue& value) { value.SetBool(b); });
}

void VCPropertyMap::LoadXml(const pugi::xml_node& element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        // Text, comment and other non-element children are skipped.
        if (child.type() != pugi::node_element) continue;
        const std::string key = child.attribute("key").value();
        const std::string text = child.attribute("value").value();
        // Only the exact lowercase words become booleans; any other spelling is stored as text.
        if (text == "true")
            SetBool(key, true);
        else if (text == "false")
            SetBool(key, false);
        else
            SetStringValue(key, text);
    }
}

void VCPropertyMap::OnValueChanged(void* map, VCPropertyValue& value) {
    // The map arrives as the untyped listener data installed by SetWith or RepointValues.
    if (map) static_cast<VCPropertyMap*>(map)->NotifyChanged(value);
}

void VCPropertyMap::NotifyChanged(VCPropertyValue& value) {
    if (!listenerFunction) return;
    // This is a linear search by address, because a value does not know its own key.
    for (auto& [key, stored] : m_values) {
        if (&stored == &value) {
            listenerFunction(listenerData, key, stored);
            return;
        }
    }
}
