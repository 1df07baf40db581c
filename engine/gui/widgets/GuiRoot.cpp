/*
 * Turns GUI XML elements into widgets and holds one widget tree under VCGuiRoot.
 * CreateWidgetFromXml first tries the fixed builder table, then the map of registered creators,
 * which EnsureStockCreators fills the first time it is needed. Each builder ends with
 * ApplyCommonWidgetXml, which builds the "CONTEXT" children recursively. LoadXml deletes the old
 * children, adds the new widgets under a private root widget and calls RebuildLayers. That
 * flattens the tree into depth layers grouped by texture, and Draw walks only those layers, so the
 * layers must be rebuilt after any change to the tree and after Restore.
 */
#include "gui/widgets/GuiRoot.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <map>

#include "core/LocalizationTable.h"
#include "core/StringUtils.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/PageNumber.h"
#include "gui/widgets/PanelAndInputBuilders.h"
#include "gui/widgets/ProgressBar.h"

using VNT::VC_GUI_OBJECT;

// ---- the factory ----

namespace {

// Creator keys are stored upper-case, so every lookup goes through this to ignore case. The cast
// to unsigned char keeps std::toupper defined for bytes above 127.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Two integers, or nothing (fewer than two pieces).
bool TwoInts(std::string_view text, int32_t& a, int32_t& b) {
    // Pieces after the second are ignored: "10 20 30" gives a=10, b=20, while "10" returns false
    // and leaves a and b untouched.
    const std::vector<std::string_view> p = GuiTextPieces(text);
    if (p.size() < 2) return false;
    a = StringToInt(p[0]);
    b = StringToInt(p[1]);
    return true;
}

// The only names RegisterGuiWidgetCreator accepts; none of them overlaps a kBuilders name.
constexpr std::array<std::string_view, 6> kRegisteredNames = {"PANEL",   "PANEL9",   "LINEBOX",
                                                              "LISTBOX", "SLIDER13", "SIMPLESLIDER"};

// A function-local static is built on first call, so registrations made from other files' static
// initializers do not depend on initialization order.
std::map<std::string, VCGuiWidgetCreator>& Creators() {
    static std::map<std::string, VCGuiWidgetCreator> creators;
    return creators;
}

struct Builder {
    std::string_view name;
    VCGuiWidgetCreator create;
};

// Checked before the creator map in CreateWidgetFromXml, so these names are always built here.
const Builder kBuilders[] = {
    {"WLABEL", &CreateLabelFromXml},
    {"IMAGE", &CreateImageFromXml},
    {"BUTTON5", &CreateButtonFromXml},
    {"CHECKBOX", &CreateCheckboxFromXml},
    {"CHECKBOX_IOS", &CreateCheckboxIosFromXml},
    {"PROGRESS_BAR", &CreateProgressBarFromXml},
    {"PAGE_NUMBER", &CreatePageNumberFromXml},
};

// The engine's own builders of the slots (panels, line box, list box, sliders) are registered on
// first use, so no start-up call or static registration is needed.
void EnsureStockCreators() {
    // exchange sets the flag and returns its old value, so only the first caller reaches the
    // registration. Because the flag is already set while it runs, a call back into this function
    // from within it returns at once instead of recursing.
    static std::atomic<bool> done{false};
    if (done.exchange(true)) return;
    RegisterPanelAndInputWidgets();
}

}  // namespace

bool RegisterGuiWidgetCreator(std::string_view elementName, VCGuiWidgetCreator creator) {
    // Stock creators go in first, so a caller's registration replaces them instead of being
    // overwritten later. Example: "panel" becomes "PANEL", is found in the list and is stored;
    // "Button5" returns false.
    EnsureStockCreators();
    const std::string key = Upper(elementName);
    if (std::find(kRegisteredNames.begin(), kRegisteredNames.end(), key) == kRegisteredNames.end()) return false;
    Creators()[key] = creator;
    return true;
}

