#pragma once
// "levels": the current pack's level tiles (the pack's own pages, borrowed while shown), the
// pack's title, total score and table background, and score rows of the window's own, one per
// level. Back fades through the black screen to the packs.

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "gui/widgets/Pages.h"
#include "gui/windows/Window.h"

class gcLevelPack;
class gcPackProgress;
class gPages_Level;

// One score row: the level it shows ("level", 1-based), its throws and its result.
class gLevel_Score_Item : public VCPagesItem {
public:
    gLevel_Score_Item(const pugi::xml_node& element, int32_t index);

    // Label 1 the level, label 2 its values, label 3 its result; nothing without a record. The
    // values read as the edition reads a result: bowling throws, or else the special cards
    // removed over the level's special cards in the pack.
    void Fill(const gcPackProgress* record, const gcLevelPack* pack);

    int32_t GetLevel() const { return m_level; }
    const std::u16string& GetSeparator() const { return m_separator; }

private:
    int32_t m_level = 0;
    std::u16string m_separator;
};

class SG_WINDOW_LEVEL : public VCWindow, public VIPagesDelegate {
public:
    static constexpr const char* kTypeName = "SG_WINDOW_LEVEL";

    SG_WINDOW_LEVEL();
    ~SG_WINDOW_LEVEL() override;

    void OnLoadXml(const pugi::xml_node& window) override;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnShown() override;
    void OnHidden() override;
    void OnControlClick(int32_t controlId) override;
    // Score rows: every element of the rows' description.
    VCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;

    // Shows the current pack: its tiles, rows, background, title and score.
    void ShowPack();
    // The pages are going: they stop being a child here.
    void DropLevelPages(gPages_Level* pages);
    // Back on screen after a level could not start: shown again, at once or once a running hide
    // ends, and the black screen goes.
    void ShowAgain();
    // Black-screen callback (the window as context): the background and the packs again.
    static void ShowPacksAfterFade(void* window);

    bool IsBackgroundVisible() const { return m_backgroundVisible; }
    gPages_Level* GetLevelPages() const { return m_levelPages; }
    VCPages* GetScorePages() const { return m_scorePages; }

private:
    void ShowPackBackground(const std::string& image);

    bool m_backgroundVisible = false;
    gPages_Level* m_levelPages = nullptr;
    VCPages* m_scorePages;
    bool m_showAfterHide = false;
    // The window's children own the score pages once the description placed them.
    bool m_scorePagesAreChild = false;
};
