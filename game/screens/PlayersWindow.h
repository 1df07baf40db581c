#pragma once
// "player_list": the stored profiles in a list box. New asks a name through "player_enter_name",
// delete asks "player_confirm_delete" first, and 8 makes the selected profile current and closes
// the list. The list box's row limit is also the limit on the profiles created here.

#include <cstdint>
#include <string>

#include "gui/windows/Window.h"

namespace VNT {
class VC_GUI_BUTTON5;
class VC_GUI_LISTBOX;
class VC_GUI_OBJECT;
}  // namespace VNT

class SG_WINDOW_PLAYERS : public VCWindow {
public:
    enum : int32_t { ID_LIST = 4, ID_NEW = 5, ID_DELETE = 6, ID_BUTTON7 = 7, ID_SELECT = 8 };
    // The name entry's taken-name warning.
    static constexpr int32_t kNameWarning = 58;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnShowStarted() override;
    void OnHidden() override;
    void OnControlClick(int32_t controlId) override;

    VNT::VC_GUI_LISTBOX* GetList() const { return m_list; }
    VNT::VC_GUI_BUTTON5* GetNewButton() const { return m_newButton; }
    VNT::VC_GUI_BUTTON5* GetDeleteButton() const { return m_deleteButton; }

private:
    void FillList();
    void SelectCurrentPlayer();
    void UpdateButtons();
    void NewPlayer();
    void DeletePlayer();
    void SelectPlayer();
    // Nothing is current any more; the deleted profile's card texture goes back.
    void DropCurrentPlayer();

    static bool ValidateNewName(void* user, const std::u16string& name);
    static void OnNewPlayerName(void* user, bool ok, const std::u16string& name);
    static void OnDeleteAnswer(void* user, int32_t answer);

    VNT::VC_GUI_LISTBOX* m_list = nullptr;
    VNT::VC_GUI_BUTTON5* m_newButton = nullptr;
    VNT::VC_GUI_BUTTON5* m_deleteButton = nullptr;
    VNT::VC_GUI_BUTTON5* m_button7 = nullptr;
    VNT::VC_GUI_OBJECT* m_nameWarning = nullptr;
};