VCGuiWidgetCreator GetGuiWidgetCreator(std::string_view elementName) {
    EnsureStockCreators();
    // Null both for an unknown name and for a name registered with a null creator.
    auto it = Creators().find(Upper(elementName));
    return it == Creators().end() ? nullptr : it->second;
}

VC_GUI_OBJECT* CreateWidgetFromXml(const pugi::xml_node& element) {
    // Text, comment and other non-element nodes give null, so the loops that build children skip
    // them.
    if (element.type() != pugi::node_element) return nullptr;
    const std::string_view name = element.name();
    for (const Builder& b : kBuilders)
        if (GuiNameEquals(name, b.name)) return b.create(element);
    EnsureStockCreators();
    auto it = Creators().find(Upper(name));
    // A slot registered with null counts as no creator.
    if (it == Creators().end() || !it->second) return nullptr;
    return it->second(element);
}

void ApplyCommonWidgetXml(VC_GUI_OBJECT* widget, const pugi::xml_node& element) {
    // Assumes GetTransform never returns null.
    if (!widget) return;
    if (pugi::xml_node t = GuiXmlChild(element, "TRANSFORM")) widget->GetTransform()->Parse(t.text().get());
    if (pugi::xml_node s = GuiXmlChild(element, "SIZE")) {
        int32_t w = 0, h = 0;
        // When SIZE holds fewer than two numbers, SetSize is still called, with 0 x 0.
        if (!TwoInts(s.text().get(), w, h)) w = h = 0;
        widget->SetSize(w, h);
    }
    if (pugi::xml_node p = GuiXmlChild(element, "POSITION")) {
        int32_t x = 0, y = 0;
        if (!TwoInts(p.text().get(), x, y)) x = y = 0;
        // Integer pixels become floats; z is always 0.
        widget->SetPosition(float(x), float(y), 0.0f);
    }
    if (pugi::xml_node context = GuiXmlChild(element, "CONTEXT")) {
        // Each child element is built through the same factory, so nesting has no depth limit;
        // elements that give null are dropped.
        for (pugi::xml_node c = context.first_child(); c; c = c.next_sibling())
            if (VC_GUI_OBJECT* child = CreateWidgetFromXml(c)) widget->AddChild(child);
    }
    // After the children exist, so a disabled or hidden container passes it on to them.
    if (GuiXmlHas(element, "ENABLE")) widget->SetEnabled(GuiXmlBool(element, "ENABLE"));
    // Only present keys are applied, so a missing "VISIBLE" leaves the widget's own default.
    if (GuiXmlHas(element, "VISIBLE")) widget->SetVisible(GuiXmlBool(element, "VISIBLE"));
}

VC_GUI_OBJECT* CreateLabelFromXml(const pugi::xml_node& element) {
    // A missing "TEXT" reads as an empty string, because pugixml gives "" for a missing attribute.
    if (!GuiXmlHasAll(element, {"ID", "FONT_TEXTURE", "FONT"})) return nullptr;
    auto* label =
        new VNT::VC_GUI_WLABEL(GuiXmlInt(element, "ID"), GuiXmlText(element, "FONT"),
                               GuiXmlText(element, "FONT_TEXTURE"), Utf8ToUtf16(element.attribute("TEXT").value()));
    // Read as unsigned, so a negative "LINE_HEIGHT" becomes 0 rather than a huge value.
    if (GuiXmlHas(element, "LINE_HEIGHT")) label->SetLineHeight(int32_t(GuiXmlUnsigned(element, "LINE_HEIGHT")));
    if (GuiXmlHas(element, "HOT_SPOT")) label->SetAlignment(GuiXmlInt(element, "HOT_SPOT"));
    if (GuiXmlHas(element, "MAX_WIDTH")) label->SetMaxWidth(GuiXmlFloat(element, "MAX_WIDTH"));
    if (GuiXmlHas(element, "FONT_COLOR")) {
        VS_COLOR c;
        // The hex text is parsed into a colour, then packed as ARGB for the mesh.
        c.FromHexString(element.attribute("FONT_COLOR").value());
        label->SetColor(c.ToARGB());
    }
    // Comes after the label's own keys, as the creator convention requires.
    ApplyCommonWidgetXml(label, element);
    return label;
}

