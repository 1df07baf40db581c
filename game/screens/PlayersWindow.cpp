/*
 * Manages the player profile list. On show, the list box is filled from the player manager, the
 * current player (or else the first row) is selected, and the new and delete buttons follow the
 * row limit and the selection. New and delete work through other windows whose static callbacks
 * get this window as user data; they rebuild the list and save the game. Choosing a profile hides
 * the window and makes that profile current, and every hide goes on to the main menu.
 */
#include "screens/PlayersWindow.h"

#include <memory>
#include <vector>

#include "app/Game.h"
#include "app/GameGlobals.h"
#include "app/PlayerManager.h"
#include "app/PlayerSolitaire.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/ListBox.h"
#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "screens/ConfirmExWindow.h"
#include "screens/WindowFactory.h"

namespace {

constexpr const char* kNameEntry = "player_enter_name";
constexpr const char* kDeleteConfirm = "player_confirm_delete";

}  // namespace

// ---------------------------------------------------------------- window slots

void SG_WINDOW_PLAYERS::OnGuiLoaded(const pugi::xml_node&) {
    // A lookup gives null when the id is missing or belongs to another widget type, so the methods
    // below check these pointers before use.
    m_newButton = dynamic_cast<VNT::VC_GUI_BUTTON5*>(m_gui->FindById(ID_NEW));
    m_deleteButton = dynamic_cast<VNT::VC_GUI_BUTTON5*>(m_gui->FindById(ID_DELETE));
    m_button7 = dynamic_cast<VNT::VC_GUI_BUTTON5*>(m_gui->FindById(ID_BUTTON7));
    m_list = dynamic_cast<VNT::VC_GUI_LISTBOX*>(m_gui->FindById(ID_LIST));
}

void SG_WINDOW_PLAYERS::OnShowStarted() {
    FillList();
    SelectCurrentPlayer();
    UpdateButtons();
}

void SG_WINDOW_PLAYERS::OnHidden() { GoToMainMenu(nullptr); }

