/*
 * Pairs a page-dot indicator with optional previous and next buttons, all read from an XML element
 * and held in an owned Inner. The buttons come from the first two element children of BUTTONS;
 * missing either leaves neither, and every button step is skipped. Setting the count or page, or a
 * button click, enables or disables the buttons at the first and last page; a click also moves the
 * page and calls the change callback.
 */
#include "gui/widgets/PageNumber.h"

#include "gui/widgets/Button.h"
#include "gui/widgets/GuiXml.h"

struct VCGUI_PageNumber::Inner {
    bool drawDots = true;
    VCPageIndicator indicator;
    VNT::VC_GUI_BUTTON5* previous = nullptr;
    VNT::VC_GUI_BUTTON5* next = nullptr;
    void* userData = nullptr;
    PageChangeFunction function = nullptr;

    // Inner owns both buttons and deletes them with itself.
    ~Inner() {
        delete previous;
        delete next;
    }
};

namespace {

VNT::VC_GUI_BUTTON5* ButtonFromXml(const pugi::xml_node& element, VS_TRANSFORM3* parent) {
    if (!element) return nullptr;
    auto* button = new VNT::VC_GUI_BUTTON5(GuiXmlInt(element, "ID"), GuiXmlText(element, "TEXTURE"));
    VS_TRANSFORM3* t = button->GetTransform();
    t->parent = parent;
    // The parent is set again after parsing, so the button stays under the widget whatever the
    // transform text holds.
    if (pugi::xml_node tr = GuiXmlChild(element, "TRANSFORM")) t->Parse(tr.text().get());
    t->parent = parent;
    return button;
}

// Skips comments, text and other non-element nodes.
pugi::xml_node NextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element) node = node.next_sibling();
    return node;
}

}  // namespace

VCGUI_PageNumber::VCGUI_PageNumber(const pugi::xml_node& element)
    : VC_GUI_OBJECT(GuiXmlInt(element, "ID")), m_inner(std::make_unique<Inner>()) {
    m_inner->indicator.SetParentTransform(m_transform);
    // A FILE attribute wins over a FILE child element.
    if (GuiXmlHas(element, "FILE"))
        m_inner->indicator.SetFile(GuiXmlText(element, "FILE"));
    else if (pugi::xml_node file = GuiXmlChild(element, "FILE"))
        m_inner->indicator.SetFile(file.text().get());
    if (GuiXmlHas(element, "DRAW_PAGINATION")) m_inner->drawDots = GuiXmlBool(element, "DRAW_PAGINATION");
    const pugi::xml_node buttons = GuiXmlChild(element, "BUTTONS");
    const pugi::xml_node first = NextElement(buttons.first_child());
    const pugi::xml_node second = first ? NextElement(first.next_sibling()) : pugi::xml_node();
    // Both buttons or none: a single element leaves the widget without buttons.
    if (first && second) {
        m_inner->previous = ButtonFromXml(first, m_transform);
        m_inner->next = ButtonFromXml(second, m_transform);
    }
}

VCGUI_PageNumber::~VCGUI_PageNumber() = default;

bool VCGUI_PageNumber::HasButtons() const { return m_inner->previous && m_inner->next; }

VCPageIndicator& VCGUI_PageNumber::GetIndicator() { return m_inner->indicator; }
VNT::VC_GUI_BUTTON5* VCGUI_PageNumber::GetPreviousButton() const { return m_inner->previous; }
VNT::VC_GUI_BUTTON5* VCGUI_PageNumber::GetNextButton() const { return m_inner->next; }
bool VCGUI_PageNumber::GetDrawDots() const { return m_inner->drawDots; }

void VCGUI_PageNumber::SetPageCount(int32_t count) {
    m_inner->indicator.SetCount(count);
    UpdateButtons();
}

void VCGUI_PageNumber::SetCurrentPage(int32_t page) {
    m_inner->indicator.SetCurrent(page);
    UpdateButtons();
}

