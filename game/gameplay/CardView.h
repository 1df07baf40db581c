#pragma once
// The pictures of a card: seven layers of the card atlas on the card's transform (face base,
// back, special back, value, special face, bonus mark, highlight), the hint swing, and the
// pointer test on the face. Draws whichever side the card's state and turn show.

#include "gui/animation/BotList.h"
#include "model/ModelViews.h"
#include "render/TexturedQuad.h"

class gcCard;
class gcCardSkin;

class gcCardView : public VICardView {
public:
    gcCardView(gcCard& card, const gcCardSkin& skin);

    void ApplySkin() override;
    void ApplyBack() override;
    // Back side: the back, and the special mark on a special card. Face side (turned past a
    // quarter about y it is drawn turned back): the highlight when selected or hovered, the face
    // background (special or plain), the value (the joker face on a joker), the bonus mark.
    void Draw() override;
    bool HitTest() const override;
    void Update() override;
    // Any running swing ends (the card back in place); two swings shake it along its angle.
    void StartHintSwing(float shift, float speed, float damping) override;
    void StopHintSwing() override;
    bool IsSwinging() const { return !m_swing.Empty(); }

    enum Layer { kFaceBase, kBack, kSpecialBack, kValue, kSpecialFace, kBonusMark, kHighlight, kLayerCount };
    const VCTexturedQuad& GetLayer(Layer layer) const { return m_layers[layer]; }

private:
    gcCard& m_card;
    const gcCardSkin& m_skin;
    VCTexturedQuad m_layers[kLayerCount];
    VCBotList m_swing;
};
