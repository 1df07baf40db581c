/*
 * Reads trophy conditions from XML and scores a statistic against them. A condition keeps its
 * target in the one field its value type selects, and Evaluate compares the statistic's same
 * field, answering 1.0 or 0.0 for ">", "<", "!=" and "<=", and a progress quotient for "==" and
 * ">=". A trophy takes its attributes, pictures and conditions from one element, and it is
 * achieved once its single condition scores 1.0 or more.
 */
#include "app/Trophy.h"

#include <cstring>

#include "core/StringUtils.h"

namespace {

// value op target on the field the condition's type selects.
template <class Compare>
bool CompareField(const VS_TROPHY_CONDITION& c, const VS_TROPHY_VALUE& v, Compare compare) {
    // Both sides read the field of the condition's type, so a value filled in another field is
    // compared by whatever that field holds.
    switch (c.type) {
        case VS_TROPHY_CONDITION::kFloat:
            return compare(v.floatValue, c.floatValue);
        case VS_TROPHY_CONDITION::kInt:
            return compare(v.intValue, c.intValue);
        case VS_TROPHY_CONDITION::kUInt:
            return compare(v.uintValue, c.uintValue);
        default:
            return compare(v.boolValue, c.boolValue);
    }
}

double Flag(bool on) { return on ? 1.0 : 0.0; }

// "==" and ">=": how far the value has come toward the target.
double Quotient(const VS_TROPHY_CONDITION& c, const VS_TROPHY_VALUE& v) {
    switch (c.type) {
        case VS_TROPHY_CONDITION::kFloat:
            return double(v.floatValue / c.floatValue);
        // Integer division truncates: value 7 of target 10 gives 0.0, which is not reached; 10
        // gives 1.0 and 25 gives 2.0, both reached.
        case VS_TROPHY_CONDITION::kInt:
            // A zero target would trap; 64 bits hold INT_MIN / -1.
            return c.intValue == 0 ? 0.0 : double(int64_t(v.intValue) / int64_t(c.intValue));
        case VS_TROPHY_CONDITION::kUInt:
            return c.uintValue == 0 ? 0.0 : double(v.uintValue / c.uintValue);
        default:
            // A bool condition under "==" or ">=" is reached only when the two flags are equal.
            return Flag(v.boolValue == c.boolValue);
    }
}

}  // namespace

int32_t VS_TROPHY_CONDITION::ParseType(std::string_view text) {
    if (text == "float") return kFloat;
    if (text == "int") return kInt;
    if (text == "uint") return kUInt;
    // Unknown text maps to kBool, and so does "bool".
    return kBool;
}

int32_t VS_TROPHY_CONDITION::ParseOperator(std::string_view text) {
    if (text == ">") return kGreater;
    if (text == "<") return kLess;
    if (text == "==") return kEqual;
    if (text == "!=") return kNotEqual;
    if (text == "<=") return kLessEqual;
    return kGreaterEqual;
}

bool VS_TROPHY_CONDITION::LoadXml(const pugi::xml_node& element) {
    const pugi::xml_attribute typeText = element.attribute("value_type");
    const pugi::xml_attribute valueText = element.attribute("value");
    const pugi::xml_attribute operatorText = element.attribute("operator");
    if (!typeText || !valueText || !operatorText) return false;
    name = element.attribute("name").value();
    type = ParseType(typeText.value());
    op = ParseOperator(operatorText.value());
    // Only the field of the parsed type is set; the other targets keep their zero defaults.
    switch (type) {
        case kFloat:
            floatValue = StringToFloat(valueText.value());
            break;
        case kInt:
            intValue = StringToInt(valueText.value());
            break;
        case kUInt:
            uintValue = StringToUInt(valueText.value());
            break;
        default:
            boolValue = valueText.as_bool();
            break;
    }
    return true;
}

double VS_TROPHY_CONDITION::Evaluate(const VS_TROPHY_VALUE& value) const {
    // A statistic of another name scores 0.0, so it can never reach this condition.
    if (name != value.name) return 0.0;
    switch (op) {
        case kGreater:
            return Flag(CompareField(*this, value, [](auto v, auto t) { return v > t; }));
        case kLess:
            return Flag(CompareField(*this, value, [](auto v, auto t) { return v < t; }));
        case kNotEqual:
            return Flag(CompareField(*this, value, [](auto v, auto t) { return v != t; }));
        case kLessEqual:
            return Flag(CompareField(*this, value, [](auto v, auto t) { return v <= t; }));
        // kEqual and kGreaterEqual both land here, so "==" with value 25 and target 10 scores 2.0
        // and counts as reached.
        default:
            return Quotient(*this, value);
    }
}

namespace VNT {

void G_TROPHY::LoadXml(const pugi::xml_node& element) {
    if (pugi::xml_attribute a = element.attribute("name")) name = a.value();
    if (pugi::xml_attribute a = element.attribute("title")) title = a.value();
    if (pugi::xml_attribute a = element.attribute("gc_id")) gcId = a.value();
    if (pugi::xml_attribute a = element.attribute("desc")) desc = a.value();
    if (pugi::xml_attribute a = element.attribute("image_open")) imageOpen.SetFile(a.value());
    if (pugi::xml_attribute a = element.attribute("image_close")) imageClose.SetFile(a.value());
    if (pugi::xml_attribute a = element.attribute("bonus")) bonus = StringToInt(a.value());
    // The child elements are read after the attributes, so they are applied on top of the file the
    // attribute set.
    if (pugi::xml_node child = element.child("image_open")) imageOpen.LoadXml(child);
    if (pugi::xml_node child = element.child("image_close")) imageClose.LoadXml(child);
    bool inConditions = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // Elements before the first "condition" are skipped. From that one on, every element is
        // tried as a condition, whatever its name, so an "image_close" placed after it is tried
        // too and dropped unless it has the three attributes.
        if (!inConditions && std::strcmp(child.name(), "condition") != 0) continue;
        inConditions = true;
        VS_TROPHY_CONDITION condition;
        if (condition.LoadXml(child)) conditions.push_back(condition);
    }
}

bool G_TROPHY::Evaluate(const VS_TROPHY_VALUE& value) {
    // An achieved trophy is not evaluated again until its flag is cleared.
    if (achieved || conditions.size() != 1) return false;
    achieved = conditions.front().Evaluate(value) >= 1.0;
    return achieved;
}

}  // namespace VNT
