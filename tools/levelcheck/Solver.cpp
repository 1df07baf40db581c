#include "Solver.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace levelcheck {
namespace {

int Rank(int32_t value) { return ((value % 13) + 13) % 13; }

int Count(unsigned __int128 m) {
    return std::popcount(static_cast<uint64_t>(m)) + std::popcount(static_cast<uint64_t>(m >> 64));
}

int Lowest(unsigned __int128 m) {
    const uint64_t lo = static_cast<uint64_t>(m);
    return lo ? std::countr_zero(lo) : 64 + std::countr_zero(static_cast<uint64_t>(m >> 64));
}

uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

bool Adjacent(int a, int b) {
    const int d = a > b ? a - b : b - a;
    return d == 1 || d == 12;
}

}  // namespace

// ---- Lost states ----

uint64_t Solver::LostTable::Hash(const uint64_t* key, int words) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < words; ++i) {
        h ^= key[i] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return h;
}

void Solver::LostTable::Reset(int words) {
    if (words != m_words || m_stamps.empty()) {
        m_words = words;
        m_stamps.assign(size_t(1) << 12, 0);
        m_keys.assign(m_stamps.size() * size_t(words), 0);
        m_mask = m_stamps.size() - 1;
        m_generation = 0;
    }
    if (++m_generation == 0) {
        std::fill(m_stamps.begin(), m_stamps.end(), 0);
        m_generation = 1;
    }
    m_count = 0;
}

size_t Solver::LostTable::Find(const uint64_t* key, uint64_t hash) const {
    for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        if (m_stamps[i] != m_generation) return i;
        if (std::equal(key, key + m_words, &m_keys[i * size_t(m_words)])) return i;
    }
}

bool Solver::LostTable::Contains(const uint64_t* key) const {
    return m_stamps[Find(key, Hash(key, m_words))] == m_generation;
}

void Solver::LostTable::Insert(const uint64_t* key) {
    if ((m_count + 1) * 2 > m_stamps.size()) Grow();
    const size_t i = Find(key, Hash(key, m_words));
    if (m_stamps[i] == m_generation) return;
    m_stamps[i] = m_generation;
    std::copy(key, key + m_words, &m_keys[i * size_t(m_words)]);
    ++m_count;
}

void Solver::LostTable::Grow() {
    std::vector<uint32_t> stamps(m_stamps.size() * 2, 0);
    std::vector<uint64_t> keys(stamps.size() * size_t(m_words), 0);
    stamps.swap(m_stamps);
    keys.swap(m_keys);
    m_mask = m_stamps.size() - 1;
    const uint32_t generation = m_generation;
    m_generation = 1;
    for (size_t i = 0; i < stamps.size(); ++i) {
        if (stamps[i] != generation) continue;
        const uint64_t* key = &keys[i * size_t(m_words)];
        const size_t j = Find(key, Hash(key, m_words));
        m_stamps[j] = m_generation;
        std::copy(key, key + m_words, &m_keys[j * size_t(m_words)]);
    }
}

// ---- The deal ----

std::string Solver::TooLarge(const Deal& deal) {
    auto past = [](size_t count, int limit, const char* what) {
        return std::to_string(count) + " " + what + " (at most " + std::to_string(limit) + ")";
    };
    if (deal.values.size() > size_t(kMaxBoard)) return past(deal.values.size(), kMaxBoard, "board cards");
    if (deal.stockValues.size() > size_t(kMaxStock)) return past(deal.stockValues.size(), kMaxStock, "stock cards");
    if (!deal.chain && deal.passes > kMaxPasses) return past(size_t(deal.passes), kMaxPasses, "passes");
    return std::string();
}

