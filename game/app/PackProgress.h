#pragma once
// A player's progress in one level pack for one difficulty: one record per level. Stored inside
// the player's element of "players.xml"; the queries over it come with the level packs.

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "model/CounterLimits.h"

// One level of one pack: whether it is open and the values of its best result.
class gLevelInfo {
public:
    virtual ~gLevelInfo() = default;

    // "is_open" (a missing attribute leaves the level closed), then the "val" of the first
    // "progress" child and of every element after it.
    void LoadXml(const pugi::xml_node& element);
    void SaveXml(pugi::xml_node element) const;
    // 0 out of range.
    int32_t GetProgress(int32_t i) const;
    // The values' sum, held to the int range (profile values may be anything an int holds).
    int32_t Sum() const { return ClampToInt32(WideSum()); }
    int64_t WideSum() const;

    bool is_open = false;
    std::vector<int32_t> progress;
};

class gcPackProgress {
public:
    // Null when i is negative or out of range.
    gLevelInfo* GetLevel(int32_t i);
    const gLevelInfo* GetLevel(int32_t i) const;
    bool AnyLevelOpen() const;
    // Appends an open level without values.
    void AddOpenLevel();
    // One open level in place of all.
    void Reset();
    // The pack's score over the levels 0..n (-1 or past the end: all), plain or as ten-pin
    // frames (a strike or spare takes its bonus from the following records, open or not, even
    // past n); the edition's "bowling" flag chooses. Summed wide and held to the int range.
    int32_t ScoreUpTo(int32_t n) const;
    int32_t ScoreUpTo(int32_t n, bool bowling) const;
    int32_t TotalScore() const { return ScoreUpTo(-1); }

    // "name", "last_level", then every child element as a level record.
    void LoadXml(const pugi::xml_node& element);
    void SaveXml(pugi::xml_node element) const;

    std::string name;
    int32_t last_level = -1;
    std::vector<gLevelInfo> levels;
};
