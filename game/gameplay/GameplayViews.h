#pragma once
// The views the game attaches to the gameplay model: card layers on the game's card atlas, pile
// back sprites, the stock's buttons and counter. Set as the model context's view factory before
// the board is built.

#include "model/ModelViews.h"

class gcCardSkin;

class gcGameplayViews : public VIViewFactory {
public:
    explicit gcGameplayViews(const gcCardSkin& skin) : m_skin(skin) {}

    std::unique_ptr<VICardView> CreateCardView(gcCard& card) override;
    std::unique_ptr<VIPileView> CreatePileView(gcPile& pile) override;
    std::unique_ptr<VIAddDeckView> CreateAddDeckView(gcAddDeck& addDeck) override;

private:
    const gcCardSkin& m_skin;
};
