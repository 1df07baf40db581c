/*
 * Builds the game's own model without a view for one seeded deal and drives it as the game would.
 * DealLevel starts a level on a fresh DealtTable and copies the dealt board into a Deal snapshot
 * through ReadDeal. ReplayMoves starts the same table and applies a move list, checking after each
 * move that the rules took it. PlayerContext and Controller stand in for the profile and the game
 * controller. Every model step is followed by a settle before its effect is read.
 */
#include "Deal.h"

#include <cstring>
#include <memory>
#include <unordered_map>

#include "core/EventDispatcher.h"
#include "core/Random.h"
#include "model/AddDeck.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/CommandHistory.h"
#include "model/Commands.h"
#include "model/Deck.h"
#include "model/GameContext.h"
#include "model/GameEvents.h"
#include "model/Pile.h"

namespace levelcheck {
namespace {

// A context whose player owns the reserve slots of a new profile and nothing else.
class PlayerContext : public gcGameContext {
public:
    // Every counter other than the slot amount reads 0, and additions and subtractions are
    // dropped, so no deal changes what the next one sees.
    int32_t GetCounter(const char* name) const override {
        return std::strcmp(name, "player_slots_amount") == 0 ? kPairsSlots : 0;
    }
    void AddCounter(const char*, int32_t) override {}
    void SubtractCounter(const char*, int32_t) override {}
};

// Answers the rule events as the game's controller does: a matched pair or chain card becomes its
// removal command, an empty stock begins the next pass.
class Controller : public VNT::gListener {
public:
    // The listener is registered with the context's dispatcher here, so the controller must exist
    // before any card is clicked.
    Controller(gcGameContext& context, gcBoard& board) : m_board(board) {
        Listen<&Controller::OnPairMatched>(EV_PAIR_MATCHED, this);
        Listen<&Controller::OnChainMatched>(EV_CHAIN_MATCHED, this);
        Listen<&Controller::OnStockEmpty>(EV_STOCK_EMPTY, this);
        context.Dispatcher().AddListener(this);
    }

    // Removals and stock takes all go through this one history; ReplayMoves reaches it for the
    // take command.
    VCCommandHistory history;

private:
    void OnPairMatched(gcCard* a, gcCard* b) { history.Execute(new sgCommand_RemovePair(&m_board.GetDeck(), a, b)); }
    void OnChainMatched(gcCard* card) { history.Execute(new sgCommand_RemoveChain(&m_board.GetDeck(), card)); }
    void OnStockEmpty() { m_board.GetAddDeck().NextPass(); }

    gcBoard& m_board;
};

// The model of one deal: context, seeded generators, board and controller, dealt and settled.
class DealtTable {
    // Declared first, gone last: the cards tell the context's runner as they go.
    PlayerContext m_context;
    VCRandom m_random;
    gcShuffleRandom m_shuffle;

public:
    // Both generators get the same seed, so the whole deal depends on that seed alone. The
    // controller is declared after the board and is therefore destroyed before the board it refers
    // to.
    DealtTable(bool chain, uint32_t seed) : m_random(seed), m_shuffle(seed) {
        m_context.chain = chain;
        m_context.random = &m_random;
        m_context.shuffleRandom = &m_shuffle;
        board = std::make_unique<gcBoard>(&m_context);
        // Slot cards lie face up, as the gameplay settings lay the slots out.
        board->GetAddDeck().SlotTemplate().SetBool("is_face", true);
        controller = std::make_unique<Controller>(m_context, *board);
    }

    // As the game loads a level: the slot count reported, the level started, the deal landed.
    bool Start(const gcLevelData& level, std::string& error) {
        // levelLoaded is false while the slot count is announced and the level starts, and true
        // only once StartLevel succeeds.
        m_context.levelLoaded = false;
        m_context.FireCounterChanged("player_slots_amount");
        if (!board->StartLevel(level)) {
            error = board->GetLoadError();
            return false;
        }
        m_context.levelLoaded = true;
        return Settle(error);
    }

    bool Settle(std::string& error) {
        // A false result from the context's Settle fails the step, and the caller returns that
        // error.
        if (m_context.Settle()) return true;
        error = "the model's flights did not settle";
        return false;
    }

    // Takes a card id, not a board index. A card that is missing or not playable gives null.
    gcCard* Playable(int32_t id) {
        gcCard* card = board->GetDeck().FindCard(id);
        return gcDeck::IsPlayable(card) ? card : nullptr;
    }

    bool Click(gcCard* card) { return board->GetDeck().OnCardClicked(card); }

