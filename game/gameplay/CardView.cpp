/*
 * Draws one card from seven atlas layers that are all bound to the card's transform, choosing back
 * or face from the card's state, and runs the hint swing as two position tweens held in one list.
 * ApplySkin sets every layer from the skin again; ApplyBack sets only the back, for when the
 * chosen back alone changes.
 */
#include "gameplay/CardView.h"

#include <cmath>
#include <numbers>

#include "gameplay/CardSkin.h"
#include "gui/animation/Base.h"
#include "gui/animation/BotSwing.h"
#include "model/Card.h"
#include "render/Mesh.h"

gcCardView::gcCardView(gcCard& card, const gcCardSkin& skin) : m_card(card), m_skin(skin) { ApplySkin(); }

void gcCardView::ApplySkin() {
    VS_TRANSFORM3* t = &m_card.GetTransform();
    m_skin.ApplyFaceBase(m_layers[kFaceBase], t);
    m_skin.ApplyBack(m_layers[kBack], t);
    m_skin.ApplySpecialBack(m_layers[kSpecialBack], t);
    if (m_card.IsJoker())
        m_skin.ApplyJokerFace(m_layers[kValue], t);
    else
        m_skin.ApplyFace(m_layers[kValue], t, m_card.GetValue());
    m_skin.ApplySpecialFaceBase(m_layers[kSpecialFace], t);
    m_skin.ApplyBonusMark(m_layers[kBonusMark], t);
    m_skin.ApplyHighlight(m_layers[kHighlight], t);
}

void gcCardView::ApplyBack() { m_skin.ApplyBack(m_layers[kBack], &m_card.GetTransform()); }

void gcCardView::Draw() {
    // Nothing is drawn while the skin has no atlas.
    if (!m_skin.GetTexture()) return;
    const gcCardState& s = m_card.State();
    if (!m_card.IsFaceShowing()) {
        m_layers[kBack].DrawWorld();
        if (s.isSpecial) m_layers[kSpecialBack].DrawWorld();
        return;
    }
    VS_TRANSFORM3& t = m_card.GetTransform();
    const float turn = t.rotation.y;
    // A face turned a quarter turn or more about y is drawn half a turn further, e.g. 2.0 is drawn
    // at about 5.14; the stored turn is put back after drawing.
    if (std::fabs(turn) >= std::numbers::pi_v<float> / 2) t.rotation.y = turn + std::numbers::pi_v<float>;
    if (s.selected || s.hover) m_layers[kHighlight].DrawWorld();
    m_layers[s.isSpecial ? kSpecialFace : kFaceBase].DrawWorld();
    m_layers[kValue].DrawWorld();
    if (s.bonus) m_layers[kBonusMark].DrawWorld();
    t.rotation.y = turn;
}

// Only the face-base layer is tested, whichever side shows, and never without an atlas.
bool gcCardView::HitTest() const { return m_skin.GetTexture() && IsCursorOverMesh(m_layers[kFaceBase]); }

void gcCardView::Update() { m_swing.Tick(); }

void gcCardView::StopHintSwing() {
    m_swing.Send(VNT::MSG_FINISH);
    m_swing.Clear();
}

void gcCardView::StartHintSwing(float shift, float speed, float damping) {
    StopHintSwing();
    // The shift lies along the card's angle: a shift of 10 at angle 0 moves only x.
    VS_POINTf s(shift, 0.0f);
    s.Rotate(m_card.State().angle);
    VS_TRANSFORM3& t = m_card.GetTransform();
    // A zero speed stops any swing and starts none, so the divisions below never divide by zero.
    if (speed == 0.0f) return;
    // Each tween gets its axis's offset and that offset divided by speed, e.g. shift 10 at speed 5
    // gives 10 and 2.
    m_swing.Add(new VNT::VC_BOT_SWING(&t.position.x, s.x, s.x / speed, damping));
    m_swing.Add(new VNT::VC_BOT_SWING(&t.position.y, s.y, s.y / speed, damping));
}
