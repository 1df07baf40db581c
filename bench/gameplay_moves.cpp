// Random legal move + undo pairs on the headless gameplay model, settling included: a click pair
// (pairs rules) or a chain click, or a take from the stock, each taken back at once. Every tenth
// pair keeps its move so play moves on; the deal comes back when nothing is left to play. Shipped
// levels, both rule sets, one core. The counter "pairs/s" is the rate; the target is 1,000,000.

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "data/Plist.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Commands.h"
#include "model/GameContext.h"
#include "model/GameEvents.h"

namespace {

// Answers the rule events with commands, as the game's controller does.
class Player : public VNT::gListener {
public:
    Player(gcGameContext& context, gcBoard& board) : m_board(board) {
        Listen<&Player::OnPairMatched>(EV_PAIR_MATCHED, this);
        Listen<&Player::OnChainMatched>(EV_CHAIN_MATCHED, this);
        Listen<&Player::OnStockEmpty>(EV_STOCK_EMPTY, this);
        context.Dispatcher().AddListener(this);
    }
    VCCommandHistory history;

private:
    void OnPairMatched(gcCard* a, gcCard* b) { history.Execute(new sgCommand_RemovePair(&m_board.GetDeck(), a, b)); }
    void OnChainMatched(gcCard* c) { history.Execute(new sgCommand_RemoveChain(&m_board.GetDeck(), c)); }
    void OnStockEmpty() { m_board.GetAddDeck().NextPass(); }
    gcBoard& m_board;
};

struct Table {
    explicit Table(bool chain, const std::string& level) : random(1), shuffle(1) {
        context.chain = chain;
        context.random = &random;
        context.shuffleRandom = &shuffle;
        context.counters = &counters;
        counters.SetInt("player_slots_amount", 2);
        board = std::make_unique<gcBoard>(&context);
        player = std::make_unique<Player>(context, *board);
        pugi::xml_document settings;
        settings.load_file(SOLITAIRE_RESOURCES_DIR "/data/share/main/other/gameplay_settings.xml");
        board->LoadSettings(settings.document_element());
        board->GetAddDeck().SetSlotCount(2);
        pugi::xml_document doc;
        doc.load_file((std::string(SOLITAIRE_RESOURCES_DIR) + "/Pack01/" + level).c_str());
        ok = board->StartLevel(doc.child("level"), level);
        context.levelLoaded = ok;
        context.Settle();
    }

    gcGameContext context;
    VCRandom random;
    gcShuffleRandom shuffle;
    VNT::gPlist counters;
    std::unique_ptr<gcBoard> board;
    std::unique_ptr<Player> player;
    bool ok = false;
};

// One legal move: a click pair, a chain click, or a take. False when only a useless take is left.
bool Move(Table& t, uint32_t& rng, std::vector<gcCard*>& playable) {
    gcBoard& board = *t.board;
    gcDeck& deck = board.GetDeck();
    board.IsAnimating();  // the press gate, with its side effects
    playable.clear();
    for (gcCard* c : board.BoardList()) {
        if (gcDeck::IsPlayable(c)) playable.push_back(c);
    }
    for (size_t i = 0; i < board.GetAddDeck().SlotCount(); ++i) {
        gcCard* c = board.GetAddDeck().Slot(i).TopCard();
        if (c && gcDeck::IsPlayable(c)) playable.push_back(c);
    }
    rng = rng * 1664525u + 1013904223u;
    const size_t n = playable.size();
    if (n > 0 && (rng >> 24) % 8 != 0) {
        const size_t start = (rng >> 8) % n;
        for (size_t k = 0; k < n; ++k) {
            gcCard* a = playable[(start + k) % n];
            if (t.context.chain) {
                if (gcDeck::IsChainMatch(deck.GetCurrentCard(), a)) return deck.OnCardClicked(a);
                continue;
            }
            for (size_t j = 0; j < n; ++j) {
                gcCard* b = playable[j];
                if (b != a && gcDeck::IsPairMatch(a, b)) {
                    deck.OnCardClicked(a);
                    return deck.OnCardClicked(b);
                }
            }
        }
    }
    gcAddDeck& add = board.GetAddDeck();
    if (add.Stock().Empty() && (t.context.chain || add.GetPass() >= add.GetPasses())) return false;
    return t.player->history.Execute(new sgCommand_TakeFromAddDeck(&board));
}

void MovesAndUndos(benchmark::State& state, bool chain) {
    static const char* levels[] = {"level_01.xml", "level_02.xml", "level_03.xml", "level_04.xml", "level_05.xml",
                                   "level_06.xml", "level_07.xml", "level_08.xml", "level_09.xml", "level_10.xml"};
    std::vector<std::unique_ptr<Table>> tables;
    for (const char* level : levels) {
        tables.push_back(std::make_unique<Table>(chain, level));
        if (!tables.back()->ok) {
            state.SkipWithError("a shipped level did not start");
            return;
        }
    }
    uint32_t rng = 12345;
    std::vector<gcCard*> playable;
    size_t i = 0;
    int64_t pairs = 0;
    for (auto _ : state) {
        Table& t = *tables[i++ % tables.size()];
        const size_t before = t.player->history.Size();
        if (!Move(t, rng, playable) || t.player->history.Size() == before) {
            while (t.player->history.Undo()) t.context.Settle();
            t.context.Settle();
            continue;
        }
        t.context.Settle();
        if (i % 10 != 0) {
            t.board->IsAnimating();
            t.player->history.Undo();
            t.context.Settle();
        }
        ++pairs;
    }
    state.counters["pairs/s"] = benchmark::Counter(double(pairs), benchmark::Counter::kIsRate);
}

void BM_PairsRules(benchmark::State& state) { MovesAndUndos(state, false); }
void BM_ChainRules(benchmark::State& state) { MovesAndUndos(state, true); }

}  // namespace

BENCHMARK(BM_PairsRules);
BENCHMARK(BM_ChainRules);
BENCHMARK_MAIN();
