/*
 * Runs the mode selection. Showing it fills both score labels and starts the tutorial for a player
 * who has not passed it. The buttons set the difficulty and the back flag, and on hiding that flag
 * picks the title or the packs window. Tutorial steps disable their listed controls at the start
 * and enable them when done.
 */
#include "screens/GameModeWindow.h"

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PlayerSolitaire.h"
#include "app/Tutorial.h"
#include "app/TutorialObject.h"
#include "core/Format.h"
#include "core/StringUtils.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/windows/WindowManager.h"
#include "screens/TutorialControls.h"

namespace {

constexpr const char* kLockWindow = "mode_select_pack_lock";
constexpr int32_t kEasyLabel = 4;
constexpr int32_t kHardLabel = 5;

// The label's text becomes the template with the sum; the template is taken from the label once.
void ShowScore(VCGuiRoot* gui, int32_t id, std::u16string& pattern, int32_t sum) {
    auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(gui->FindById(id));
    if (!label) return;
    if (pattern.empty()) pattern = label->GetTextW();
    std::u16string text;
    FormatWString(text, pattern, sum);
    label->SetTextW(text);
}

}  // namespace

SG_WINDOW_GAME_MODE::SG_WINDOW_GAME_MODE() {
    // A step's begin disables its listed controls and its done enables them again, both through
    // SetTutorialControls.
    Listen<&SG_WINDOW_GAME_MODE::DisableTutorialControls>(gcTutorialObject::kEventStepBegin, this);
    Listen<&SG_WINDOW_GAME_MODE::EnableTutorialControls>(gcTutorialObject::kEventStepDone, this);
    if (VCEventDispatcher* events = gcGameGlobals::GetEventDispatcher()) events->AddListener(this);
}

void SG_WINDOW_GAME_MODE::OnShowBegin() {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    if (!player) return;
    ShowScore(m_gui, kEasyLabel, m_easyTemplate, player->SumScoresEasy());
    ShowScore(m_gui, kHardLabel, m_hardTemplate, player->SumScoresHard());
    if (!player->HasPassedTutorial())
        if (VCTutorial* tutorial = gcGameGlobals::GetTutorial()) tutorial->StartStepOrFinish(0);
}

void SG_WINDOW_GAME_MODE::OnControlClick(int32_t controlId) {
    switch (controlId) {
        case 1:
            // Back keeps the difficulty; with the flag set, OnHideBegin returns to the title.
            m_back = true;
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case 2:
            // Easy sets difficulty 0 and clears the back flag, so hiding opens the packs list.
            if (gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer()) player->SetDifficulty(0);
            m_back = false;
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case 3:
            SelectHard();
            break;
        default:
            break;
    }
}

void SG_WINDOW_GAME_MODE::SelectHard() {
    gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer();
    if (!player || !m_manager) return;
    // Hard is chosen at once only when the second easy pack is open; otherwise the lock window
    // shows and its control 8 closes it, leaving this window up and the difficulty unchanged.
    if (player->IsSecondEasyPackOpen()) {
        player->SetDifficulty(1);
        m_back = false;
        m_manager->Hide(m_name, false);
        return;
    }
    if (VCWindow* lock = m_manager->Show(kLockWindow, false)) lock->SetClickListener(8, this, &OnLockClick);
}

void SG_WINDOW_GAME_MODE::OnLockClick(void* user, int32_t) {
    auto* self = static_cast<SG_WINDOW_GAME_MODE*>(user);
    // Only the lock window hides; the mode window stays up for another choice.
    if (self->m_manager) self->m_manager->Hide(kLockWindow, false);
}

void SG_WINDOW_GAME_MODE::OnHideBegin() {
    // The flag starts true, so a hide not caused by easy or hard returns to the title.
    if (m_back) {
        if (gcGame* game = gcGameGlobals::GetGame()) game->ShowTitle(false);
    } else if (m_manager) {
        m_manager->Show("packs", false);
    }
}

void SG_WINDOW_GAME_MODE::DisableTutorialControls(VCTutorialStep* step) { SetTutorialControls(step, false); }

void SG_WINDOW_GAME_MODE::EnableTutorialControls(VCTutorialStep* step) { SetTutorialControls(step, true); }

void SG_WINDOW_GAME_MODE::SetTutorialControls(const VCTutorialStep* step, bool enabled) {
    // Each entry of the step's disabled list is looked up as a tutorial control; entries that find
    // none are skipped.
    if (!step) return;
    for (const std::string& entry : step->GetDisabledGui())
        if (VNT::VC_GUI_OBJECT* control = FindTutorialControl(m_gui, m_name, entry)) control->SetEnabled(enabled);
}
