#pragma once
// Level packs and the current pack and level. Declared here with what the gameplay asks; the
// level packs fill it.

#include <cstdint>
#include <string>
#include <vector>

class gLevelInfo;

struct gcLevelEntry {
    std::string file;
    int32_t special = 0;

    int32_t GetSpecialCardCount() const { return special; }
};

class gcLevelPack {
public:
    int32_t GetLevelCount() const { return static_cast<int32_t>(levels.size()); }

    std::vector<gcLevelEntry> levels;
    std::string name;
    std::string name_in_game;
    std::string folder;
    std::string background;
};

class gcPackManager {
public:
    gcLevelPack* GetCurrentPack() const { return nullptr; }
    int32_t GetCurrentLevelIndex() const { return m_currentLevelIndex; }
    gcLevelEntry* GetCurrentLevelEntry() const { return nullptr; }
    // The current player's record of the current level in the current pack and difficulty.
    gLevelInfo* GetCurrentLevelInfo() const { return nullptr; }
    // Every pack of the list (0 easy, 1 hard) won.
    bool AllPacksWon(int32_t) const { return false; }

private:
    int32_t m_currentLevelIndex = -1;
};