void SG_WINDOW_PLAYERS::OnControlClick(int32_t controlId) {
    switch (controlId) {
        case ID_NEW:
            NewPlayer();
            break;
        case ID_DELETE:
            DeletePlayer();
            break;
        case ID_SELECT:
            SelectPlayer();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- the list

void SG_WINDOW_PLAYERS::FillList() {
    if (!m_list) return;
    // Cleared first, so a refill after a create or a delete leaves no stale rows.
    m_list->Clear();
    const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    if (!players) return;
    // Rows beyond the list box's limit are not taken.
    const std::unique_ptr<std::vector<std::u16string>> names(players->ListNames());
    for (const std::u16string& name : *names) m_list->AddItemW(name);
}

void SG_WINDOW_PLAYERS::SelectCurrentPlayer() {
    const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    if (!m_list || !players || players->GetCount() == 0) return;
    const gPlayer_Solitaire* current = gcGameGlobals::GetCurrentPlayer();
    // Falls back to the first row when no player is current.
    m_list->SelectByText(current ? current->GetName() : m_list->GetItem(0));
}

void SG_WINDOW_PLAYERS::UpdateButtons() {
    if (!m_list) return;
    if (m_deleteButton) {
        if (m_list->GetSelected())
            m_deleteButton->Enable();
        else
            m_deleteButton->Disable();
    }
    if (m_newButton) {
        // New stays enabled only while a row is free: 4 rows with a limit of 5 enables it, and 5
        // of 5 disables it, which caps the profiles that can be made here.
        if (uint32_t(m_list->GetRowCount()) < m_list->GetMaxRows())
            m_newButton->Enable();
        else
            m_newButton->Disable();
    }
}

// ---------------------------------------------------------------- new player

void SG_WINDOW_PLAYERS::NewPlayer() {
    if (!m_manager) return;
    VCWindow* window = m_manager->Show(kNameEntry, false);
    if (!window) return;
    // The warning is looked up in the name-entry window each time it opens, and it stays hidden
    // until a taken name is typed.
    m_nameWarning = window->GetGui() ? window->GetGui()->FindById(kNameWarning) : nullptr;
    if (m_nameWarning) m_nameWarning->SetVisible(false);
    auto* entry = dynamic_cast<VCWindow_Editbox*>(window);
    if (!entry) return;
    entry->SetOnDone(this, &OnNewPlayerName);
    entry->SetValidator(this, &ValidateNewName);
    // Both callbacks get this window as user data; the length cap comes from the player manager.
    entry->SetMaxLength(gcPlayerManager::kMaxNameLength);
}

bool SG_WINDOW_PLAYERS::ValidateNewName(void* user, const std::u16string& name) {
    auto* self = static_cast<SG_WINDOW_PLAYERS*>(user);
    const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    // A name that a profile already holds is refused and the warning is shown; any other name
    // hides the warning again.
    if (players && players->FindByName(name)) {
        if (self->m_nameWarning) self->m_nameWarning->SetVisible(true);
        return false;
    }
    if (self->m_nameWarning) self->m_nameWarning->SetVisible(false);
    return true;
}

void SG_WINDOW_PLAYERS::OnNewPlayerName(void* user, bool ok, const std::u16string& name) {
    auto* self = static_cast<SG_WINDOW_PLAYERS*>(user);
    gcGame* game = gcGameGlobals::GetGame();
    // Nothing happens on cancel or when creation fails; otherwise the list is rebuilt, the new
    // name is selected and the game is saved.
    if (!ok || !game || !game->CreatePlayer(name)) return;
    self->FillList();
    if (self->m_list) self->m_list->SelectByText(name);
    self->UpdateButtons();
    game->Save();
}

// ---------------------------------------------------------------- delete

void SG_WINDOW_PLAYERS::DeletePlayer() {
    const std::u16string* selected = m_list ? m_list->GetSelected() : nullptr;
    if (!selected || !m_manager) return;
    if (auto* confirm = dynamic_cast<SG_WINDOW_CONFIRM_EX*>(m_manager->Show(kDeleteConfirm, false))) {
        confirm->SetAnswerCallback(this, &OnDeleteAnswer);
        confirm->SetMessageArg(*selected);
    }
}

void SG_WINDOW_PLAYERS::OnDeleteAnswer(void* user, int32_t answer) {
    auto* self = static_cast<SG_WINDOW_PLAYERS*>(user);
    // The selection is read when the answer arrives, not when the question was asked, so it names
    // whichever row is selected at that moment.
    const std::u16string* selected = self->m_list ? self->m_list->GetSelected() : nullptr;
    gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    if (answer != 1 || !selected || !players) return;
    const std::u16string name = *selected;
    const gPlayer_Solitaire* current = gcGameGlobals::GetCurrentPlayer();
    // If the profile being deleted is the current one, it is unset first, which releases its
    // texture and listener.
    if (current && current->GetName() == name) self->DropCurrentPlayer();
    // When removal fails, the list and the save are left as they were.
    if (!players->RemovePlayer(name)) return;
    self->FillList();
    // The current player has just been dropped, so this selects the first remaining row, if there
    // is one.
    self->SelectCurrentPlayer();
    self->UpdateButtons();
    if (gcGame* game = gcGameGlobals::GetGame()) game->Save();
}

void SG_WINDOW_PLAYERS::DropCurrentPlayer() {
    // No option events: a player is chosen with button 8. The greeting stops naming the deleted one.
    if (gPlayer_Solitaire* player = gcGameGlobals::GetCurrentPlayer()) {
        player->ReleaseFacesTexture();
        player->SetCounterListener(nullptr, nullptr);
    }
    gcGameGlobals::SetCurrentPlayer(nullptr);
    if (m_manager) m_manager->Refresh("title_top");
    // The card skin is updated for there being no current player, but only when gameplay exists.
    if (gcGame* game = gcGameGlobals::GetGame())
        if (gcGameplay* gameplay = game->GetGameplay()) gameplay->UpdateCardSkin();
}

// ---------------------------------------------------------------- choose

void SG_WINDOW_PLAYERS::SelectPlayer() {
    // The window hides first, and its OnHidden goes to the main menu whether or not a profile ends
    // up chosen.
    if (m_manager) m_manager->Hide(m_name, false);
    gcGame* game = gcGameGlobals::GetGame();
    const gcPlayerManager* players = gcGameGlobals::GetPlayerManager();
    if (!game) return;
    const std::u16string* selected = m_list ? m_list->GetSelected() : nullptr;
    // With no selection or no player manager, the current player is set to null.
    game->SetCurrentPlayer(selected && players ? players->FindByName(*selected) : nullptr);
}
