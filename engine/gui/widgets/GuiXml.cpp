/*
 * Case-insensitive name matching, blank splitting and attribute readers over pugixml, shared by
 * the loader and the widgets. Every reader goes through attribute(name).value(), which pugixml
 * gives as an empty string for a missing attribute, so the string parsers decide the defaults.
 */
#include "gui/widgets/GuiXml.h"

#include <cctype>

#include "core/StringUtils.h"

namespace {
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
}  // namespace

bool GuiNameEquals(std::string_view a, std::string_view b) {
    // Example: "Panel9" and "PANEL9" match; a length difference fails at once.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Example: "  10\t20  30 " gives "10", "20", "30"; blank or empty text gives no pieces. The pieces
// view into the text, so they must not outlive it.
std::vector<std::string_view> GuiTextPieces(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

bool GuiTextBool(std::string_view text) {
    // Only the first character counts: "true", "Yes" and "10" are true, while "0", "false" and ""
    // are false.
    if (text.empty()) return false;
    const char c = text[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

bool GuiXmlHas(const pugi::xml_node& element, const char* name) { return bool(element.attribute(name)); }

bool GuiXmlHasAll(const pugi::xml_node& element, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (!element.attribute(n)) return false;
    return true;
}

bool GuiXmlBool(const pugi::xml_node& element, const char* name) {
    return GuiTextBool(element.attribute(name).value());
}

int32_t GuiXmlInt(const pugi::xml_node& element, const char* name) {
    return StringToInt(element.attribute(name).value());
}

uint32_t GuiXmlUnsigned(const pugi::xml_node& element, const char* name) {
    const std::string_view text = element.attribute(name).value();
    // Unlike StringToUInt, a minus sign gives 0 rather than wrapping around.
    const size_t first = text.find_first_not_of(" \t\n\v\f\r");
    // Example: " -5" gives 0, while "5" goes to StringToUInt.
    if (first != std::string_view::npos && text[first] == '-') return 0;
    return StringToUInt(text);
}

float GuiXmlFloat(const pugi::xml_node& element, const char* name) {
    return StringToFloat(element.attribute(name).value());
}

std::string GuiXmlText(const pugi::xml_node& element, const char* name) { return element.attribute(name).value(); }

pugi::xml_node GuiXmlChild(const pugi::xml_node& element, std::string_view name) {
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && GuiNameEquals(c.name(), name)) return c;
    return {};
}
