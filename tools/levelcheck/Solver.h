#pragma once
// Decides a deal exactly: depth-first over the legal moves of the deal's rules with a
// transposition table of the states already proven lost and a node budget. The goal is the
// level's completion: every special card removed, with the level's own aids only (board, stock,
// passes, reserve slots; no jokers, shuffles, undo or bonuses). A deal over budget is undecided,
// never won or lost. The greedy player runs on the same moves.
//
// Pairs rules: two playable cards of one rank (board cards with nothing on them, slot tops) leave;
// a take deals one stock card onto every slot; on the empty stock a take begins the next pass,
// the slots going back into the stock slot by slot. Chain rules: a board card one rank above or
// below the chain card goes onto the chain; a take deals the next stock card onto it, once through.

#include <cstdint>
#include <string>
#include <vector>

#include "Deal.h"

namespace levelcheck {

// kTooLarge: the deal is past the sizes the search handles, and was not searched.
enum class Verdict { kWon, kLost, kUndecided, kTooLarge };

struct SolveResult {
    Verdict verdict = Verdict::kUndecided;
    uint64_t nodes = 0;
    std::vector<Move> moves;  // the winning line, when won and asked for
    std::string note;         // why a deal was not searched
};

class Solver {
public:
    static constexpr uint64_t kDefaultBudget = 1000000;
    // Sizes the search handles.
    static constexpr int kMaxBoard = 128;
    static constexpr int kMaxStock = 64;
    static constexpr int kMaxPasses = 8;

    explicit Solver(uint64_t budget = kDefaultBudget) : m_budget(budget) {}

    // The first size of the deal past those the search handles ("130 board cards (at most 128)"),
    // or empty. Chain rules never begin a second pass, so their passes do not count.
    static std::string TooLarge(const Deal& deal);

    SolveResult Solve(const Deal& deal, bool wantMoves = false);

private:
    using Mask = unsigned __int128;

    // A card a move names: a board index, or kStockRef + a stock index.
    static constexpr int kStockRef = 1000;
    struct Step {
        Move::Kind kind;
        int a = -1, b = -1;  // cards; a take's card count
        int prev = -1;       // chain rules: the chain's rank before the move
        int score = 0;
        bool operator==(const Step& o) const { return kind == o.kind && a == o.a && b == o.b; }
    };

    // States proven lost: fixed-width keys, open addressing, cleared in O(1) by generation.
    class LostTable {
    public:
        void Reset(int words);
        bool Contains(const uint64_t* key) const;
        void Insert(const uint64_t* key);
        size_t Size() const { return m_count; }

    private:
        size_t Find(const uint64_t* key, uint64_t hash) const;
        void Grow();
        static uint64_t Hash(const uint64_t* key, int words);

        int m_words = 0;
        size_t m_count = 0;
        size_t m_mask = 0;
        uint32_t m_generation = 0;
        std::vector<uint32_t> m_stamps;
        std::vector<uint64_t> m_keys;
    };

    bool Prepare(const Deal& deal, std::string& note);
    bool Won() const { return (m_special & ~m_removed) == 0; }
    bool Free(int i) const { return !((m_removed >> i) & 1) && (m_cover[i] & ~m_removed) == 0; }
    bool Gone(int s) const { return (m_gone >> s) & 1; }
    int StockCount() const { return m_orderLen[m_pass]; }
    int SlotTop(int slot) const;
    // The legal moves in the order a player reads them: pairs (pairs rules) or plays (chain), then
    // a take, then a pass.
    void Generate(std::vector<Step>& out) const;
    // A pair that can wait for nothing: the last cards of a rank, all playable, whose leaving
    // changes no later deal. Fills the pairs to remove; false when there is none.
    bool SafePairs(std::vector<Step>& out) const;
    // A special card can no longer leave: a card that must go before it has no partner (pairs) or
    // no neighbour (chain) left that could meet it, or the last two cards of a rank lie one on
    // the other above a special card.
    bool Dead() const;
    int Score(const Step& step) const;
    int RankOf(int ref) const { return ref >= kStockRef ? m_stockRank[ref - kStockRef] : m_rank[ref]; }

    void Apply(const Step& step);
    void Undo(const Step& step);
    void Remove(int ref);
    void Restore(int ref);
    void MakeKey(uint64_t* key) const;
    bool Search();
    // A search from the deal's start that stops after limit more nodes (within the budget).
    bool Run(const Deal& deal, uint64_t limit, bool freshTable);
    // Two moves that may be made in either order to the same state (pairs rules).
    static bool Independent(const Step& x, const Step& y);
    Move ToMove(const Step& step) const;

    // Nodes of the first, short search.
    static constexpr uint64_t kFirstLook = 2000;

    uint64_t m_budget;
    uint64_t m_run = 0;  // searches of this deal so far
    uint64_t m_limit = 0;
    uint64_t m_nodes = 0;
    bool m_overBudget = false;
    LostTable m_lost;
    int m_keyWords = 0;

    // The deal.
    const Deal* m_deal = nullptr;
    bool m_chain = false;
    int m_boardCount = 0;
    int m_passes = 1;
    int m_slots = 1;
    int8_t m_rank[kMaxBoard];
    Mask m_cover[kMaxBoard];  // the cards lying on each card
    Mask m_under[kMaxBoard];  // the cards each card lies on
    Mask m_below[kMaxBoard];  // every card beneath each card, through any depth
    Mask m_above[kMaxBoard];  // every card above each card, through any depth
    Mask m_special = 0;
    Mask m_all = 0;  // every board card
    Mask m_boardOfRank[13];
    uint64_t m_stockOfRank[13];
    int8_t m_stockRank[kMaxStock];
    int m_lastStockOfRank[13];  // chain rules: the last stock position of each rank, or -1

    // The state.
    Mask m_removed = 0;
    uint64_t m_gone = 0;  // stock cards removed in pairs
    int m_pass = 1;
    int m_drawn = 0;  // cards dealt from this pass's stock
    int m_chainRank = -1;
    uint8_t m_order[kMaxPasses + 1][kMaxStock];  // each pass's stock, in draw order
    int m_orderLen[kMaxPasses + 1];
    uint64_t m_passStart[kMaxPasses + 1];  // stock cards left when each pass began
    std::vector<Step> m_path;
    std::vector<std::vector<Step>> m_scratch;  // move lists per depth
    std::vector<std::vector<Step>> m_sleep;    // moves asleep per depth
    size_t m_depth = 0;
};

// The greedy player: takes the first match it sees (the moves in the search's order), else takes
// from the stock, beginning the next pass when the stock is empty; true when that wins. It keeps
// the table in plain lists, so it plays deals of any size.
bool PlayGreedy(const Deal& deal);

}  // namespace levelcheck
