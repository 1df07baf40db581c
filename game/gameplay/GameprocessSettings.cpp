/*
 * Reads the controller's settings from XML. gcGameprocessSettings::Load walks "gameprocess" into
 * the multiplier constants, the three score entries, the bonus table and the shake. gcBonusTable
 * then serves bonus draws and lookups of value and text by type.
 */
#include "gameplay/GameprocessSettings.h"

#include <pugixml.hpp>

#include "core/LocalizationTable.h"
#include "core/StringUtils.h"

namespace {

float FloatAttribute(const pugi::xml_node& node, const char* name) {
    return StringToFloat(node.attribute(name).as_string());
}

int32_t IntAttribute(const pugi::xml_node& node, const char* name) {
    return StringToInt(node.attribute(name).as_string());
}

}  // namespace

// This is a prefix test, because rfind from position 0 can only match at the start: "player_x"
// counts, "x_player_" does not.
bool IsCounterBonus(const std::string& type) { return type.rfind("player_", 0) == 0; }

void gcBonusTable::Load(const pugi::xml_node& bonuses, const VCLocalizationTable* localization) {
    // The picker reads the same children for its weights. Values and texts are rebuilt from empty,
    // so a reload drops types that are no longer listed.
    picker.Load(bonuses);
    values.clear();
    texts.clear();
    for (pugi::xml_node child = bonuses.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string type = child.attribute("type").as_string();
        const std::string key = child.attribute("text").as_string();
        values[type] = IntAttribute(child, "value");
        // Without a localization table the key itself becomes the text.
        texts[type] = localization ? localization->GetWide(key) : Utf8ToUtf16(key);
    }
}

std::string gcBonusTable::Draw(bool counterOnly) {
    std::string type = picker.Pick();
    // Without counterOnly the first pick stands, whatever its type.
    if (!counterOnly || IsCounterBonus(type)) return type;
    // With kMaxRedraws at 8, at most 9 picks in all are made before the empty type is returned.
    for (int32_t i = 0; i < kMaxRedraws; ++i) {
        type = picker.PickAgain();
        if (IsCounterBonus(type)) return type;
    }
    return {};
}

int32_t gcBonusTable::ValueOf(const std::string& type) const {
    auto it = values.find(type);
    // An unknown type is worth 0.
    return it == values.end() ? 0 : it->second;
}

std::u16string gcBonusTable::TextOf(const std::string& type) const {
    auto it = texts.find(type);
    return it == texts.end() ? std::u16string() : it->second;
}

void gcGameprocessSettings::Load(const pugi::xml_node& root, const VCLocalizationTable* localization) {
    const pugi::xml_node process = root.child("gameprocess");
    const pugi::xml_node multiplier = process.child("multipler");
    // The value is read as unsigned and then narrowed into the signed field.
    actionToMultiplier = static_cast<int32_t>(StringToUInt(multiplier.attribute("action_to_multipler").as_string()));
    timeDecrease = FloatAttribute(multiplier, "time_decrease");
    timeReduction = FloatAttribute(multiplier, "time_reduction");

    const pugi::xml_node score = process.child("score");
    for (const char* key : {"no_special", "special_one", "special_two"})
        scoreTable.SetInt(key, IntAttribute(score, key));

    bonuses.Load(process.child("bonuses"), localization);

    if (const pugi::xml_node shakeNode = process.child("shake_card")) {
        shake.shift = FloatAttribute(shakeNode, "shift");
        shake.speed = FloatAttribute(shakeNode, "speed");
        shake.damping = FloatAttribute(shakeNode, "damping");
    }
}
