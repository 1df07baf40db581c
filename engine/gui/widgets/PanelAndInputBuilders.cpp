/*
 * Registers XML builders for six widget tags and implements them. Each builder checks its required
 * attributes and returns null without allocating when one is missing; otherwise it creates the
 * widget with new, hands it to the caller, applies the common widget attributes and then any
 * optional ones present. Optional attributes left out keep the widget's own defaults or a default
 * written here. Script entries become callbacks bound to the widget.
 */
#include "gui/widgets/PanelAndInputBuilders.h"

#include <array>
#include <string>

#include "core/Callback.h"
#include "core/StringUtils.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/GuiXml.h"
#include "gui/widgets/LineBox.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Panel.h"
#include "gui/widgets/Panel9.h"
#include "gui/widgets/Slider.h"

using VNT::VC_GUI_OBJECT;

namespace {

// The script entries of "SCRIPTS" whose "EVENT" is the given one; each makes a closure named by
// the entry's text with the widget as user data, the last one winning.
template <class Store>
void ReadScripts(const pugi::xml_node& element, const char* event, bool needsText, VC_GUI_OBJECT* widget, Store store) {
    pugi::xml_node scripts = GuiXmlChild(element, "SCRIPTS");
    for (pugi::xml_node s = scripts.first_child(); s; s = s.next_sibling()) {
        // Comment and text nodes under SCRIPTS are skipped; only element entries are read.
        if (s.type() != pugi::node_element) continue;
        pugi::xml_attribute e = s.attribute("EVENT");
        if (!e || std::string_view(e.value()) != event) continue;
        // The text is copied so its c_str stays valid for the Create call.
        const std::string text = s.text().get();
        // GRAB passes true, so an empty entry is skipped; VALUE_CHANGED passes false and still
        // makes a callback from empty text.
        if (needsText && text.empty()) continue;
        // The store lambda calls a setter, so each matching entry replaces the previous one and
        // the last in document order stays.
        store(VCCallback::Create(nullptr, text.c_str(), widget));
    }
}

// Reads a point from an attribute's text; a missing attribute hands pugixml's empty value to
// FromString.
VS_POINTf Point(const pugi::xml_node& element, const char* name) {
    VS_POINTf p;
    p.FromString(element.attribute(name).value());
    return p;
}

// Packs the parsed colour as an ARGB integer, the form the list box setters take; the line box is
// handed the VS_COLOR itself.
uint32_t Colour(const pugi::xml_node& element, const char* name) {
    VS_COLOR c;
    c.Parse(element.attribute(name).value());
    return c.ToARGB();
}

}  // namespace

void RegisterPanelAndInputWidgets() {
    RegisterGuiWidgetCreator("PANEL", &CreatePanelFromXml);
    RegisterGuiWidgetCreator("PANEL9", &CreatePanel9FromXml);
    RegisterGuiWidgetCreator("LINEBOX", &CreateLineboxFromXml);
    RegisterGuiWidgetCreator("LISTBOX", &CreateListboxFromXml);
    RegisterGuiWidgetCreator("SLIDER13", &CreateSlider13FromXml);
    RegisterGuiWidgetCreator("SIMPLESLIDER", &CreateSimpleSliderFromXml);
}

VC_GUI_OBJECT* CreatePanelFromXml(const pugi::xml_node& element) {
    // ID and TEXTURE are required; without either nothing is allocated and the tag yields null.
    if (!GuiXmlHasAll(element, {"ID", "TEXTURE"})) return nullptr;
    auto* panel = new VNT::VC_GUI_PANEL(GuiXmlInt(element, "ID"), GuiXmlText(element, "TEXTURE"));
    // MOVABLE is applied only when present, so the panel otherwise keeps the default it was
    // constructed with.
    if (GuiXmlHas(element, "MOVABLE")) panel->SetMovable(GuiXmlBool(element, "MOVABLE"));
    ApplyCommonWidgetXml(panel, element);
    // Scripts are read after the common attributes, with the panel as the callback's user data.
    ReadScripts(element, "GRAB", true, panel, [&](VCCallback* c) { panel->SetDragCallback(c); });
    return panel;
}

