#pragma once
// "title": the main menu. Its buttons lead to every other menu screen; a screen that needs a
// player asks for a name first when there is none. Shows and hides "title_top" and "title_logo"
// with itself.

#include <cstdint>
#include <string>

#include "gui/windows/Window.h"

class SG_WINDOW_TITLE : public VCWindow {
public:
    void OnShowBegin() override;
    void OnHideStarted() override;
    void OnControlClick(int32_t controlId) override;

    // Shows "title_exit" with the answer that ends the run on yes; shared with the greeting bar.
    static void ShowExitConfirm(VCWindowManager* manager);

private:
    void HideTitleGroup();
    void Play();
    void OpenNameEntry(void (*onResult)(void*, bool, const std::u16string&));

    static bool ValidateNewName(void* user, const std::u16string& name);
    static void OnPlayNameResult(void* user, bool ok, const std::u16string& name);
    static void OnOptionsNameResult(void* user, bool ok, const std::u16string& name);
    static void OnShopNameResult(void* user, bool ok, const std::u16string& name);
    static void OnExitAnswer(void* user, int32_t answer);
};
