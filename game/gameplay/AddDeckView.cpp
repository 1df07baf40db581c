/*
 * Draws the stock's extra widgets: the finish and shuffle button roots and an optional counter
 * label. All of them hang on an anchor transform, which Follow moves to the stock's position
 * before each draw. LoadLayout builds the widgets and sets the first counter text. Restore and
 * Release pass through to all of them.
 */
#include "gameplay/AddDeckView.h"

#include <pugixml.hpp>

#include "app/GameGlobals.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/Label.h"
#include "model/AddDeck.h"

gcAddDeckView::gcAddDeckView(gcAddDeck& addDeck) : m_addDeck(addDeck) {}

gcAddDeckView::~gcAddDeckView() { delete m_label; }

void gcAddDeckView::LoadLayout(const pugi::xml_node& cardsDeck) {
    const VCLocalizationTable* strings = gcGameGlobals::GetLocalization();
    m_finish.LoadXml(cardsDeck.child("GUI_Finish"));
    m_shuffle.LoadXml(cardsDeck.child("GUI_Shuffle"));
    for (VCGuiRoot* root : {&m_finish, &m_shuffle}) {
        if (strings) LocalizeGuiLabels(root->GetRoot(), strings);
        // Parenting to m_anchor makes each move of the anchor in Follow carry the widgets with it.
        if (root->GetRoot()) root->GetRoot()->GetTransform()->parent = &m_anchor;
    }
    // The previous label is deleted first, so a repeated LoadLayout replaces it.
    delete m_label;
    m_label = nullptr;
    if (const pugi::xml_node label = cardsDeck.child("WLABEL")) m_label = CreateLabelFromXml(label);
    if (m_label) m_label->GetTransform()->parent = &m_anchor;
    // The counter text starts from the model's current value.
    SetCounterText(m_addDeck.CounterText());
}

void gcAddDeckView::Follow() {
    // Follow runs on every draw, so the widgets track the stock wherever it moves.
    const VS_POINTf p = m_addDeck.Stock().GetPosition();
    m_anchor.SetPosition(p.x, p.y, 0.0f);
}

void gcAddDeckView::DrawStockButton(bool finish) {
    Follow();
    (finish ? m_finish : m_shuffle).Draw();
}

void gcAddDeckView::DrawCounter() {
    Follow();
    if (m_label) m_label->Draw();
}

void gcAddDeckView::SetCounterText(const std::string& text) {
    // Only WLABEL labels take the text; any other kind of label is left unchanged.
    if (auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(m_label)) label->SetText(text);
}

void gcAddDeckView::Restore() {
    m_finish.Restore();
    m_shuffle.Restore();
    if (m_label) m_label->Restore();
}

void gcAddDeckView::Release() {
    m_finish.Release();
    m_shuffle.Release();
    if (m_label) m_label->Release();
}