VC_GUI_OBJECT* CreatePanel9FromXml(const pugi::xml_node& element) {
    // Only ID is required; the nine texture attributes are read whether present or not.
    if (!GuiXmlHasAll(element, {"ID"})) return nullptr;
    static const char* const kNames[VNT::VC_GUI_PANEL9::kPieces] = {"TX_1_1", "TX_1_2", "TX_1_3", "TX_2_1", "TX_2_2",
                                                                    "TX_2_3", "TX_3_1", "TX_3_2", "TX_3_3"};
    std::array<std::string, VNT::VC_GUI_PANEL9::kPieces> names;
    // The names follow kNames, which is the row-major order the constructor expects.
    for (size_t i = 0; i < names.size(); ++i) names[i] = GuiXmlText(element, kNames[i]);
    auto* panel = new VNT::VC_GUI_PANEL9(GuiXmlInt(element, "ID"), names);
    if (GuiXmlHas(element, "MOVABLE")) panel->SetMovable(GuiXmlBool(element, "MOVABLE"));
    ApplyCommonWidgetXml(panel, element);
    return panel;
}

VC_GUI_OBJECT* CreateLineboxFromXml(const pugi::xml_node& element) {
    if (!GuiXmlHasAll(element, {"ID", "TEXTURE", "FONT", "FONT_TEXTURE"})) return nullptr;
    auto* box = new VNT::VC_GUI_LINEBOX(GuiXmlInt(element, "ID"), GuiXmlText(element, "TEXTURE"),
                                        GuiXmlText(element, "FONT_TEXTURE"), GuiXmlText(element, "FONT"));
    ApplyCommonWidgetXml(box, element);
    // Limits are optional and applied after the common attributes.
    if (GuiXmlHas(element, "MAXLEN")) box->SetMaxLength(uint32_t(GuiXmlInt(element, "MAXLEN")));
    if (GuiXmlHas(element, "MAXLENPIX")) box->SetMaxPixelWidth(GuiXmlInt(element, "MAXLENPIX"));
    if (GuiXmlHas(element, "TEXT")) {
        // One character per byte; refused until the box is built.
        std::u16string text;
        for (unsigned char c : std::string_view(element.attribute("TEXT").value())) text.push_back(char16_t(c));
        box->SetText(text);
    }
    // The attribute is spelled CARRY_BLINK_TIME in the XML; it sets the caret blink time.
    if (GuiXmlHas(element, "CARRY_BLINK_TIME")) box->SetCaretBlinkTime(GuiXmlFloat(element, "CARRY_BLINK_TIME"));
    if (GuiXmlHas(element, "FONT_COLOR")) {
        VS_COLOR c;
        c.Parse(element.attribute("FONT_COLOR").value());
        box->SetTextColor(c);
    }
    if (GuiXmlHas(element, "ALIGNMENT")) {
        const std::string_view a = element.attribute("ALIGNMENT").value();
        // RIGHT gives 5 and CENTER 4; any other value, LEFT included, gives 3.
        box->SetAlignment(a == "RIGHT" ? 5 : a == "CENTER" ? 4 : 3);
    }
    // The child's text holds up to four numbers; missing ones stay 0 and extras are ignored, so
    // "10 20 300" gives (10, 20, 300, 0).
    if (pugi::xml_node area = GuiXmlChild(element, "INPUT_AREA")) {
        float v[4] = {0, 0, 0, 0};
        const std::vector<std::string_view> pieces = GuiTextPieces(area.text().get());
        for (size_t i = 0; i < pieces.size() && i < 4; ++i) v[i] = StringToFloat(pieces[i]);
        box->SetInputArea(v[0], v[1], v[2], v[3]);
    }
    return box;
}

