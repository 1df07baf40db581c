#pragma once
// A player's progress in one level pack for one difficulty: one record per level. Stored inside
// the player's element of "players.xml"; the queries over it come with the level packs.

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

// One level of one pack: whether it is open and the values of its best result.
class gLevelInfo {
public:
    virtual ~gLevelInfo() = default;

    // "is_open" (a missing attribute leaves the level closed), then the "val" of the first
    // "progress" child and of every element after it.
    void LoadXml(const pugi::xml_node& element);
    void SaveXml(pugi::xml_node element) const;

    bool is_open = false;
    std::vector<int32_t> progress;
};

class gcPackProgress {
public:
    // "name", "last_level", then every child element as a level record.
    void LoadXml(const pugi::xml_node& element);
    void SaveXml(pugi::xml_node element) const;

    std::string name;
    int32_t last_level = -1;
    std::vector<gLevelInfo> levels;
};
