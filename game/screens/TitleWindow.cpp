/*
 * Routes the main menu's buttons to other screens through the window manager, hiding the title and
 * its two companion windows where a screen replaces the menu. When a screen needs a player and
 * none exists, the name entry opens with a validator that refuses names already in use and a
 * result callback that gets this window as user data; a confirmed name creates, selects and saves
 * the player before the screen opens. Options and shop are hooked to return to the main menu when
 * they close.
 */
#include "screens/TitleWindow.h"

#include "app/AdManager.h"
#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "core/Application.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "screens/OptionsWindow.h"
#include "screens/ShopWindow.h"
#include "screens/WindowFactory.h"

namespace {

// Control id in the name entry's GUI, hidden every time the entry opens.
constexpr int32_t kTakenNameWarning = 58;

// Creates the player, makes it current and saves; false when no player was created.
bool CreateCurrentPlayer(const std::u16string& name) {
    gcGame* game = gcGameGlobals::GetGame();
    // False when there is no game or no player was created; the player becomes current before the
    // save.
    gPlayer_Solitaire* player = game ? game->CreatePlayer(name) : nullptr;
    if (!player) return false;
    game->SetCurrentPlayer(player);
    game->Save();
    return true;
}

// After a cancelled name entry for a screen the title had hidden: the main menu again.
void CancelNameEntry(SG_WINDOW_TITLE* title) {
    // Needed because options and shop hid the title group before asking for a name.
    if (title->GetManager()) title->GetManager()->Hide("player_enter_name", false);
    if (gcGame* game = gcGameGlobals::GetGame()) game->ShowTitle(false);
}

// The shop or the options, once closed, return to the main menu.
template <class Screen>
void ReturnToMenuAfter(VCWindow* shown) {
    // A null or differently typed window gets no hook.
    if (auto* window = dynamic_cast<Screen*>(shown)) window->PushOnClosed(nullptr, &GoToMainMenu);
}

}  // namespace

void SG_WINDOW_TITLE::OnShowBegin() {
    if (!m_manager) return;
    m_manager->Show("title_top", false);
    m_manager->Show("title_logo", false);
}

void SG_WINDOW_TITLE::OnHideStarted() {
    if (!m_manager) return;
    m_manager->Hide("title_top", false);
    m_manager->Hide("title_logo", false);
}

void SG_WINDOW_TITLE::OnControlClick(int32_t controlId) {
    if (!m_manager) return;
    switch (controlId) {
        case 1:
            // Play hides nothing while it asks for a name, so the menu stays under the entry.
            Play();
            break;
        case 2:
            // The title group is hidden before the name entry opens, so a cancel must bring the
            // menu back.
            HideTitleGroup();
            if (gcGameGlobals::GetCurrentPlayer())
                ReturnToMenuAfter<SG_WINDOW_OPTIONS>(m_manager->Show("options", false));
            else
                OpenNameEntry(&OnOptionsNameResult);
            break;
        case 3:
            ShowExitConfirm(m_manager);
            break;
        case 4:
            HideTitleGroup();
            m_manager->Show("trophy", false);
            break;
        case 5:
            // Help and the player list open over the menu without hiding it.
            m_manager->Show("help", false);
            break;
        case 6:
            m_manager->Show("player_list", false);
            break;
        case 7:
            HideTitleGroup();
            if (gcGameGlobals::GetCurrentPlayer())
                ReturnToMenuAfter<SG_WINDOW_SHOP>(m_manager->Show("shop", false));
            else
                OpenNameEntry(&OnShopNameResult);
            break;
        case 8:
            VCAdManager::Instance().ShowOfferwall(AD_NETWORK_SPONSORPAY);
            break;
        default:
            break;
    }
}

void SG_WINDOW_TITLE::HideTitleGroup() {
    m_manager->Hide(m_name, false);
    m_manager->Hide("title_top", false);
    m_manager->Hide("title_logo", false);
}

void SG_WINDOW_TITLE::Play() {
    if (!gcGameGlobals::GetCurrentPlayer()) {
        OpenNameEntry(&OnPlayNameResult);
        return;
    }
    m_manager->Hide(m_name, false);
    m_manager->Show("mode_select", false);
}

void SG_WINDOW_TITLE::OpenNameEntry(void (*onResult)(void*, bool, const std::u16string&)) {
    auto* entry = dynamic_cast<VCWindow_Editbox*>(m_manager->Show("player_enter_name", false));
    if (!entry) return;
    if (VNT::VC_GUI_OBJECT* warning = entry->GetGui()->FindById(kTakenNameWarning)) warning->SetVisible(false);
    // This window is the user pointer each result callback casts back.
    entry->SetOnDone(this, onResult);
    entry->SetValidator(this, &ValidateNewName);
    entry->SetMaxLength(gcPlayerManager::kMaxNameLength);
}

void SG_WINDOW_TITLE::ShowExitConfirm(VCWindowManager* manager) {
    if (auto* confirm = dynamic_cast<VCWindow_Confirm*>(manager->Show("title_exit", false)))
        confirm->SetAnswerCallback(nullptr, &OnExitAnswer);
}

bool SG_WINDOW_TITLE::ValidateNewName(void*, const std::u16string& name) {
    const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    // Any name is accepted without a player manager; otherwise a name already used is refused.
    return !players || !players->FindByName(name);
}

void SG_WINDOW_TITLE::OnPlayNameResult(void* user, bool ok, const std::u16string& name) {
    // Cancel or failed creation changes nothing here; Play left the menu shown.
    if (!ok || !CreateCurrentPlayer(name)) return;
    auto* title = static_cast<SG_WINDOW_TITLE*>(user);
    title->m_manager->Show("mode_select", false);
    title->m_manager->Hide("title", false);
}

void SG_WINDOW_TITLE::OnOptionsNameResult(void* user, bool ok, const std::u16string& name) {
    auto* title = static_cast<SG_WINDOW_TITLE*>(user);
    if (!ok) return CancelNameEntry(title);
    if (CreateCurrentPlayer(name)) ReturnToMenuAfter<SG_WINDOW_OPTIONS>(title->m_manager->Show("options", false));
}

void SG_WINDOW_TITLE::OnShopNameResult(void* user, bool ok, const std::u16string& name) {
    auto* title = static_cast<SG_WINDOW_TITLE*>(user);
    if (!ok) return CancelNameEntry(title);
    if (CreateCurrentPlayer(name)) ReturnToMenuAfter<SG_WINDOW_SHOP>(title->m_manager->Show("shop", false));
}

void SG_WINDOW_TITLE::OnExitAnswer(void*, int32_t answer) {
    // Only answer 1 stops the application, by clearing its running flag.
    if (answer == 1 && ApplicationInstance) ApplicationInstance->running = false;
}
