/*
 * Routes the pause window's buttons: resume and options act at once, while restart, levels and
 * main menu first go through a confirmation window. The pressed button is kept in m_lastButton, so
 * OnHidden can send the matching level command once hiding has finished; options and unknown ids
 * send nothing there.
 */
#include "screens/PauseWindow.h"

#include "gui/windows/StockWindows.h"
#include "gui/windows/WindowManager.h"
#include "screens/LevelCommands.h"

void SG_WINDOW_PAUSE::OnShowBegin() { SendLevelCommand("level_pause"); }

void SG_WINDOW_PAUSE::OnControlClick(int32_t controlId) {
    // Recorded before any branch, so a later hide acts on the last button pressed, even one whose
    // confirmation was answered no.
    m_lastButton = controlId;
    switch (controlId) {
        case ID_RESUME:
            if (m_manager) m_manager->Hide(m_name, false);
            break;
        case ID_RESTART:
            Confirm("gameplay_restart_confirm");
            break;
        case ID_OPTIONS:
            if (m_manager) m_manager->Show("options", false);
            break;
        case ID_LEVELS:
            Confirm("gameplay_levels_confirm");
            break;
        case ID_MAIN_MENU:
            Confirm("gameplay_menu_confirm");
            break;
        default:
            break;
    }
}

void SG_WINDOW_PAUSE::Confirm(const char* window) {
    if (!m_manager) return;
    // If the confirmation cannot be shown, the window hides straight away, so OnHidden sends the
    // command as though it had been confirmed.
    if (!m_manager->ShowConfirm(window, this, &OnConfirmAnswer, false)) m_manager->Hide(m_name, false);
}

void SG_WINDOW_PAUSE::OnConfirmAnswer(void* user, int32_t yes) {
    auto* self = static_cast<SG_WINDOW_PAUSE*>(user);
    // Any nonzero answer counts as yes; hiding then leads to OnHidden, which acts on m_lastButton.
    if (yes && self->m_manager) self->m_manager->Hide(self->m_name, false);
}

void SG_WINDOW_PAUSE::OnHidden() {
    switch (m_lastButton) {
        case ID_RESUME:
            SendLevelCommand("level_resume");
            break;
        case ID_RESTART:
            SendLevelCommand("level_restart");
            break;
        case ID_LEVELS:
            SendLevelCommand("level_close_levels");
            break;
        case ID_MAIN_MENU:
            SendLevelCommand("level_close_main_menu");
            break;
        default:
            break;
    }
}