VC_GUI_OBJECT* CreateListboxFromXml(const pugi::xml_node& element) {
    if (!GuiXmlHasAll(element, {"ID", "LIST_TEXTURE", "PANEL_TEXTURE", "SLIDER12_TEXTURE", "FONT", "FONT_TEXTURE"}))
        return nullptr;
    // Without SLIDER_BTN_DIST the buttons sit 1.5 knob sizes from the ends.
    const float distance = GuiXmlHas(element, "SLIDER_BTN_DIST") ? GuiXmlFloat(element, "SLIDER_BTN_DIST") : 1.5f;
    auto* list = new VNT::VC_GUI_LISTBOX(GuiXmlInt(element, "ID"), GuiXmlText(element, "LIST_TEXTURE"),
                                         GuiXmlText(element, "PANEL_TEXTURE"), GuiXmlText(element, "SLIDER12_TEXTURE"),
                                         GuiXmlText(element, "FONT_TEXTURE"), GuiXmlText(element, "FONT"), distance);
    ApplyCommonWidgetXml(list, element);
    // Each element child of ITEMS adds one item from its text, in document order.
    if (pugi::xml_node items = GuiXmlChild(element, "ITEMS"))
        for (pugi::xml_node i = items.first_child(); i; i = i.next_sibling())
            if (i.type() == pugi::node_element) list->AddItem(i.text().get());
    // Read as unsigned, then cast for a setter that takes int32_t.
    if (GuiXmlHas(element, "VISIBLE_COUNT")) list->SetVisibleCount(int32_t(GuiXmlUnsigned(element, "VISIBLE_COUNT")));
    if (GuiXmlHas(element, "LEFT_MARGIN")) list->SetLeftMargin(GuiXmlInt(element, "LEFT_MARGIN"));
    if (GuiXmlHas(element, "UPPER_MARGIN")) list->SetUpperMargin(GuiXmlInt(element, "UPPER_MARGIN"));
    if (GuiXmlHas(element, "FONT_COLOR")) list->SetFontColor(Colour(element, "FONT_COLOR"));
    if (GuiXmlHas(element, "FONT_SELECTED_COLOR")) list->SetSelectedColor(Colour(element, "FONT_SELECTED_COLOR"));
    // A row texture needs both ROW_TEXTURE and DRAW_COUNT; either one alone is ignored.
    if (GuiXmlHasAll(element, {"ROW_TEXTURE", "DRAW_COUNT"}))
        list->SetRowTexture(GuiXmlText(element, "ROW_TEXTURE"), GuiXmlInt(element, "DRAW_COUNT"));
    if (GuiXmlHas(element, "MAX_ROW")) list->SetMaxRows(GuiXmlUnsigned(element, "MAX_ROW"));
    return list;
}

VC_GUI_OBJECT* CreateSlider13FromXml(const pugi::xml_node& element) {
    if (!GuiXmlHasAll(element, {"ID", "TEXTURE", "START", "END"})) return nullptr;
    // Optional numbers fall back to the value given, so an absent MAX still means 100.
    const auto number = [&](const char* name, float fallback) {
        return GuiXmlHas(element, name) ? GuiXmlFloat(element, name) : fallback;
    };
    // Defaults when absent: radius 20, button distance 1.5, range 0 to 100, step 5, value 0; START
    // and END are required and parsed as points.
    auto* slider = new VNT::VC_GUI_SLIDER13(GuiXmlInt(element, "ID"), GuiXmlText(element, "TEXTURE"),
                                            Point(element, "START"), Point(element, "END"), number("RADIUS", 20.0f),
                                            number("BTN_DISTANCE", 1.5f), number("MIN", 0.0f), number("MAX", 100.0f),
                                            number("STEP", 5.0f), number("VALUE", 0.0f));
    ApplyCommonWidgetXml(slider, element);
    // VALUE_CHANGED entries with empty text still make a callback.
    ReadScripts(element, "VALUE_CHANGED", false, slider, [&](VCCallback* c) { slider->SetValueChangedCallback(c); });
    return slider;
}

VC_GUI_OBJECT* CreateSimpleSliderFromXml(const pugi::xml_node& element) {
    // PROGRESS, RUNNER and ID are all required; the simple slider takes no optional attributes of
    // its own.
    if (!GuiXmlHasAll(element, {"PROGRESS", "RUNNER", "ID"})) return nullptr;
    auto* slider = new VNT::VC_GUI_SIMPLE_SLIDER(GuiXmlInt(element, "ID"), GuiXmlText(element, "PROGRESS"),
                                                 GuiXmlText(element, "RUNNER"));
    ApplyCommonWidgetXml(slider, element);
    return slider;
}