bool Solver::Prepare(const Deal& deal, std::string& note) {
    const int n = static_cast<int>(deal.values.size());
    const int s = static_cast<int>(deal.stockValues.size());
    const std::string tooLarge = TooLarge(deal);
    if (!tooLarge.empty()) {
        note = "too large to search: " + tooLarge;
        return false;
    }
    if (deal.slots < 0) {
        note = "a negative count of reserve slots";
        return false;
    }
    m_deal = &deal;
    m_chain = deal.chain;
    m_boardCount = n;
    m_passes = m_chain ? 1 : std::max(deal.passes, 1);
    m_slots = deal.slots;
    m_special = 0;
    std::fill(std::begin(m_boardOfRank), std::end(m_boardOfRank), Mask(0));
    std::fill(std::begin(m_stockOfRank), std::end(m_stockOfRank), 0);
    for (int i = 0; i < n; ++i) {
        m_rank[i] = static_cast<int8_t>(Rank(deal.values[i]));
        m_cover[i] = 0;
        m_under[i] = 0;
        m_boardOfRank[m_rank[i]] |= Mask(1) << i;
        if (deal.special[i]) m_special |= Mask(1) << i;
    }
    for (int i = 0; i < n; ++i) {
        for (int32_t on : deal.over[i]) {
            m_cover[i] |= Mask(1) << on;
            m_under[on] |= Mask(1) << i;
        }
    }
    // Everything beneath a card: what it lies on and, in turn, everything beneath those. The
    // covering has no cycle (the reader refuses one), so this settles within n rounds.
    for (int i = 0; i < n; ++i) m_below[i] = m_under[i];
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < n; ++i) {
            Mask below = m_below[i];
            for (Mask rest = m_below[i]; rest; rest &= rest - 1) below |= m_below[Lowest(rest)];
            if (below != m_below[i]) {
                m_below[i] = below;
                changed = true;
            }
        }
    }
    for (int i = 0; i < n; ++i) m_above[i] = 0;
    for (int i = 0; i < n; ++i) {
        for (Mask rest = m_below[i]; rest; rest &= rest - 1) m_above[Lowest(rest)] |= Mask(1) << i;
    }
    std::fill(std::begin(m_lastStockOfRank), std::end(m_lastStockOfRank), -1);
    for (int k = 0; k < s; ++k) {
        m_stockRank[k] = static_cast<int8_t>(Rank(deal.stockValues[k]));
        m_lastStockOfRank[m_stockRank[k]] = k;
        m_stockOfRank[m_stockRank[k]] |= uint64_t(1) << k;
        m_order[1][k] = static_cast<uint8_t>(k);
    }
    m_orderLen[1] = s;
    m_passStart[1] = s == 64 ? ~uint64_t(0) : (uint64_t(1) << s) - 1;
    m_removed = 0;
    m_gone = 0;
    m_pass = 1;
    m_drawn = 0;
    m_chainRank = deal.currentValue >= 0 ? Rank(deal.currentValue) : -1;
    m_path.clear();
    m_depth = 0;
    // One move list per depth, sized once: the lists must not move while the search holds them.
    const size_t deepest = size_t(n) + size_t(s) * size_t(m_passes + 1) + size_t(m_passes) + 4;
    if (m_scratch.size() < deepest) m_scratch.resize(deepest);
    if (m_sleep.size() < deepest) m_sleep.resize(deepest);
    m_sleep[0].clear();
    m_all = n == kMaxBoard ? ~Mask(0) : (Mask(1) << n) - 1;
    // Removed cards, then the stock's, the draw position with pass and chain rank, then the stock
    // left at the start of every pass after the first (they fix that pass's order).
    m_keyWords = m_chain ? 3 : 4 + (m_passes - 1);
    return true;
}

// ---- Moves ----

int Solver::SlotTop(int slot) const {
    int i = slot;
    int top = -1;
    for (; i < m_drawn; i += m_slots) {
        const int card = m_order[m_pass][i];
        if (!Gone(card)) top = card;
    }
    return top;
}

int Solver::Score(const Step& step) const {
    if (step.kind == Move::kTake || step.kind == Move::kPass) return -1000;
    if (m_chain) {
        // Straight at the goal: a special card, then a card lying above one still to go; the
        // other plays keep the level's order. Preferring the plays that free the most cards
        // leads the search off into the layout far from the special cards.
        const Mask card = Mask(1) << step.a;
        if (card & m_special) return 4;
        for (Mask rest = m_special & ~m_removed; rest; rest &= rest - 1) {
            if (m_above[Lowest(rest)] & card) return 2;
        }
        return 0;
    }
    Mask leaving = 0;
    for (int ref : {step.a, step.b}) {
        if (ref >= 0 && ref < kStockRef) leaving |= Mask(1) << ref;
    }
    const Mask removed = m_removed | leaving;
    int score = 4 * Count(leaving & m_special);
    Mask beneath = 0;
    for (Mask rest = leaving; rest; rest &= rest - 1) beneath |= m_under[Lowest(rest)];
    for (Mask rest = beneath & ~removed; rest; rest &= rest - 1) {
        if ((m_cover[Lowest(rest)] & ~removed) == 0) score += 2;
    }
    return score;
}

