#pragma once
// "mode_select": easy or hard before the pack list, or back to the main menu. Shows the summed
// scores of both modes, starts the tutorial for a new player and keeps hard mode behind
// "mode_select_pack_lock" until the second easy pack has an open level.

#include <cstdint>
#include <string>

#include "core/EventDispatcher.h"
#include "gui/windows/Window.h"

class VCTutorialStep;

class SG_WINDOW_GAME_MODE : public VCWindow, public VNT::gListener {
public:
    SG_WINDOW_GAME_MODE();

    void OnShowBegin() override;
    void OnHideBegin() override;
    void OnControlClick(int32_t controlId) override;

    void DisableTutorialControls(VCTutorialStep* step);
    void EnableTutorialControls(VCTutorialStep* step);

    bool GetBackFlag() const { return m_back; }

private:
    void SelectHard();
    void SetTutorialControls(const VCTutorialStep* step, bool enabled);
    static void OnLockClick(void* user, int32_t controlId);

    bool m_back = true;
    std::u16string m_easyTemplate;
    std::u16string m_hardTemplate;
};
