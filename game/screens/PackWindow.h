#pragma once
// "packs": one tile per level pack in a paged grid, each with the player's score in the pack over
// the score that wins it, open only with a record of the pack in the chosen difficulty. An open
// pack fades through the black screen to "levels"; a locked one explains the lock or, in the free
// edition, offers to buy it. Follows the tutorial: controls named by a step are disabled or
// hidden, and the pages turn only once the tutorial is passed.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/Window.h"
#include "screens/TilePages.h"

class gcLevelPack;
class VCTutorialStep;
namespace VNT {
class VC_GUI_OBJECT;
}

// One pack's tile: the pack's own tile GUI (the pack keeps it), label 3 the score text.
class gcPagesItem_Pack : public VCPagesItem {
public:
    static constexpr int32_t kScoreLabel = 3;

    explicit gcPagesItem_Pack(gcLevelPack* pack);
    ~gcPagesItem_Pack() override;

    // 23 and 24 answer the pack's "size"; the rest as any tile.
    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;
    // The tile's GUI is drawn by the pages.
    void Draw() override {}
    // Score text, label 3 and the enabled state from the current player's record (none: unchanged).
    void Fill();

    gcLevelPack* GetPack() const { return m_pack; }
    const std::u16string& GetScoreText() const { return m_scoreText; }

private:
    std::u16string m_scoreText;
    gcLevelPack* m_pack;
};

// The pack tiles: whatever the description's children, one tile per loaded pack, in pack order.
class gcPages_Pack : public gcTilePages {
public:
    void LoadXml(const pugi::xml_node& element, const VCLocalizationTable* table) override;
    void LoadFile(std::string_view resourceName) override;

    // Every tile refreshed (message 56) and filled.
    void FillItems();

private:
    void AddPackItems();
};

class gcWindow_Pack : public VCWindow, public VIPagesDelegate, public VNT::gListener {
public:
    static constexpr const char* kTypeName = "SG_WINDOW_PACK";
    static constexpr const char* kWindowName = "packs";
    static constexpr int32_t kBackButton = 1;
    static constexpr int32_t kEasyTitle = 2;
    static constexpr int32_t kHardTitle = 3;

    gcWindow_Pack();
    ~gcWindow_Pack() override;

    void OnLoadXml(const pugi::xml_node& window) override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowBegin() override;
    void OnShown() override;
    void OnHideBegin() override;
    void OnHidden() override;
    void Refresh() override;
    void OnControlClick(int32_t controlId) override;

    VCPagesItem* CreateItem(const pugi::xml_node&, int32_t) override { return nullptr; }
    void OnItemClicked(VCPagesItem* item) override;

    void DisableTutorialControls(VCTutorialStep* step);
    void EnableTutorialControls(VCTutorialStep* step);
    void OnTutorialFinishedEvent();

    // The callback of the fade to the levels screen (user data: this window).
    static void ShowLevelsAfterFade(void* window);
    // The result callback of "pack_purchase_confirm": -1 no, 0 closed, 1 yes.
    static void OnPurchaseAnswer(void* window, int32_t result);

    gcPages_Pack* GetPages() const { return m_pagesLoaded ? m_pages : nullptr; }
    bool GetBackFlag() const { return m_back; }

private:
    // Each difficulty's packs open on the page that difficulty was left on (the first at first).
    void ShowPageOfDifficulty(int32_t difficulty);

    gcPages_Pack* m_pages;
    bool m_pagesLoaded = false;
    int32_t m_pagesDifficulty = -1;  // whose page the pages show; -1 before the first show
    int32_t m_difficultyPage[2] = {0, 0};
    bool m_back = false;
    std::vector<VNT::VC_GUI_OBJECT*> m_disabledControls;
    std::vector<VNT::VC_GUI_OBJECT*> m_hiddenControls;
    int32_t m_pageNumberId = -1;
};