VC_GUI_OBJECT* CreateImageFromXml(const pugi::xml_node& element) {
    // Only the id is checked here; the image constructor reads the rest of the element itself.
    if (!GuiXmlHasAll(element, {"ID"})) return nullptr;
    auto* image = new VNT::VC_GUI_IMAGE(element);
    ApplyCommonWidgetXml(image, element);
    return image;
}

VC_GUI_OBJECT* CreateButtonFromXml(const pugi::xml_node& element) {
    if (!GuiXmlHasAll(element, {"ID", "TEXTURE"})) return nullptr;
    auto* button = new VNT::VC_GUI_BUTTON5(GuiXmlInt(element, "ID"), GuiXmlText(element, "TEXTURE"));
    ApplyCommonWidgetXml(button, element);
    return button;
}

VC_GUI_OBJECT* CreateCheckboxFromXml(const pugi::xml_node& element) {
    if (!GuiXmlHasAll(element, {"ID", "TEXTURE"})) return nullptr;
    auto* box = new VNT::VC_GUI_CHECKBOX5(GuiXmlInt(element, "ID"), GuiXmlText(element, "TEXTURE"));
    ApplyCommonWidgetXml(box, element);
    return box;
}

VC_GUI_OBJECT* CreateCheckboxIosFromXml(const pugi::xml_node& element) {
    // This checkbox needs both a panel texture and a button texture.
    if (!GuiXmlHasAll(element, {"ID", "TX_PANEL", "TX_BTN"})) return nullptr;
    auto* box = new VNT::VC_GUI_CHECKBOX_IOS(GuiXmlInt(element, "ID"), GuiXmlText(element, "TX_PANEL"),
                                             GuiXmlText(element, "TX_BTN"));
    ApplyCommonWidgetXml(box, element);
    return box;
}

VC_GUI_OBJECT* CreateProgressBarFromXml(const pugi::xml_node& element) {
    auto* bar = new VNT::VC_GUI_PROGRESS_BAR();
    // The bar checks the element itself; on failure it is deleted, so nothing leaks.
    if (!bar->LoadXml(element)) {
        delete bar;
        return nullptr;
    }
    ApplyCommonWidgetXml(bar, element);
    return bar;
}

VC_GUI_OBJECT* CreatePageNumberFromXml(const pugi::xml_node& element) {
    if (!GuiXmlHasAll(element, {"ID"})) return nullptr;
    auto* widget = new VCGUI_PageNumber(element);
    // A page number without buttons is dropped rather than added empty.
    if (!widget->HasButtons()) {
        delete widget;
        return nullptr;
    }
    ApplyCommonWidgetXml(widget, element);
    return widget;
}

void LocalizeGuiLabels(VC_GUI_OBJECT* widget, const VCLocalizationTable* table) {
    if (!widget || !table) return;
    // The type check is a cheap filter before dynamic_cast.
    if (widget->GetType() == VNT::VC_GUI_WLABEL::kType)
        if (auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(widget))
            label->SetTextW(Utf8ToUtf16(table->Get(Utf16ToUtf8(label->GetTextW()))));
    // Every child is visited whatever its type, so labels inside panels are reached too.
    for (VC_GUI_OBJECT* child : widget->GetChildren()) LocalizeGuiLabels(child, table);
}

// ---- the root ----

namespace {

// The root widget; the holder reaches its child list to forget children without deleting them.
class RootWidget : public VC_GUI_OBJECT {
public:
    // Always id 0, so FindById(0) can return the root itself.
    RootWidget() : VC_GUI_OBJECT(0) {}
    std::vector<VC_GUI_OBJECT*>& Children() { return m_children; }
};

// The static_cast is valid only because m_root is always created as a RootWidget in the
// constructor.
std::vector<VC_GUI_OBJECT*>& ChildrenOf(VC_GUI_OBJECT* root) { return static_cast<RootWidget*>(root)->Children(); }

}  // namespace

