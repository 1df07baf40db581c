#pragma once
// "options": the current player's settings. Sound and music volume, fullscreen, the game's own
// cursor, card faces and card back take effect at once through the option events; OK saves,
// Cancel puts back what the window found when it was shown. Help and credits open over it and
// bring it back when they close.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/widgets/Pages.h"
#include "gui/windows/Window.h"

class gPlayer_Solitaire;
namespace VNT {
class VC_GUI_CHECKBOX5;
}

// One choice of a grid: a check box (texture from "checkbox") whose id is the item's index. The
// item's own widgets, if any, are never drawn; pictures belong to the window.
class gOptionsPagesItem : public VCPagesItem {
public:
    gOptionsPagesItem(const pugi::xml_node& element, int32_t index);
    ~gOptionsPagesItem() override;

    // 23 and 24 answer the check box's size.
    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Draw() override;
    void Update() override;
    // -109 when the check box reports a click.
    int32_t OnKeyUp() override;
    int32_t OnKeyDown() override;
    int32_t OnPointerMove() override;

    VNT::VC_GUI_CHECKBOX5* GetCheckbox() const { return m_checkbox.get(); }

private:
    std::unique_ptr<VNT::VC_GUI_CHECKBOX5> m_checkbox;
};

// A grid of check boxes of which exactly one is checked.
class gOptionsPages : public VCPages {
public:
    static constexpr int32_t kNoSelection = 100500;

    // Every item, on every page.
    void Draw() override;
    VCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;
    void OnItemClicked(VCPagesItem* item) override;

    int32_t SelectedIndex() const;
    // Nothing changes for an index outside the items.
    void SelectByIndex(int32_t index);
    void SetPagesPosition(float x, float y) { SetPosition(x, y); }
    gOptionsPagesItem* GetSelected() const { return m_selected; }

private:
    void Check(gOptionsPagesItem* item);

    gOptionsPagesItem* m_selected = nullptr;
};

class SG_WINDOW_OPTIONS : public VCWindow {
public:
    enum : int32_t {
        ID_OK = 3,
        ID_CANCEL = 4,
        ID_HELP = 5,
        ID_CREDITS = 6,
        ID_FULLSCREEN = 7,
        ID_GAME_CURSOR = 8,
        ID_SOUNDS = 9,
        ID_MUSIC = 10,
        ID_FULLSCREEN_CAPTION = 11,
    };
    using ClosedFunction = void (*)(void* user);

    SG_WINDOW_OPTIONS();
    ~SG_WINDOW_OPTIONS() override;

    void Draw() override;
    VS_KEY_RESULT OnKeyDown(uint32_t key) override;
    VS_KEY_RESULT OnKeyUp(uint32_t key) override;
    VS_GUI_EVENT* OnPointerMove() override;
    void OnLoadXml(const pugi::xml_node& window) override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowBegin() override;
    void OnHidden() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnControlClick(int32_t controlId) override;

    // Runs once, newest first, when the window has hidden.
    void PushOnClosed(void* user, ClosedFunction function) { m_onClosed.emplace_back(user, function); }

    gOptionsPages* GetFacesPages() const { return m_faces.get(); }
    gOptionsPages* GetBacksPages() const { return m_backs.get(); }
    const gPlayer_Solitaire* GetSavedPlayer() const { return m_savedPlayer.get(); }
    size_t OnClosedCount() const { return m_onClosed.size(); }

private:
    std::unique_ptr<gOptionsPages> m_faces;
    std::unique_ptr<gOptionsPages> m_backs;
    gPlayer_Solitaire* m_player = nullptr;
    std::unique_ptr<gPlayer_Solitaire> m_savedPlayer;
    bool m_savedFullscreen = false;
    std::vector<std::pair<void*, ClosedFunction>> m_onClosed;
    // The window opened over this one, whose hide brings this one back.
    std::string m_childName;

    std::unique_ptr<gOptionsPages> LoadPages(const pugi::xml_node& element);
    void ApplyScreenModeRule();
    void RestorePlayerSettings();
    void OpenChild(const char* name);
    // Takes this window's hidden handler off the child.
    void ForgetChild();
    static void ReopenAfterChild(void* self);
};
