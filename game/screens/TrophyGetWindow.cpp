/*
 * Fills the popup from one queued trophy each time it starts showing and asks the game to pause
 * the level, then resumes the level once hidden; the OK control hides the window and saves the
 * game.
 */
#include "screens/TrophyGetWindow.h"

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/Trophy.h"
#include "core/Format.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/windows/WindowManager.h"
#include "screens/TrophyPicture.h"

namespace {

constexpr int32_t kIcon = 1;
constexpr int32_t kOk = 2;
constexpr int32_t kNameLabel = 3;
constexpr int32_t kDescLabel = 4;
constexpr int32_t kValueLabel = 5;
// Longest bonus text, in characters.
constexpr size_t kValueCapacity = 256;

}  // namespace

void gcWindow_TrophyGet::QueueTrophy(VNT::G_TROPHY* trophy) {
    if (trophy) m_queue.push_back(trophy);
}

void gcWindow_TrophyGet::OnGuiLoaded(const pugi::xml_node&) {
    m_icon = dynamic_cast<VNT::VC_GUI_IMAGE*>(m_gui->FindById(kIcon));
    m_nameLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(kNameLabel));
    m_descLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(kDescLabel));
    m_valueLabel = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_gui->FindById(kValueLabel));
}

void gcWindow_TrophyGet::OnShowBegin() {
    // With nothing queued the controls keep their last contents and no pause is sent.
    if (m_queue.empty()) return;
    // Taken from the back, so the trophy queued last is shown first.
    VNT::G_TROPHY* trophy = m_queue.back();
    m_queue.pop_back();
    if (m_nameLabel) m_nameLabel->SetTextW(TrophyText(trophy->GetTitle()));
    if (m_descLabel) m_descLabel->SetTextW(TrophyText(trophy->GetDesc()));
    if (m_valueLabel) {
        // The label's original text is kept as the bonus template before the first show overwrites
        // it.
        if (m_valueTemplate.empty()) m_valueTemplate = m_valueLabel->GetTextW();
        // Zeroed, with room for kValueCapacity characters and a terminator.
        char16_t buffer[kValueCapacity + 1] = {};
        FormatWBuffer(buffer, kValueCapacity + 1, m_valueTemplate, trophy->GetBonus());
        m_valueLabel->SetTextW(buffer);
    }
    ShowTrophyPicture(m_icon, trophy->GetImageOpen());
    // Paired with the resume sent from OnHidden.
    if (gcGame* game = gcGameGlobals::GetGame()) game->HandleCommand("level_pause");
}

void gcWindow_TrophyGet::OnControlClick(int32_t controlId) {
    if (controlId != kOk) return;
    if (m_manager) m_manager->Hide(m_name, false);
    if (gcGame* game = gcGameGlobals::GetGame()) game->Save();
}

void gcWindow_TrophyGet::OnHidden() {
    if (gcGame* game = gcGameGlobals::GetGame()) game->HandleCommand("level_resume");
}