    std::unique_ptr<gcBoard> board;
    std::unique_ptr<Controller> controller;
};

bool Refuse(std::string& error, size_t index, const Move& move, const char* why) {
    error = "move " + std::to_string(index + 1) + " (" + FormatMove(move) + "): " + why;
    return false;
}

}  // namespace

// A card is free when nothing lies over it, i.e. its over list is empty.
int Deal::FreeCards() const {
    int n = 0;
    for (const auto& o : over) n += o.empty() ? 1 : 0;
    return n;
}

bool DealLevel(const gcLevelData& level, bool chain, uint32_t seed, Deal& out, std::string& error) {
    DealtTable table(chain, seed);
    if (!table.Start(level, error)) return false;
    ReadDeal(*table.board, chain, out);
    out.seed = seed;
    return true;
}

void ReadDeal(gcBoard& board, bool chain, Deal& out) {
    gcAddDeck& addDeck = board.GetAddDeck();
    // The snapshot is reset first, so nothing from an earlier deal survives.
    out = Deal();
    out.chain = chain;
    out.passes = addDeck.GetPasses();
    out.slots = static_cast<int32_t>(addDeck.SlotCount());
    const std::vector<gcCard*>& cards = board.LevelCards();
    std::unordered_map<int32_t, int32_t> index;
    // Card ids map to positions in LevelCards. The over lists are stored as those positions, and
    // ids outside the level cards are dropped.
    for (size_t i = 0; i < cards.size(); ++i) index.emplace(cards[i]->GetId(), static_cast<int32_t>(i));
    for (const gcCard* card : cards) {
        out.ids.push_back(card->GetId());
        out.values.push_back(card->GetValue());
        out.special.push_back(card->IsSpecial());
        std::vector<int32_t> on;
        for (int32_t id : card->State().over) {
            const auto it = index.find(id);
            if (it != index.end()) on.push_back(it->second);
        }
        out.over.push_back(std::move(on));
    }
    const auto& stock = addDeck.Stock().Entries();
    // The stock is copied in reverse: stockIds[0] is the last of the stock's entries.
    for (size_t i = stock.size(); i-- > 0;) {
        out.stockIds.push_back(stock[i].card->GetId());
        out.stockValues.push_back(stock[i].card->GetValue());
    }
    if (chain) {
        // The current card is recorded only under chain rules, and only when the deck has one;
        // otherwise the fields keep their defaults.
        if (const gcCard* current = board.GetDeck().GetCurrentCard()) {
            out.currentId = current->GetId();
            out.currentValue = current->GetValue();
        }
    }
}

// Moves name card ids, as in "pair 3 7" or "play 12". A kind outside the four prints "?".
std::string FormatMove(const Move& move) {
    switch (move.kind) {
        case Move::kPair:
            return "pair " + std::to_string(move.a) + " " + std::to_string(move.b);
        case Move::kPlay:
            return "play " + std::to_string(move.a);
        case Move::kTake:
            return "take";
        case Move::kPass:
            return "pass";
    }
    return "?";
}

bool ReplayMoves(const gcLevelData& level, bool chain, uint32_t seed, const std::vector<Move>& moves,
                 std::string& error) {
    DealtTable table(chain, seed);
    if (!table.Start(level, error)) return false;
    gcAddDeck& addDeck = table.board->GetAddDeck();
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move& move = moves[i];
        switch (move.kind) {
            case Move::kPair: {
                // Each refusal names the move by its 1-based number and text; a take at the third
                // move on an empty stock reads "move 3 (take): the stock is empty".
                if (chain) return Refuse(error, i, move, "no pairs under chain rules");
                gcCard* a = table.Playable(move.a);
                gcCard* b = table.Playable(move.b);
                if (!a || !b) return Refuse(error, i, move, "a card is not playable");
                table.Click(a);
                table.Click(b);
                if (!table.Settle(error)) return false;
                // Both clicks are made before checking; the pair is accepted only if both cards
                // were removed after settling.
                if (!a->IsRemoved() || !b->IsRemoved()) return Refuse(error, i, move, "the rules refused the pair");
                break;
            }
            case Move::kPlay: {
                gcCard* card = table.Playable(move.a);
                if (!card) return Refuse(error, i, move, "the card is not playable");
                if (!table.Click(card)) return Refuse(error, i, move, "the rules refused the card");
                if (!table.Settle(error)) return false;
                if (!card->IsRemoved()) return Refuse(error, i, move, "the card stayed");
                break;
            }
            case Move::kTake:
            case Move::kPass: {
                const bool empty = addDeck.Stock().Empty();
                // A take is allowed only while the stock holds cards, and a pass only once it is
                // empty. Both then issue the same take command.
                if (empty != (move.kind == Move::kPass)) {
                    return Refuse(error, i, move, empty ? "the stock is empty" : "the stock is not empty");
                }
                const int32_t pass = addDeck.GetPass();
                table.controller->history.Execute(new sgCommand_TakeFromAddDeck(table.board.get()));
                if (!table.Settle(error)) return false;
                // A pass must raise the pass counter by exactly one; if it does not, no pass was
                // left.
                if (move.kind == Move::kPass && addDeck.GetPass() != pass + 1) {
                    return Refuse(error, i, move, "no pass is left");
                }
                break;
            }
        }
    }
    // Every move can succeed and the replay still fail, because the board must be complete after
    // the last move.
    if (!table.board->IsComplete()) {
        error = "the level is not complete after " + std::to_string(moves.size()) + " moves";
        return false;
    }
    return true;
}

}  // namespace levelcheck
