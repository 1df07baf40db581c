/*
 * Draws a pile's back sprite at the pile's position, restores and releases it with the view's
 * resources, and tests the pointer against the sprite's rectangle. Every method does nothing, or
 * answers false, when the pile's "back_sprite" property is empty.
 */
#include "gameplay/PileView.h"

#include "core/Input.h"
#include "model/Pile.h"

void gcPileView::Load(const pugi::xml_node&) {
    const std::string& name = m_pile.Get("back_sprite").GetText();
    m_hasSprite = !name.empty();
    if (!m_hasSprite) return;
    m_sprite.SetFile(name);
    m_sprite.Restore();
    Relayout();
}

void gcPileView::Relayout() {
    // Before the sprite has a transform (not yet restored) the position is not applied.
    if (!m_sprite.transform) return;
    const VS_POINTf p = m_pile.GetPosition();
    m_sprite.transform->SetPosition(p.x, p.y, 0.0f);
}

bool gcPileView::HitTestEmpty() const {
    // Without a sprite or an input object, the empty pile never takes the pointer.
    if (!m_hasSprite || !AppInput) return false;
    const VS_POINTi& m = AppInput->GetMousePosition();
    const VS_POINTf p = m_pile.GetPosition();
    const VS_POINTf half = m_sprite.GetSize() * 0.5f;
    return float(m.x) >= p.x - half.x && float(m.x) <= p.x + half.x && float(m.y) >= p.y - half.y &&
           float(m.y) <= p.y + half.y;
}

void gcPileView::DrawBackSprite() {
    if (m_hasSprite) m_sprite.Draw();
}

void gcPileView::Activate() {
    if (m_hasSprite) m_sprite.Restore();
}

void gcPileView::Release() {
    if (m_hasSprite) m_sprite.Release();
}
