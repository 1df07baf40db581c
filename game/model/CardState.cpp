/*
 * Turns one "card" element of a level file into a gcCardState, reading attributes through the
 * string helpers, and copies one card record onto another while keeping a dealt value.
 */
#include "model/CardState.h"

#include <pugixml.hpp>

#include "core/StringUtils.h"

namespace {

// LoadXml multiplies the file's "angle", given in degrees, by this factor.
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

int32_t IntAttribute(const pugi::xml_node& node, const char* name) { return StringToInt(node.attribute(name).value()); }

float FloatAttribute(const pugi::xml_node& node, const char* name) {
    return StringToFloat(node.attribute(name).value());
}

}  // namespace

void gcCardState::Assign(const gcCardState& source) {
    // Example: a current record holding 17 and a source holding -1 (dealt) leave 17 after the
    // copy; a source holding 5 gives 5.
    const int32_t keep = assignedValue;
    *this = source;
    if (source.assignedValue == -1) assignedValue = keep;
}

bool gcCardState::LoadXml(const pugi::xml_node& card) {
    // Without this, a second load would append its "under" and "over" ids to the previous ones.
    Clear();
    id = IntAttribute(card, "id");
    zLayer = IntAttribute(card, "zLayer");
    position.y = FloatAttribute(card, "y");
    position.x = FloatAttribute(card, "x");
    angle = FloatAttribute(card, "angle") * kDegreesToRadians;
    assignedValue = IntAttribute(card, "assignedValue");
    isSpecial = card.attribute("isSpecial").as_bool();
    for (pugi::xml_node child = card.first_child(); child; child = child.next_sibling()) {
        // Text and comment nodes between the child elements are passed over; only element names
        // are compared.
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        if (name == "under")
            under.push_back(StringToInt(child.child_value()));
        else if (name == "over")
            over.push_back(StringToInt(child.child_value()));
    }
    // A card with no "over" ids has nothing lying on it, so it starts face up and free.
    free = over.empty();
    return true;
}