void Solver::Generate(std::vector<Step>& out) const {
    out.clear();
    Mask free = 0;
    for (Mask rest = m_all & ~m_removed; rest; rest &= rest - 1) {
        const int i = Lowest(rest);
        if ((m_cover[i] & ~m_removed) == 0) free |= Mask(1) << i;
    }
    if (m_chain) {
        if (m_chainRank >= 0) {
            for (Mask rest = free; rest; rest &= rest - 1) {
                const int i = Lowest(rest);
                if (Adjacent(m_rank[i], m_chainRank)) out.push_back(Step{Move::kPlay, i, -1, m_chainRank});
            }
        }
        if (m_drawn < StockCount()) out.push_back(Step{Move::kTake, 1, -1, m_chainRank});
        return;
    }
    // Playable cards: free board cards in file order, then the slot tops in slot order.
    int playable[kMaxBoard + kMaxStock];
    int count = 0;
    for (Mask rest = free; rest; rest &= rest - 1) playable[count++] = Lowest(rest);
    for (int slot = 0; slot < m_slots; ++slot) {
        const int top = SlotTop(slot);
        if (top >= 0) playable[count++] = kStockRef + top;
    }
    for (int x = 0; x < count; ++x) {
        for (int y = x + 1; y < count; ++y) {
            if (RankOf(playable[x]) != RankOf(playable[y])) continue;
            out.push_back(Step{Move::kPair, std::min(playable[x], playable[y]), std::max(playable[x], playable[y])});
        }
    }
    const int left = StockCount() - m_drawn;
    if (left > 0) {
        if (m_slots > 0) out.push_back(Step{Move::kTake, std::min(left, m_slots)});
    } else if (m_pass < m_passes) {
        bool slotCards = false;
        for (int i = 0; i < StockCount() && !slotCards; ++i) slotCards = !Gone(m_order[m_pass][i]);
        if (slotCards) out.push_back(Step{Move::kPass});
    }
}

bool Solver::SafePairs(std::vector<Step>& out) const {
    out.clear();
    // Before the last pass a slot card leaving early changes which cards the next pass deals
    // where, so only board cards are safe then.
    const bool lastPass = m_pass >= m_passes;
    int tops[kMaxStock];
    int topCount = 0;
    if (lastPass) {
        for (int slot = 0; slot < m_slots; ++slot) {
            const int top = SlotTop(slot);
            if (top >= 0) tops[topCount++] = top;
        }
    }
    for (int r = 0; r < 13; ++r) {
        const Mask board = m_boardOfRank[r] & ~m_removed;
        const uint64_t stock = m_stockOfRank[r] & ~m_gone;
        const int left = Count(board) + std::popcount(stock);
        if (left == 0 || left % 2 != 0) continue;
        // Every card of the rank still in play is playable now: whatever pairs a line makes of
        // them, making them first loses nothing.
        int cards[kMaxBoard + kMaxStock];
        int k = 0;
        bool allPlayable = true;
        for (Mask rest = board; rest && allPlayable; rest &= rest - 1) {
            const int i = Lowest(rest);
            allPlayable = (m_cover[i] & ~m_removed) == 0;
            cards[k++] = i;
        }
        if (!allPlayable) continue;
        for (int t = 0; t < topCount; ++t) {
            if (m_stockRank[tops[t]] == r) cards[k++] = kStockRef + tops[t];
        }
        if (k != left) continue;
        for (int i = 0; i < k; i += 2) out.push_back(Step{Move::kPair, cards[i], cards[i + 1]});
        return true;
    }
    return false;
}

