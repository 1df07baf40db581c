#pragma once
// A trophy: its keys, its two pictures (earned and not yet earned), its bonus in coins and the one
// condition that compares a statistic with a target.

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "app/TrophyValue.h"
#include "render/Animation.h"

struct VS_TROPHY_CONDITION {
    // Value types.
    enum : int32_t { kBool = 0, kFloat = 1, kInt = 2, kUInt = 3 };
    // Operators.
    enum : int32_t { kGreater = 0, kLess = 1, kEqual = 2, kNotEqual = 3, kGreaterEqual = 4, kLessEqual = 5 };

    std::string name;
    bool boolValue = false;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    uint32_t uintValue = 0;
    int32_t type = kBool;
    int32_t op = kGreaterEqual;

    // "bool" 0, "float" 1, "int" 2, "uint" 3, anything else bool.
    static int32_t ParseType(std::string_view text);
    // ">" 0, "<" 1, "==" 2, "!=" 3, ">=" 4, "<=" 5, anything else ">=".
    static int32_t ParseOperator(std::string_view text);
    // False (nothing read) without "value_type", "value" or "operator".
    bool LoadXml(const pugi::xml_node& element);

    // Progress toward the target: 1.0 or more is reached; 0.0 for another statistic. "==" and
    // ">=" give the quotient value / target (whole numbers divide as integers); an integer target
    // of 0 is never reached.
    double Evaluate(const VS_TROPHY_VALUE& value) const;
};

namespace VNT {

class G_TROPHY {
public:
    // Attributes "name", "title", "gc_id", "desc", "bonus" and the picture files when present; children
    // "image_open" and "image_close" as animation XML; every element from the first "condition"
    // on as a condition (those without their three attributes are dropped).
    void LoadXml(const pugi::xml_node& element);

    // Only a trophy not yet achieved with exactly one condition is evaluated; true when this
    // call achieved it.
    bool Evaluate(const VS_TROPHY_VALUE& value);

    bool IsAchieved() const { return achieved; }
    void SetAchieved(bool flag) { achieved = flag; }
    G_ANIMATION& GetImageOpen() { return imageOpen; }
    G_ANIMATION& GetImageClose() { return imageClose; }
    const G_ANIMATION& GetImageOpen() const { return imageOpen; }
    const G_ANIMATION& GetImageClose() const { return imageClose; }
    const std::string& GetName() const { return name; }
    // The localization key of the name shown: "title" when the file gives one, else the name (the
    // key profiles and the game know the trophy by).
    const std::string& GetTitle() const { return title.empty() ? name : title; }
    const std::string& GetGcId() const { return gcId; }
    const std::string& GetDesc() const { return desc; }
    int32_t GetBonus() const { return bonus; }
    const std::vector<VS_TROPHY_CONDITION>& GetConditions() const { return conditions; }

private:
    std::string name;
    std::string title;
    std::string gcId;
    std::string desc;
    G_ANIMATION imageOpen;
    G_ANIMATION imageClose;
    int32_t bonus = 0;
    bool achieved = false;
    std::vector<VS_TROPHY_CONDITION> conditions;
};

}  // namespace VNT
