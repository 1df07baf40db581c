#pragma once
// A pack's paged grid of level tiles: each tile shows its number and best score, is open by the
// player's records in the current difficulty, and a click on an open tile starts its level
// through the black screen (level 1 in hard mode asks before it restarts the whole pack).

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "gui/widgets/Pages.h"
#include "screens/TilePages.h"

class gcLevelPack;
class SG_WINDOW_LEVEL;

// The label with the id shows the text; a missing GUI or label is skipped.
void SetGuiLabelText(VCGuiRoot* gui, int32_t id, std::u16string text);

class gLevel_Item : public VCPagesItem {
public:
    // Label 2 shows the number (index + 1), label 3 starts empty; "spaces" separates the score.
    gLevel_Item(const pugi::xml_node& element, int32_t index);

    // Restores the textures, then fills the tile and enables it by the current records.
    void OnActivate() override;
    void SetShowNumber(bool flag) { m_showNumber = flag; }

    bool GetShowNumber() const { return m_showNumber; }
    const std::u16string& GetScoreText() const { return m_scoreText; }
    const std::u16string& GetNumberText() const { return m_numberText; }

private:
    // Whether the current player may see the tile as playable; fills the score text.
    bool ComputeOpen();

    bool m_showNumber = false;
    std::u16string m_separator;
    std::u16string m_scoreText;
    std::u16string m_numberText;
};

class gPages_Level : public gcTilePages {
public:
    static constexpr const char* kWindowName = "levels";
    static constexpr const char* kConfirmFromBegin = "levels_confirm_from_begin";

    explicit gPages_Level(gcLevelPack* pack);
    // Leaves the window that shows the pages first.
    ~gPages_Level() override;

    // A tile for every child element.
    VCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;
    void OnItemClicked(VCPagesItem* item) override;

    gcLevelPack* GetPack() const { return m_pack; }
    gLevel_Item* GetClickedTile() const { return m_clicked; }
    // The window showing the pages as its child; it takes them out before either goes.
    void SetShownBy(SG_WINDOW_LEVEL* window) { m_shownBy = window; }
    SG_WINDOW_LEVEL* GetShownBy() const { return m_shownBy; }

    // Black-screen callback (the pages as context): the clicked tile's level of the current pack.
    static void StartClickedLevel(void* pages);
    // Answer of "levels_confirm_from_begin": yes resets the pack's record and starts level 1 at once.
    static void OnRestartPackAnswer(void* pages, int32_t answer);

private:
    // Starts the clicked tile's level; a level that cannot start is reported and the levels
    // screen comes back.
    void StartClicked();

    gcLevelPack* m_pack;
    gLevel_Item* m_clicked = nullptr;
    SG_WINDOW_LEVEL* m_shownBy = nullptr;
};
