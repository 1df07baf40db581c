#include "app/PackProgress.h"

#include "core/StringUtils.h"

void gLevelInfo::LoadXml(const pugi::xml_node& element) {
    if (pugi::xml_attribute open = element.attribute("is_open")) is_open = open.as_bool();
    for (pugi::xml_node node = element.child("progress"); node; node = node.next_sibling())
        if (node.type() == pugi::node_element) progress.push_back(StringToInt(node.attribute("val").value()));
}

void gLevelInfo::SaveXml(pugi::xml_node element) const {
    element.append_attribute("is_open").set_value(is_open ? "true" : "false");
    for (int32_t value : progress)
        element.append_child("progress").append_attribute("val").set_value(IntToString(value).c_str());
}

void gcPackProgress::LoadXml(const pugi::xml_node& element) {
    name = element.attribute("name").value();
    last_level = StringToInt(element.attribute("last_level").value());
    for (pugi::xml_node node : element.children()) {
        if (node.type() != pugi::node_element) continue;
        levels.emplace_back();
        levels.back().LoadXml(node);
    }
}

void gcPackProgress::SaveXml(pugi::xml_node element) const {
    element.append_attribute("name").set_value(name.c_str());
    element.append_attribute("last_level").set_value(IntToString(last_level).c_str());
    for (const gLevelInfo& level : levels) level.SaveXml(element.append_child("level"));
}