VCGuiRoot::VCGuiRoot() : m_root(new RootWidget()) {}

VCGuiRoot::~VCGuiRoot() {
    // Detached widgets belong to their own roots.
    std::vector<VC_GUI_OBJECT*>& children = ChildrenOf(m_root);
    // Detached widgets are taken out of the child list before the root is deleted.
    for (VC_GUI_OBJECT* w : m_detached)
        children.erase(std::remove(children.begin(), children.end(), w), children.end());
    delete m_root;
}

void VCGuiRoot::LoadXml(const pugi::xml_node& element, const char* name) {
    pugi::xml_node source = element;
    // Example: name "menu" with children NAME="Main" and NAME="MENU" picks the second; with no
    // match the first child node is used, and it may be a non-element node or a null node.
    if (name) {
        source = pugi::xml_node();
        for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element && GuiNameEquals(c.attribute("NAME").value(), name)) {
                source = c;
                break;
            }
        if (!source) source = element.first_child();
    }
    // The old tree is deleted before the new one is built; any pointer taken from it earlier is
    // then dangling.
    DeleteChildren();
    for (pugi::xml_node c = source.first_child(); c; c = c.next_sibling())
        if (VC_GUI_OBJECT* widget = CreateWidgetFromXml(c)) Add(widget);
    RebuildLayers();
}

void VCGuiRoot::Add(VC_GUI_OBJECT* widget) { m_root->AddChild(widget); }

void VCGuiRoot::AddDetached(VC_GUI_OBJECT* widget) {
    if (!widget) return;
    // The transform's parent is saved before AddChild and put back after it, so the widget stays
    // placed by its own tree's transforms.
    VS_TRANSFORM3* keep = widget->GetTransform()->parent;
    m_root->AddChild(widget);
    widget->GetTransform()->parent = keep;
    m_detached.push_back(widget);
}

void VCGuiRoot::ClearChildren() {
    // Nothing is deleted; the caller keeps ownership of every widget it forgot.
    ChildrenOf(m_root).clear();
    m_detached.clear();
    m_layers.clear();
    // Cleared because the last event may point into a widget that is no longer in the tree.
    m_lastEvent = nullptr;
}

void VCGuiRoot::DeleteChildren() {
    std::vector<VC_GUI_OBJECT*> children;
    // The swap empties the root's list before any delete, so the root never holds a deleted
    // pointer.
    children.swap(ChildrenOf(m_root));
    for (VC_GUI_OBJECT* w : children)
        if (std::find(m_detached.begin(), m_detached.end(), w) == m_detached.end()) delete w;
    m_detached.clear();
    m_layers.clear();
    m_lastEvent = nullptr;
}