bool Solver::Dead() const {
    // The cards that must still leave: the special cards and everything lying on them.
    Mask required = 0;
    for (Mask rest = m_special & ~m_removed; rest; rest &= rest - 1) {
        const int i = Lowest(rest);
        required |= (Mask(1) << i) | m_above[i];
    }
    required &= ~m_removed;
    for (Mask rest = required; rest; rest &= rest - 1) {
        const int c = Lowest(rest);
        const int r = m_rank[c];
        // What lies beneath a card cannot meet it: it is free only once the card has gone.
        const Mask reachable = ~m_removed & ~m_below[c] & ~(Mask(1) << c);
        if (m_chain) {
            // It needs a neighbour on the chain while it lies free: the chain card now, a board
            // card that can leave before it, or a stock card still to come.
            const int up = (r + 1) % 13, down = (r + 12) % 13;
            if (m_chainRank == up || m_chainRank == down) continue;
            if ((m_boardOfRank[up] | m_boardOfRank[down]) & reachable) continue;
            if (std::max(m_lastStockOfRank[up], m_lastStockOfRank[down]) >= m_drawn) continue;
            return true;
        }
        // It needs a partner of its rank that is not beneath it.
        if ((m_boardOfRank[r] & reachable) == 0 && (m_stockOfRank[r] & ~m_gone) == 0) return true;
    }
    if (m_chain) return false;
    for (int r = 0; r < 13; ++r) {
        const Mask board = m_boardOfRank[r] & ~m_removed;
        if (Count(board) != 2 || (m_stockOfRank[r] & ~m_gone) != 0) continue;
        const int a = Lowest(board);
        const int b = Lowest(board & (board - 1));
        // One lies on the other: neither can ever leave, nor anything beneath them.
        if (!((m_cover[a] >> b) & 1) && !((m_cover[b] >> a) & 1)) continue;
        const Mask stuck = (Mask(1) << a) | (Mask(1) << b) | m_below[a] | m_below[b];
        if (stuck & m_special & ~m_removed) return true;
    }
    return false;
}

void Solver::Remove(int ref) {
    if (ref >= kStockRef)
        m_gone |= uint64_t(1) << (ref - kStockRef);
    else
        m_removed |= Mask(1) << ref;
}

void Solver::Restore(int ref) {
    if (ref >= kStockRef)
        m_gone &= ~(uint64_t(1) << (ref - kStockRef));
    else
        m_removed &= ~(Mask(1) << ref);
}

void Solver::Apply(const Step& step) {
    switch (step.kind) {
        case Move::kPair:
            Remove(step.a);
            Remove(step.b);
            break;
        case Move::kPlay:
            Remove(step.a);
            m_chainRank = m_rank[step.a];
            break;
        case Move::kTake:
            if (m_chain) m_chainRank = m_stockRank[m_order[m_pass][m_drawn]];
            m_drawn += step.a;
            break;
        case Move::kPass: {
            // Slot by slot from the first, each slot's cards top first onto the stock: the next
            // pass deals the last slot's cards first, each slot's from its bottom card.
            const int next = m_pass + 1;
            int len = 0;
            uint64_t left = 0;
            for (int slot = m_slots - 1; slot >= 0; --slot) {
                for (int i = slot; i < StockCount(); i += m_slots) {
                    const int card = m_order[m_pass][i];
                    if (Gone(card)) continue;
                    m_order[next][len++] = static_cast<uint8_t>(card);
                    left |= uint64_t(1) << card;
                }
            }
            m_orderLen[next] = len;
            m_passStart[next] = left;
            m_pass = next;
            m_drawn = 0;
            break;
        }
    }
}

void Solver::Undo(const Step& step) {
    switch (step.kind) {
        case Move::kPair:
            Restore(step.a);
            Restore(step.b);
            break;
        case Move::kPlay:
            Restore(step.a);
            m_chainRank = step.prev;
            break;
        case Move::kTake:
            m_drawn -= step.a;
            if (m_chain) m_chainRank = step.prev;
            break;
        case Move::kPass:
            --m_pass;
            m_drawn = StockCount();
            break;
    }
}

void Solver::MakeKey(uint64_t* key) const {
    key[0] = static_cast<uint64_t>(m_removed);
    key[1] = static_cast<uint64_t>(m_removed >> 64);
    const uint64_t position = uint64_t(m_drawn) | (uint64_t(m_pass) << 8) | (uint64_t(m_chainRank + 1) << 16);
    if (m_chain) {
        key[2] = position;
        return;
    }
    key[2] = m_gone;
    key[3] = position;
    for (int p = 2; p <= m_passes; ++p) key[2 + p] = p <= m_pass ? m_passStart[p] : 0;
}

