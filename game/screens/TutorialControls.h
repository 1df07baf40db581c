#pragma once
// Tutorial step lists name controls as "<window name><one separator><control id>"; an entry
// addresses a window when it begins with the window's name.

#include <string>

class VCGuiRoot;
namespace VNT {
class VC_GUI_OBJECT;
}

// The control of the window's GUI the entry addresses, or null (another window, no such id).
VNT::VC_GUI_OBJECT* FindTutorialControl(VCGuiRoot* gui, const std::string& windowName, const std::string& entry);
