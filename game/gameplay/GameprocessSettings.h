#pragma once
// The controller's part of the gameplay settings: "gameprocess" > "multipler", "score",
// "bonuses" and "shake_card".

#include <cstdint>
#include <map>
#include <string>

#include "data/Plist.h"
#include "gameplay/WeightedPicker.h"

namespace pugi {
class xml_node;
}
class VCLocalizationTable;

// The hint shake of a card; these values stay when "shake_card" is missing.
struct gcShakeSettings {
    float shift = 3.0f;
    float speed = 100.0f;
    float damping = 100.0f;
};

// Bonus types with their weights, values and localized texts.
struct gcBonusTable {
    // Further draws for a player who must get a counter bonus.
    static constexpr int32_t kMaxRedraws = 8;

    VCWeightedPicker picker;
    std::map<std::string, int32_t> values;
    std::map<std::string, std::u16string> texts;

    // Every child of "bonuses": "type", "probability", "value" and the "text" key, localized when
    // a table is given. A later child of the same type replaces the earlier values and text.
    void Load(const pugi::xml_node& bonuses, const VCLocalizationTable* localization);
    // A pick. With counterOnly, a type that is not a counter bonus is drawn again from the
    // picker's generator (no reseeding), at most kMaxRedraws times; none of them: "".
    std::string Draw(bool counterOnly);
    int32_t ValueOf(const std::string& type) const;
    std::u16string TextOf(const std::string& type) const;
};

struct gcGameprocessSettings {
    int32_t actionToMultiplier = 0;
    float timeDecrease = 0.0f;
    float timeReduction = 0.0f;
    // "no_special", "special_one", "special_two".
    VNT::gPlist scoreTable;
    gcBonusTable bonuses;
    gcShakeSettings shake;

    // Reads the "gameprocess" child of the settings' root element; missing parts keep their
    // defaults (constants 0, no bonuses, the default shake).
    void Load(const pugi::xml_node& root, const VCLocalizationTable* localization);
};

// True for a bonus that adds to a player counter ("player_" types).
bool IsCounterBonus(const std::string& type);