Move Solver::ToMove(const Step& step) const {
    auto id = [this](int ref) {
        return ref >= kStockRef ? m_deal->stockIds[size_t(ref - kStockRef)] : m_deal->ids[size_t(ref)];
    };
    Move move;
    move.kind = step.kind;
    if (step.kind == Move::kPair || step.kind == Move::kPlay) move.a = id(step.a);
    if (step.kind == Move::kPair) move.b = id(step.b);
    return move;
}

// ---- Search ----

bool Solver::Independent(const Step& x, const Step& y) {
    auto touchesSlots = [](const Step& s) { return s.kind != Move::kPair || s.a >= kStockRef || s.b >= kStockRef; };
    if (x.kind == Move::kPair && y.kind == Move::kPair) return x.a != y.a && x.a != y.b && x.b != y.a && x.b != y.b;
    // A take or a pass changes what lies on top of the slots.
    return !(touchesSlots(x) && touchesSlots(y));
}

bool Solver::Search() {
    if (Won()) return true;
    if (m_nodes >= m_limit) {
        m_overBudget = true;
        return false;
    }
    ++m_nodes;
    uint64_t key[4 + kMaxPasses];
    MakeKey(key);
    if (m_lost.Contains(key)) return false;
    const size_t depth = m_depth;
    std::vector<Step>& moves = m_scratch[depth];
    Generate(moves);
    bool won = false;
    if (Dead()) {
        moves.clear();
    } else if (!m_chain && SafePairs(m_scratch[depth + 1])) {
        // Nothing is lost by removing these now; the search goes on from there alone.
        const std::vector<Step> forced = m_scratch[depth + 1];
        for (const Step& s : forced) {
            Apply(s);
            m_path.push_back(s);
        }
        m_sleep[depth + 1].clear();
        ++m_depth;
        won = Search();
        --m_depth;
        if (!won) {
            for (size_t i = forced.size(); i-- > 0;) {
                Undo(forced[i]);
                m_path.pop_back();
            }
        }
        moves.clear();
    }
    if (!won && !moves.empty()) {
        // Moves asleep here were tried before this state was reached, in an order that leads to
        // the same states; they stay asleep in a child as long as they commute with its move.
        const std::vector<Step>& sleep = m_sleep[depth];
        std::erase_if(moves, [&](const Step& m) { return std::find(sleep.begin(), sleep.end(), m) != sleep.end(); });
        for (Step& s : moves) {
            s.score = 8 * Score(s);
            // Later searches shuffle moves of nearly equal promise.
            if (m_run > 0) s.score += int(Mix(uint64_t(s.a + 7) * 1000003u ^ uint64_t(s.b + 11) * 7919u ^ m_run) % 12);
        }
        std::stable_sort(moves.begin(), moves.end(), [](const Step& x, const Step& y) { return x.score > y.score; });
        for (size_t i = 0; i < moves.size() && !won && !m_overBudget; ++i) {
            const Step step = moves[i];
            std::vector<Step>& next = m_sleep[depth + 1];
            next.clear();
            if (!m_chain) {
                for (const Step& s : sleep)
                    if (Independent(s, step)) next.push_back(s);
                for (size_t j = 0; j < i; ++j)
                    if (Independent(moves[j], step)) next.push_back(moves[j]);
            }
            Apply(step);
            m_path.push_back(step);
            ++m_depth;
            won = Search();
            --m_depth;
            if (!won) {
                Undo(step);
                m_path.pop_back();
            }
        }
    }
    if (!won && !m_overBudget) m_lost.Insert(key);
    return won;
}

bool Solver::Run(const Deal& deal, uint64_t limit, bool freshTable) {
    std::string note;
    Prepare(deal, note);
    m_limit = std::min(m_budget, m_nodes + limit);
    m_overBudget = false;
    if (freshTable) m_lost.Reset(m_keyWords);
    return Search();
}

