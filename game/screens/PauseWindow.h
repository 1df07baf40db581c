#pragma once
// "gameplay_pause": pauses the level while shown and offers resume, restart, options, the levels
// screen and the main menu. Restart and both ways out are asked first; the command of the last
// button pressed goes to the level once the window has finished hiding.

#include <cstdint>

#include "gui/windows/Window.h"

class SG_WINDOW_PAUSE : public VCWindow {
public:
    enum : int32_t { ID_RESUME = 1, ID_RESTART = 2, ID_OPTIONS = 3, ID_LEVELS = 4, ID_MAIN_MENU = 5 };

    void OnShowBegin() override;
    void OnHidden() override;
    void OnControlClick(int32_t controlId) override;

    int32_t GetLastButton() const { return m_lastButton; }

private:
    // Asks through the named confirmation; without it the window hides at once.
    void Confirm(const char* window);
    static void OnConfirmAnswer(void* user, int32_t yes);

    int32_t m_lastButton = 0;
};
