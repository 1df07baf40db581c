/*
 * Builds the game's concrete card, pile and stock views for the model. Each card view is handed
 * the skin this factory holds by reference.
 */
#include "gameplay/GameplayViews.h"

#include "gameplay/AddDeckView.h"
#include "gameplay/CardView.h"
#include "gameplay/PileView.h"

std::unique_ptr<VICardView> gcGameplayViews::CreateCardView(gcCard& card) {
    return std::make_unique<gcCardView>(card, m_skin);
}

std::unique_ptr<VIPileView> gcGameplayViews::CreatePileView(gcPile& pile) { return std::make_unique<gcPileView>(pile); }

std::unique_ptr<VIAddDeckView> gcGameplayViews::CreateAddDeckView(gcAddDeck& addDeck) {
    return std::make_unique<gcAddDeckView>(addDeck);
}
