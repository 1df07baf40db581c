#pragma once
// One widget tree built from a "GUI" element: the root widget (id 0), the last event any
// dispatch produced and the draw layers (depth by depth, grouped by texture).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiXml.h"

class VCLocalizationTable;

// Builds one widget from its element, or returns null to skip the element. A creator ends with
// ApplyCommonWidgetXml(widget, element) after its own early keys and before its later ones.
using VCGuiWidgetCreator = VNT::VC_GUI_OBJECT* (*)(const pugi::xml_node& element);

// Fills the loader's slot for one of the element names "PANEL", "PANEL9", "LINEBOX", "LISTBOX",
// "SLIDER13" and "SIMPLESLIDER" (any case); false for any other name. A later registration
// replaces an earlier one. Meant for static initializers:
//   static const bool registered = RegisterGuiWidgetCreator("PANEL", &CreatePanelFromXml);
bool RegisterGuiWidgetCreator(std::string_view elementName, VCGuiWidgetCreator creator);
// The registered creator for the name, or null.
VCGuiWidgetCreator GetGuiWidgetCreator(std::string_view elementName);

// The widget for a GUI element by its name (names ignore case), or null.
VNT::VC_GUI_OBJECT* CreateWidgetFromXml(const pugi::xml_node& element);

// The keys every element shares, in this order: "TRANSFORM", "SIZE", "POSITION", "CONTEXT"
// (children built and added), then "ENABLE" and "VISIBLE" so they reach those children.
void ApplyCommonWidgetXml(VNT::VC_GUI_OBJECT* widget, const pugi::xml_node& element);

// Builders of the elements this loader makes itself.
VNT::VC_GUI_OBJECT* CreateLabelFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateImageFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateButtonFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateCheckboxFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateCheckboxIosFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreateProgressBarFromXml(const pugi::xml_node& element);
VNT::VC_GUI_OBJECT* CreatePageNumberFromXml(const pugi::xml_node& element);

// Replaces the text of every label (type 13) below and including the widget by its entry in the
// table (a missing key gives the key itself). Null arguments do nothing.
void LocalizeGuiLabels(VNT::VC_GUI_OBJECT* widget, const VCLocalizationTable* table);

class VCGuiRoot {
public:
    VCGuiRoot();
    ~VCGuiRoot();
    VCGuiRoot(const VCGuiRoot&) = delete;
    VCGuiRoot& operator=(const VCGuiRoot&) = delete;

    // Builds the widgets of the element (or of its child whose "NAME" matches, ignoring case;
    // the first child when none does). The previous children are deleted first.
    void LoadXml(const pugi::xml_node& element, const char* name = nullptr);

    void Add(VNT::VC_GUI_OBJECT* widget);
    // Joins the root's children but keeps its own transform parent (widgets of other roots).
    void AddDetached(VNT::VC_GUI_OBJECT* widget);
    // Forgets the root's children without deleting them.
    void ClearChildren();
    // Deletes the root's children (except those added detached, which belong elsewhere).
    void DeleteChildren();
    void RebuildLayers();

    VS_GUI_EVENT* Update();
    VS_GUI_EVENT* OnKeyDown();
    VS_GUI_EVENT* OnKeyUp();
    VS_GUI_EVENT* OnPointerMove();
    // Every layer from the first, each widget's own Draw (the root is not drawn).
    void Draw();

    // Restores the tree, then rebuilds the layers with the textures now taken.
    void Restore();
    void Release();
    void SetAlpha(float alpha);
    void SetEnabled(bool flag);
    VNT::VC_GUI_OBJECT* FindById(int32_t id);

    // Only for buttons (BUTTON5); any other widget or id is left alone.
    void DisableButton(int32_t id);
    void EnableButton(int32_t id);
    void HideButton(int32_t id);
    void ShowButton(int32_t id);

    VNT::VC_GUI_OBJECT* GetRoot() const { return m_root; }
    VS_GUI_EVENT* GetLastEvent() const { return m_lastEvent; }
    const std::vector<std::vector<VNT::VC_GUI_OBJECT*>>& GetLayers() const { return m_layers; }

private:
    VS_GUI_EVENT* m_lastEvent = nullptr;
    VNT::VC_GUI_OBJECT* m_root;
    std::vector<std::vector<VNT::VC_GUI_OBJECT*>> m_layers;
    std::vector<VNT::VC_GUI_OBJECT*> m_detached;  // children that belong to other roots
};
