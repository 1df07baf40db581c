/*
 * Reads and writes the VCPlayer fields as attributes of one XML element, plus a "playeritems"
 * child with one "item" per name and count; every volume, whether set or loaded, passes through
 * NormalizeVolume.
 */
#include "app/Player.h"

#include "core/StringUtils.h"

float VCPlayer::NormalizeVolume(float volume) {
    // A NaN fails every comparison, so the negated test sends it to 0 along with negatives.
    if (!(volume >= 0.0f)) return 0.0f;  // negative or not a number
    // Anything above 1 is taken as a percentage: 50 gives 0.5, 150 gives 1.5 and then 1, and 1.5
    // gives 0.015.
    if (volume > 1.0f) volume /= 100.0f;
    return volume > 1.0f ? 1.0f : volume;
}

std::string VCPlayer::GetNameUtf8() const { return Utf16ToUtf8(m_name); }

void VCPlayer::SetSoundVolume(float volume) { m_soundVolume = NormalizeVolume(volume); }

void VCPlayer::SetMusicVolume(float volume) { m_musicVolume = NormalizeVolume(volume); }

void VCPlayer::LoadXml(const pugi::xml_node& element) {
    m_name = Utf8ToUtf16(element.attribute("name").value());
    SetSoundVolume(StringToFloat(element.attribute("sound_volume").value()));
    SetMusicVolume(StringToFloat(element.attribute("music_volume").value()));
    m_passedTutorial = element.attribute("passed_tutorial").as_bool();
    m_gameCursor = element.attribute("game_cursor").as_bool();
    // Items are merged into the map, so a loaded name overwrites its count and earlier entries
    // stay. Every element sibling after the first "item" is read, whatever its name.
    if (pugi::xml_node items = element.child("playeritems"))
        for (pugi::xml_node item = items.child("item"); item; item = item.next_sibling())
            if (item.type() == pugi::node_element)
                m_items[item.attribute("name").value()] = StringToInt(item.attribute("count").value());
}

// Attributes and the "playeritems" child are appended, so the element should be fresh.
void VCPlayer::SaveXml(pugi::xml_node element) const {
    element.append_attribute("name").set_value(GetNameUtf8().c_str());
    element.append_attribute("sound_volume").set_value(FloatToString(m_soundVolume).c_str());
    element.append_attribute("music_volume").set_value(FloatToString(m_musicVolume).c_str());
    element.append_attribute("passed_tutorial").set_value(m_passedTutorial ? "true" : "false");
    element.append_attribute("game_cursor").set_value(m_gameCursor ? "true" : "false");
    pugi::xml_node items = element.append_child("playeritems");
    for (const auto& [name, count] : m_items) {
        pugi::xml_node item = items.append_child("item");
        item.append_attribute("name").set_value(name.c_str());
        item.append_attribute("count").set_value(IntToString(count).c_str());
    }
}
