/*
 * Finds the control a tutorial entry names when the entry starts with the window's name.
 */
#include "screens/TutorialControls.h"

#include <string_view>

#include "core/StringUtils.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"

VNT::VC_GUI_OBJECT* FindTutorialControl(VCGuiRoot* gui, const std::string& windowName, const std::string& entry) {
    if (!gui || entry.compare(0, windowName.size(), windowName) != 0) return nullptr;
    // For window "levels" and entry "levels_12", the rest is "12" and control 12 is looked up.
    const std::string_view rest = entry.size() > windowName.size() + 1
                                      ? std::string_view(entry).substr(windowName.size() + 1)
                                      : std::string_view();
    return gui->FindById(StringToInt(rest));
}
