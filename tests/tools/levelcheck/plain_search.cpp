/*
 * Decides a deal exactly by depth-first search over whole table states, copying the table for each
 * move instead of undoing it. Run builds the starting table from the deal, and Visit checks for a
 * win and the node budget before handing the table to Chain or Pairs by the deal's rules. Each of
 * those recurses into Visit for every successor. Keys of states proven lost are kept in one set
 * for the whole search, and once the budget runs out every later call fails at once.
 */
#include "plain_search.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace plain {
namespace {

using levelcheck::Deal;
using levelcheck::Verdict;

// Folds negative values into 0..12 too: -1 gives ((-1 % 13) + 13) % 13 = 12.
int RankOf(int32_t value) { return ((value % 13) + 13) % 13; }

struct Table {
    std::vector<char> removed;            // board cards gone
    std::vector<int> stock;               // ranks, the next to deal last
    std::vector<std::vector<int>> slots;  // ranks, the top last
    int pass = 1;
    int chain = -1;  // the chain card's rank, or -1

    // One character per item. Pass and chain are offset by 100 so a chain of -1 still gives a
    // character (99). The '|' before each slot keeps slots {a},{} and {},{a} apart.
    std::string Key() const {
        std::string key(removed.begin(), removed.end());
        key += char(100 + pass);
        key += char(100 + chain);
        for (int r : stock) key += char('a' + r);
        for (const std::vector<int>& slot : slots) {
            key += '|';
            for (int r : slot) key += char('a' + r);
        }
        return key;
    }
};

class Search {
public:
    Search(const Deal& deal, uint64_t budget) : m_deal(deal), m_budget(budget) {
        for (int32_t v : deal.values) m_rank.push_back(RankOf(v));
    }

    Result Run() {
        Table start;
        start.removed.assign(m_deal.values.size(), 0);
        // Pushed in reverse so the deal's first stock value sits at the back and is dealt first.
        for (size_t i = m_deal.stockValues.size(); i-- > 0;) start.stock.push_back(RankOf(m_deal.stockValues[i]));
        start.slots.resize(m_deal.chain ? 0 : size_t(m_deal.slots));
        start.chain = m_deal.chain && m_deal.currentValue >= 0 ? RankOf(m_deal.currentValue) : -1;
        const bool won = Visit(start);
        Result result;
        result.nodes = m_nodes;
        // Once the budget is passed, a failed search is undecided rather than lost.
        result.verdict = won ? Verdict::kWon : m_over ? Verdict::kUndecided : Verdict::kLost;
        return result;
    }

private:
    // Free while still on the board and every card listed over it has gone.
    bool Free(const Table& t, size_t i) const {
        if (t.removed[i]) return false;
        for (int32_t on : m_deal.over[i])
            if (!t.removed[size_t(on)]) return false;
        return true;
    }

    // A deal with no special card is won at the start.
    bool Won(const Table& t) const {
        for (size_t i = 0; i < t.removed.size(); ++i)
            if (m_deal.special[i] && !t.removed[i]) return false;
        return true;
    }

    bool Visit(const Table& t) {
        // The win test comes before the budget, so a winning state is still found on the node that
        // passes it.
        if (Won(t)) return true;
        if (m_over || ++m_nodes > m_budget) {
            m_over = true;
            return false;
        }
        const std::string key = t.Key();
        if (m_lost.count(key)) return false;
        if (m_deal.chain ? Chain(t) : Pairs(t)) return true;
        // Recorded lost only when every move was tried within budget; a state cut short might
        // still win.
        if (!m_over) m_lost.insert(key);
        return false;
    }

    bool Chain(const Table& t) {
        for (size_t i = 0; i < t.removed.size(); ++i) {
            if (t.chain < 0 || !Free(t, i)) continue;
            // Ranks one apart either way, wrapping: chain 5 takes rank 4 (d = 12) or 6 (d = 1),
            // and chain 12 takes rank 0.
            const int d = (m_rank[i] - t.chain + 13) % 13;
            if (d != 1 && d != 12) continue;
            Table next = t;
            next.removed[i] = 1;
            next.chain = m_rank[i];
            if (Visit(next)) return true;
        }
        // The stock card replaces the chain card; chain rules have no passes, so an empty stock
        // ends the line.
        if (!t.stock.empty()) {
            Table next = t;
            next.chain = next.stock.back();
            next.stock.pop_back();
            if (Visit(next)) return true;
        }
        return false;
    }

    bool Pairs(const Table& t) {
        // Playable cards: a board index, or -1 - slot for a slot's top.
        std::vector<int> playable;
        for (size_t i = 0; i < t.removed.size(); ++i)
            if (Free(t, i)) playable.push_back(int(i));
        for (size_t s = 0; s < t.slots.size(); ++s)
            if (!t.slots[s].empty()) playable.push_back(-1 - int(s));
        // Slot s is encoded as -1 - s, so slot 0 is -1 and slot 2 is -3. Any two playables of one
        // rank pair: board cards, slot tops, or one of each.
        auto rank = [&](int p) { return p >= 0 ? m_rank[size_t(p)] : t.slots[size_t(-1 - p)].back(); };
        auto take = [](Table& n, int p) {
            if (p >= 0)
                n.removed[size_t(p)] = 1;
            else
                n.slots[size_t(-1 - p)].pop_back();
        };
        for (size_t x = 0; x < playable.size(); ++x) {
            for (size_t y = x + 1; y < playable.size(); ++y) {
                if (rank(playable[x]) != rank(playable[y])) continue;
                Table next = t;
                take(next, playable[x]);
                take(next, playable[y]);
                if (Visit(next)) return true;
            }
        }
        // A stock with no slots to deal onto gives no move.
        if (!t.stock.empty() && !t.slots.empty()) {
            // One card onto every slot in turn while the stock lasts.
            Table next = t;
            for (std::vector<int>& slot : next.slots) {
                if (next.stock.empty()) break;
                slot.push_back(next.stock.back());
                next.stock.pop_back();
            }
            if (Visit(next)) return true;
        } else if (t.stock.empty() && t.pass < std::max(m_deal.passes, 1)) {
            // The slots go back one after another, each from its top card down; the stock then
            // deals the last card that went back first.
            Table next = t;
            for (std::vector<int>& slot : next.slots) {
                // Slots [a, b] and [c], top last, give a stock that deals c, then a, then b.
                for (size_t k = slot.size(); k-- > 0;) next.stock.push_back(slot[k]);
                slot.clear();
            }
            ++next.pass;
            // A pass that brings back no cards would change only the pass count, so it is skipped.
            if (!next.stock.empty() && Visit(next)) return true;
        }
        return false;
    }

    // Held by reference, so the deal must outlive the Search.
    const Deal& m_deal;
    std::vector<int> m_rank;
    uint64_t m_budget;
    uint64_t m_nodes = 0;
    bool m_over = false;
    std::unordered_set<std::string> m_lost;
};

}  // namespace

// A fresh Search per call, so the lost set and node count start empty.
Result Decide(const Deal& deal, uint64_t budget) { return Search(deal, budget).Run(); }

}  // namespace plain
