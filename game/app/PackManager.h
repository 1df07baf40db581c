#pragma once
// Level packs: discovered as Pack01, Pack02, ... (folders or zip packages) below the data folder,
// each with its description; the current pack and level; the queries over the current player's
// progress records.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/ValueTypes.h"

class gLevelInfo;
class gcPackProgress;
class VCGuiRoot;
class gPages_Level;

struct gcLevelEntry {
    std::string file;
    int32_t special = 0;

    int32_t GetSpecialCardCount() const { return special; }
    // Special cards of a level resource ("isSpecial" of the elements from the first "card" on);
    // a missing or malformed level ends the process.
    static int32_t CountSpecialCards(const std::string& resourceName);
};

class gcLevelPack {
public:
    gcLevelPack();
    ~gcLevelPack();
    gcLevelPack(const gcLevelPack&) = delete;
    gcLevelPack& operator=(const gcLevelPack&) = delete;

    // Reads the "pack" element of the description. False when it has no "name" or no "size" of two
    // positive numbers: the description is then refused like a malformed one.
    bool Load(const pugi::xml_node& pack, int32_t index, const std::string& folder);

    const std::string& GetName() const { return name; }
    const std::string& GetNameInGame() const { return name_in_game; }
    const std::string& GetFolder() const { return folder; }
    int32_t GetIndex() const { return index; }
    const std::string& GetBackground() const { return background; }
    VS_POINTf GetSize() const { return size; }
    // The size a paged item showing the pack takes the pointer in, truncated to whole pixels.
    VS_POINTi GetItemSize() const { return VS_POINTi{static_cast<int32_t>(size.x), static_cast<int32_t>(size.y)}; }
    bool ShowsLevelNumber() const { return show_lvl_number; }
    const std::deque<std::string>& GetInAppKeys() const { return inapp_keys; }
    std::string GetFirstInAppKey() const { return inapp_keys.empty() ? std::string() : inapp_keys.front(); }
    int32_t GetLevelCount() const { return static_cast<int32_t>(levels.size()); }
    const gcLevelEntry* GetLevelEntry(int32_t i) const;
    // The level's resource name: the folder, one blank, the file.
    std::string GetLevelResourceName(int32_t i) const;
    // The level's file below the data folder as a player finds it: folder, a slash, file.
    std::string GetLevelPath(int32_t i) const;
    VCGuiRoot* GetGui() const { return gui.get(); }
    gPages_Level* GetLevelPages() const { return pages.get(); }
    // Sum of the special cards of every level.
    int32_t GetMaxScore() const;
    // "score_2_win_mobile" when the edition has in-app items, else "score_2_win".
    int32_t GetScoreToWin() const;
    int32_t GetScoreToWinPlain() const { return score_2_win; }
    int32_t GetScoreToWinMobile() const { return score_2_win_mobile; }

    std::unique_ptr<VCGuiRoot> gui;
    std::unique_ptr<gPages_Level> pages;
    std::vector<gcLevelEntry> levels;
    std::string name;
    std::string name_in_game;
    std::deque<std::string> inapp_keys;
    std::string folder;
    std::string background;
    bool show_lvl_number = false;
    VS_POINTf size;
    int32_t index = -1;
    int32_t score_2_win = 0;
    int32_t score_2_win_mobile = 0;
};

class gcPackManager {
public:
    static constexpr const char* kDescriptionName = " Description.xml";

    gcPackManager() = default;
    // Collects the repository's garbage, unmounts the extra packages and the pack folders.
    ~gcPackManager();
    gcPackManager(const gcPackManager&) = delete;
    gcPackManager& operator=(const gcPackManager&) = delete;

    // Mounts and reads Pack01, Pack02, ... until one is missing; when packs numbered above the
    // gap exist, the player is told once which one is missing and which are left out (a pack's
    // index is its number, and the next pack opens by index). A missing or malformed description
    // or level ends the process.
    void LoadPacks();
    // "Pack%02i" of the one-based number.
    static std::string FolderName(int32_t number);

    int32_t GetPackCount() const { return static_cast<int32_t>(m_packs.size()); }
    gcLevelPack* GetPack(int32_t index) const;
    gcLevelPack* FindPack(const std::string& name) const;
    std::vector<gcLevelPack*> FindPacksByInAppKey(const std::string& key) const;
    const std::vector<std::string>& GetExtraPackages() const { return m_extraPackages; }

    void SelectPack(int32_t index);
    void SetCurrentPackName(const std::string& name) { m_currentPackName = name; }
    void SetCurrentLevelIndex(int32_t index) { m_currentLevelIndex = index; }
    gcLevelPack* GetCurrentPack() const { return FindPack(m_currentPackName); }
    int32_t GetCurrentPackIndex() const;
    std::string GetCurrentPackName() const { return m_currentPackName; }
    int32_t GetCurrentLevelIndex() const { return m_currentLevelIndex; }
    const gcLevelEntry* GetCurrentLevelEntry() const;

    // Records of the current player; null without one, without the record or out of range.
    gcPackProgress* GetPackProgress(const std::string& name, int32_t list) const;
    gcPackProgress* GetCurrentPackProgress() const { return GetPackProgress(m_currentPackName, 2); }
    gLevelInfo* GetCurrentLevelInfo() const;
    // What the record still lacks to win the pack; 0 without pack or record, or when won.
    int32_t GetPointsToWin(const std::string& name, int32_t list) const;
    // Every pack won in the list (true without packs); false without a current player.
    bool AllPacksWon(int32_t list) const;

private:
    // The warning for a gap at the missing number, when packs above it exist.
    static void ReportGap(const std::string& dataFolder, int32_t missing);

    std::vector<gcLevelPack*> m_packs;
    std::vector<std::string> m_extraPackages;
    std::string m_currentPackName;
    int32_t m_currentLevelIndex = -1;
};