void VCGuiRoot::RebuildLayers() {
    m_layers.clear();
    struct Walker {
        std::vector<std::vector<VC_GUI_OBJECT*>>& layers;
        void Collect(VC_GUI_OBJECT* w, size_t depth) {
            // A widget's depth below the root is its layer index. Example: root children A (with B
            // and C) and D give layers [A, D] and [B, C].
            if (layers.size() <= depth) layers.emplace_back();
            layers[depth].push_back(w);
            for (VC_GUI_OBJECT* c : w->GetChildren()) Collect(c, depth + 1);
        }
    } walker{m_layers};
    for (VC_GUI_OBJECT* c : m_root->GetChildren()) walker.Collect(c, 0);

    // Widgets of one texture drawn one after another. The groups come in the order the swapping
    // pass meets them; inside a group the widgets keep the order of the tree, so a label drawn on
    // a button stays over it.
    for (std::vector<VC_GUI_OBJECT*>& layer : m_layers) {
        std::vector<VC_GUI_OBJECT*> swapped = layer;
        size_t cursor = 0;
        // Moves every widget sharing swapped[j]'s texture up to the cursor. Textures [t1, t2, t1,
        // t3] become [t1, t1, t2, t3]: at j=0 both t1s move to positions 0 and 1, and later passes
        // only place t2 and t3. A null texture groups like any other value.
        for (size_t j = 0; j < swapped.size(); ++j) {
            VS_TEXTUREINFO* texture = swapped[j]->GetTexture();
            for (size_t k = cursor; k < swapped.size(); ++k) {
                if (swapped[k]->GetTexture() != texture) continue;
                std::swap(swapped[cursor], swapped[k]);
                ++cursor;
            }
        }
        std::vector<VC_GUI_OBJECT*> grouped;
        grouped.reserve(layer.size());
        // The swaps can reorder widgets within a group, so each group is filled again from the
        // original layer, keeping tree order.
        for (size_t j = 0; j < swapped.size(); ++j) {
            VS_TEXTUREINFO* texture = swapped[j]->GetTexture();
            if (j > 0 && swapped[j - 1]->GetTexture() == texture) continue;
            for (VC_GUI_OBJECT* w : layer)
                if (w->GetTexture() == texture) grouped.push_back(w);
        }
        layer.swap(grouped);
    }
}

// The result is stored even when null, so GetLastEvent reflects only the latest dispatch.
VS_GUI_EVENT* VCGuiRoot::Update() { return m_lastEvent = m_root->DispatchUpdate(); }
VS_GUI_EVENT* VCGuiRoot::OnKeyDown() { return m_lastEvent = m_root->DispatchKeyDown(); }
VS_GUI_EVENT* VCGuiRoot::OnKeyUp() { return m_lastEvent = m_root->DispatchKeyUp(); }
VS_GUI_EVENT* VCGuiRoot::OnPointerMove() { return m_lastEvent = m_root->DispatchPointerMove(); }

void VCGuiRoot::Draw() {
    // Layers run from the shallowest, so deeper widgets are drawn over their ancestors.
    for (const std::vector<VC_GUI_OBJECT*>& layer : m_layers)
        for (VC_GUI_OBJECT* w : layer) w->Draw();
}

void VCGuiRoot::Restore() {
    m_root->RestoreTree();
    // Images hold their real textures only now: group the layers by them.
    RebuildLayers();
}
void VCGuiRoot::Release() { m_root->ReleaseTree(); }
void VCGuiRoot::SetAlpha(float alpha) { m_root->SetAlphaTree(alpha); }
void VCGuiRoot::SetEnabled(bool flag) { m_root->SetEnabled(flag); }
VC_GUI_OBJECT* VCGuiRoot::FindById(int32_t id) { return m_root->FindById(id); }

namespace {
VNT::VC_GUI_BUTTON5* AsButton(VC_GUI_OBJECT* w) {
    // A null or unknown id, or a widget of another type, gives null.
    return w && w->GetType() == VNT::VC_GUI_BUTTON5::kType ? dynamic_cast<VNT::VC_GUI_BUTTON5*>(w) : nullptr;
}
}  // namespace

void VCGuiRoot::DisableButton(int32_t id) {
    if (auto* b = AsButton(FindById(id))) b->SetEnabled(false);
}
void VCGuiRoot::EnableButton(int32_t id) {
    if (auto* b = AsButton(FindById(id))) b->SetEnabled(true);
}
void VCGuiRoot::HideButton(int32_t id) {
    if (auto* b = AsButton(FindById(id))) {
        // Hiding also disables and showing re-enables, so ShowButton undoes an earlier
        // DisableButton as well.
        b->SetVisible(false);
        b->SetEnabled(false);
    }
}
void VCGuiRoot::ShowButton(int32_t id) {
    if (auto* b = AsButton(FindById(id))) {
        b->SetVisible(true);
        b->SetEnabled(true);
    }
}
