#pragma once
// A pile's back sprite, named by its "back_sprite" property and lying at the pile's place; the
// empty pile takes the pointer on it.

#include "model/ModelViews.h"
#include "render/Sprite.h"

class gcPile;

class gcPileView : public VIPileView {
public:
    explicit gcPileView(gcPile& pile) : m_pile(pile) {}

    void Load(const pugi::xml_node& pileElement) override;
    void Relayout() override;
    // The pointer lies in the sprite's rectangle (its size, centred on the pile, edges included).
    bool HitTestEmpty() const override;
    void DrawBackSprite() override;
    void Activate() override;
    void Release() override;
    const VNT::G_SPRITE& Sprite() const { return m_sprite; }

private:
    gcPile& m_pile;
    VNT::G_SPRITE m_sprite;
    bool m_hasSprite = false;
};
