#pragma once
// Loader builders of the panels, the line box, the list box and the sliders.

#include <pugixml.hpp>

namespace VNT {
class VC_GUI_OBJECT;
}

// Fills the loader's slots for "PANEL", "PANEL9", "LINEBOX", "LISTBOX", "SLIDER13" and
// "SIMPLESLIDER". Safe to call more than once; call it before loading GUI XML.
void RegisterPanelAndInputWidgets();

VNT::VC_GUI_OBJECT* CreatePanelFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreatePanel9FromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateLineboxFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateListboxFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateSlider13FromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateSimpleSliderFromXml(const pugi::xml_node& element);