SolveResult Solver::Solve(const Deal& deal, bool wantMoves) {
    SolveResult result;
    if (!Prepare(deal, result.note)) {
        if (!TooLarge(deal).empty()) result.verdict = Verdict::kTooLarge;
        return result;
    }
    m_nodes = 0;
    m_run = 0;
    // Most deals are won along the first lines tried.
    bool won = Run(deal, kFirstLook, true);
    bool decided = won || !m_overBudget;
    if (!decided && !deal.chain && deal.stockValues.size() > 1) {
        // The stock laid out at once, every card on its own slot, can only make winning easier:
        // when even that is lost, so is the deal, and that is proven much sooner.
        Deal open = deal;
        open.slots = static_cast<int32_t>(deal.stockValues.size());
        open.passes = 1;
        if (!Run(open, m_budget, true) && !m_overBudget) {
            result.verdict = Verdict::kLost;
            result.nodes = m_nodes;
            return result;
        }
        m_lost.Reset(m_keyWords);
    }
    // Then searches of growing length, each trying the moves in a slightly different order; the
    // states proven lost stay proven, so a later search skips what an earlier one settled.
    for (uint64_t limit = 4 * kFirstLook; !decided && m_nodes < m_budget; limit *= 2) {
        ++m_run;
        won = Run(deal, limit, false);
        decided = won || !m_overBudget;
    }
    result.nodes = m_nodes;
    result.verdict = won ? Verdict::kWon : decided ? Verdict::kLost : Verdict::kUndecided;
    if (won && wantMoves) {
        for (const Step& s : m_path) result.moves.push_back(ToMove(s));
    }
    return result;
}

// ---- The greedy player ----

bool PlayGreedy(const Deal& deal) {
    const size_t n = deal.values.size();
    const size_t stock = deal.stockValues.size();
    const int slots = std::max(deal.slots, 0);
    const int passes = deal.chain ? 1 : std::max(deal.passes, 1);
    std::vector<bool> removed(n, false), gone(stock, false);
    std::vector<size_t> order(stock);  // this pass's stock in draw order
    for (size_t k = 0; k < stock; ++k) order[k] = k;
    size_t drawn = 0;
    int pass = 1;
    int chainRank = deal.currentValue >= 0 ? Rank(deal.currentValue) : -1;
    auto free = [&](size_t i) {
        if (removed[i]) return false;
        for (int32_t on : deal.over[i])
            if (!removed[size_t(on)]) return false;
        return true;
    };
    auto won = [&] {
        for (size_t i = 0; i < n; ++i)
            if (deal.special[i] && !removed[i]) return false;
        return true;
    };
    while (!won()) {
        if (deal.chain) {
            bool played = false;
            for (size_t i = 0; i < n && chainRank >= 0 && !played; ++i) {
                if (!free(i) || !Adjacent(Rank(deal.values[i]), chainRank)) continue;
                removed[i] = true;
                chainRank = Rank(deal.values[i]);
                played = true;
            }
            if (played) continue;
            if (drawn >= stock) return false;
            chainRank = Rank(deal.stockValues[order[drawn++]]);
            continue;
        }
        // Playable cards: free board cards in file order, then the slot tops in slot order;
        // stock cards as n + their stock index.
        std::vector<size_t> playable;
        for (size_t i = 0; i < n; ++i)
            if (free(i)) playable.push_back(i);
        for (int slot = 0; slot < slots; ++slot) {
            size_t top = SIZE_MAX;
            for (size_t i = size_t(slot); i < drawn; i += size_t(slots))
                if (!gone[order[i]]) top = order[i];
            if (top != SIZE_MAX) playable.push_back(n + top);
        }
        auto rank = [&](size_t ref) { return Rank(ref < n ? deal.values[ref] : deal.stockValues[ref - n]); };
        auto remove = [&](size_t ref) {
            if (ref < n)
                removed[ref] = true;
            else
                gone[ref - n] = true;
        };
        bool paired = false;
        for (size_t x = 0; x < playable.size() && !paired; ++x) {
            for (size_t y = x + 1; y < playable.size() && !paired; ++y) {
                if (rank(playable[x]) != rank(playable[y])) continue;
                remove(playable[x]);
                remove(playable[y]);
                paired = true;
            }
        }
        if (paired) continue;
        if (drawn < order.size()) {
            if (slots == 0) return false;
            drawn = std::min(order.size(), drawn + size_t(slots));
            continue;
        }
        // The next pass deals the last slot's cards first, each slot's from its bottom card.
        std::vector<size_t> next;
        for (int slot = slots - 1; slot >= 0; --slot) {
            for (size_t i = size_t(slot); i < order.size(); i += size_t(slots))
                if (!gone[order[i]]) next.push_back(order[i]);
        }
        if (pass >= passes || next.empty()) return false;
        order = std::move(next);
        drawn = 0;
        ++pass;
    }
    return true;
}

}  // namespace levelcheck