int32_t VCGUI_PageNumber::GetCurrentPage() const { return m_inner->indicator.GetCurrent(); }
int32_t VCGUI_PageNumber::GetPageCount() const { return m_inner->indicator.GetCount(); }

void VCGUI_PageNumber::SetPageChangeCallback(void* userData, PageChangeFunction function) {
    m_inner->userData = userData;
    m_inner->function = function;
}

void VCGUI_PageNumber::UpdateButtons() {
    if (!HasButtons()) return;
    const VCPageIndicator& dots = m_inner->indicator;
    // Next is disabled on the last page, count 3 with current 2, previous on page 0; each button
    // then goes through a pointer-move pass with its new state.
    if (dots.GetCount() == dots.GetCurrent() + 1)
        m_inner->next->Disable();
    else
        m_inner->next->Enable();
    if (dots.GetCurrent() == 0)
        m_inner->previous->Disable();
    else
        m_inner->previous->Enable();
    m_inner->previous->DispatchPointerMove();
    m_inner->next->DispatchPointerMove();
}

// Both buttons are always called; this widget's event, kind none, is returned if either reported
// one.
VS_GUI_EVENT* VCGUI_PageNumber::ToBoth(VS_GUI_EVENT* (VNT::VC_GUI_OBJECT::*dispatch)()) {
    m_event.kind = GUI_EVENT_NONE;
    if (!HasButtons()) return nullptr;
    VS_GUI_EVENT* a = (m_inner->previous->*dispatch)();
    VS_GUI_EVENT* b = (m_inner->next->*dispatch)();
    return a || b ? &m_event : nullptr;
}

VS_GUI_EVENT* VCGUI_PageNumber::Update() { return ToBoth(&VC_GUI_OBJECT::DispatchUpdate); }
VS_GUI_EVENT* VCGUI_PageNumber::OnKeyDown() { return ToBoth(&VC_GUI_OBJECT::DispatchKeyDown); }
VS_GUI_EVENT* VCGUI_PageNumber::OnPointerMove() { return ToBoth(&VC_GUI_OBJECT::DispatchPointerMove); }

// Next is dispatched only when previous did not click. Prev at page 0 leaves the page unchanged,
// yet the buttons refresh and the callback still runs.
VS_GUI_EVENT* VCGUI_PageNumber::OnKeyUp() {
    m_event.kind = GUI_EVENT_NONE;
    if (!HasButtons()) return nullptr;
    VS_GUI_EVENT* e = m_inner->previous->DispatchKeyUp();
    if (e && e->kind == GUI_EVENT_CLICK) {
        m_inner->indicator.Prev();
    } else {
        e = m_inner->next->DispatchKeyUp();
        if (!e || e->kind != GUI_EVENT_CLICK) return nullptr;
        m_inner->indicator.Next();
    }
    PageChanged();
    return &m_event;
}

void VCGUI_PageNumber::PageChanged() {
    UpdateButtons();
    if (m_inner->function) m_inner->function(m_inner->userData);
}

void VCGUI_PageNumber::Restore() {
    m_inner->indicator.Restore();
    if (!HasButtons()) return;
    m_inner->previous->RestoreTree();
    m_inner->next->RestoreTree();
}

void VCGUI_PageNumber::Release() {
    m_inner->indicator.Release();
    if (!HasButtons()) return;
    m_inner->previous->ReleaseTree();
    m_inner->next->ReleaseTree();
}

// Only the buttons take the alpha; the dots keep theirs.
void VCGUI_PageNumber::SetAlpha(float alpha) {
    if (!HasButtons()) return;
    m_inner->previous->SetAlphaTree(alpha);
    m_inner->next->SetAlphaTree(alpha);
}

// Dots, when enabled, are drawn before the buttons.
void VCGUI_PageNumber::DrawWidget() {
    if (m_inner->drawDots) m_inner->indicator.Draw();
    if (!HasButtons()) return;
    m_inner->previous->DrawTree();
    m_inner->next->DrawTree();
}
