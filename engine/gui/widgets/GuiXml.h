#pragma once
// Readers of GUI XML elements and attributes, shared by the widgets and the loader. A missing
// attribute reads as false, 0 or empty; numbers are read as far as they parse
// (locale-independent), so "12abc" is 12 and "abc" is 0.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

bool GuiXmlHas(const pugi::xml_node& element, const char* name);
// True when the element has every one of the attributes.
bool GuiXmlHasAll(const pugi::xml_node& element, std::initializer_list<const char*> names);
// True when the text begins with '1', 't', 'T', 'y' or 'Y'.
bool GuiXmlBool(const pugi::xml_node& element, const char* name);
bool GuiTextBool(std::string_view text);
int32_t GuiXmlInt(const pugi::xml_node& element, const char* name);
// A negative number reads as 0.
uint32_t GuiXmlUnsigned(const pugi::xml_node& element, const char* name);
float GuiXmlFloat(const pugi::xml_node& element, const char* name);
std::string GuiXmlText(const pugi::xml_node& element, const char* name);
// The blank-separated pieces of a text (numbers lists such as "10 20 30 40").
std::vector<std::string_view> GuiTextPieces(std::string_view text);
// The first child element whose name matches ignoring case (null node when none).
pugi::xml_node GuiXmlChild(const pugi::xml_node& element, std::string_view name);
// Element names compare without case.
bool GuiNameEquals(std::string_view a, std::string_view b);
