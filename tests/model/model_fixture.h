/*
 * Builds a headless gameplay table for model tests, plus tools to inspect it. Table points a
 * gcGameContext at its own counters plist, a generator seeded with seed and a shuffle generator
 * seeded with seed plus one. It then creates the board, the StandInController and the EventLog in
 * that order, so their listeners join the dispatcher in that order. Tests start a level through
 * StartText, press through the controller's Click, Take, Shuffle, UseJoker and Undo, and call
 * Settle before checking state. Snapshot captures cards, piles, board list, throws, pass and
 * counters so an undo can be compared with an earlier state, and Difference names the first part
 * that differs.
 */
#pragma once
// A headless table for the gameplay model's tests: a context with its own counters, seeded
// generators and the settle runner, a board with the test settings, a stand-in controller that
// answers the rule events with commands as the game's does, an event log and state snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/EventDispatcher.h"
#include "core/Random.h"
#include "data/Plist.h"
#include "model/AddDeck.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Commands.h"
#include "model/Deck.h"
#include "model/GameContext.h"
#include "model/GameEvents.h"
#include "model/Pile.h"

namespace modeltest {

// Resolves a name under the gameplay folder of the directory given by the SOLITAIRE_TEST_FIXTURES
// macro, which the build must define; the file is not checked for existence.
inline std::string FixturePath(const std::string& name) {
    return std::string(SOLITAIRE_TEST_FIXTURES) + "/gameplay/" + name;
}

// The shipped data tree of the source checkout.
inline std::string ShippedPath(const std::string& name) {
    return std::string(SOLITAIRE_SOURCE_DIR) + "/Resources/" + name;
}
// Relative to ShippedPath; pass ShippedPath(kShippedSettings) to Table, which takes it as a path
// because it contains a slash.
inline const char* kShippedSettings = "data/share/main/other/gameplay_settings.xml";

// Reads the whole file as bytes; a file that cannot be opened yields an empty string instead of an
// error.
inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every gameplay event as it arrives, in order, with the cards it carried.
class EventLog : public VNT::gListener {
public:
    // a and b hold the cards of card and pair events, key the counter name of a counter change,
    // and hadValues whether a shuffle event carried a non-null vector; fields an event does not
    // use keep their defaults.
    struct Entry {
        int32_t id;
        gcCard* a = nullptr;
        gcCard* b = nullptr;
        std::string key;
        bool hadValues = false;
    };

    // Handlers are bound before the log joins the dispatcher. The listed ids are grouped by the
    // arguments their events carry (none, one card or two cards); the shuffle and counter events
    // get their own handlers because their signatures differ.
    explicit EventLog(VCEventDispatcher& d) {
        AddPlain<11, 12, 13, 14, 15, 16, 17, 19, 20, 24, 25, 26>();
        AddCard<22, 27, 31, 33, 34, 35>();
        AddPair<28, 29, 30>();
        AddHandler(
            EV_SHUFFLE, Closure<void (*)(std::vector<int>*)>(this, [](void* self, std::vector<int>* v) {
                // Records only whether a vector arrived, not its contents.
                static_cast<EventLog*>(self)->entries.push_back(Entry{EV_SHUFFLE, nullptr, nullptr, {}, v != nullptr});
            }));
        AddHandler(EV_COUNTER_CHANGED, Closure<void (*)(const char*, const VNT::gPlist*)>(
                                           this, [](void* self, const char* key, const VNT::gPlist*) {
                                               // A null key is stored as an empty string, so key
                                               // never holds a null.
                                               static_cast<EventLog*>(self)->entries.push_back(
                                                   Entry{EV_COUNTER_CHANGED, nullptr, nullptr, key ? key : "", false});
                                           }));
        d.AddListener(this);
    }

    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (const Entry& e : entries) ids.push_back(e.id);
        return ids;
    }
    // The ids without the counter changes.
    std::vector<int32_t> GameIds() const {
        std::vector<int32_t> ids;
        for (const Entry& e : entries) {
            if (e.id != EV_COUNTER_CHANGED) ids.push_back(e.id);
        }
        return ids;
    }
    // Counts entries with the given id; 0 when none arrived or after Clear.
    int Count(int32_t id) const {
        return int(std::count_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; }));
    }
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;

private:
    // The fold adds one handler per id in the pack; each captureless lambda uses its own pack
    // element, so every entry is tagged with the id its handler was registered for.
    template <int32_t... Ids>
    void AddPlain() {
        (AddHandler(Ids,
                    Closure<void (*)()>(
                        this,
                        [](void* self) {
                            static_cast<EventLog*>(self)->entries.push_back(Entry{Ids, nullptr, nullptr, {}, false});
                        })),
         ...);
    }
    template <int32_t... Ids>
    void AddCard() {
        (AddHandler(Ids, Closure<void (*)(gcCard*)>(
                             this,
                             [](void* self, gcCard* c) {
                                 static_cast<EventLog*>(self)->entries.push_back(Entry{Ids, c, nullptr, {}, false});
                             })),
         ...);
    }
    template <int32_t... Ids>
    void AddPair() {
        (AddHandler(Ids, Closure<void (*)(gcCard*, gcCard*)>(
                             this,
                             [](void* self, gcCard* a, gcCard* b) {
                                 static_cast<EventLog*>(self)->entries.push_back(Entry{Ids, a, b, {}, false});
                             })),
         ...);
    }
};

// Answers the rule events with commands as the game's controller does, and gates every press on
// the board's fly queue and the returning slots.
class StandInController : public VNT::gListener {
public:
    // Registers its handlers, then joins the dispatcher; Table builds it after the board, which it
    // holds by reference along with the context.
    StandInController(gcGameContext& context, gcBoard& board) : m_context(context), m_board(board) {
        Listen<&StandInController::OnLevelStarted>(EV_LEVEL_STARTED, this);
        Listen<&StandInController::OnCardSelected>(EV_CARD_SELECTED, this);
        Listen<&StandInController::OnPairMatched>(EV_PAIR_MATCHED, this);
        Listen<&StandInController::OnChainMatched>(EV_CHAIN_MATCHED, this);
        Listen<&StandInController::OnStockEmpty>(EV_STOCK_EMPTY, this);
        Listen<&StandInController::OnLevelComplete>(EV_LEVEL_COMPLETE, this);
        context.Dispatcher().AddListener(this);
    }

    // What the game asks of the board before it lets a press through.
    bool Ready() { return !m_board.IsAnimating() && !m_board.GetAddDeck().IsReturningSlots(); }

    // Each press returns false without acting while Ready is false, so a test pressing during a
    // fly or a slot return sees it refused.
    bool Click(gcCard* card) { return Ready() && m_board.GetDeck().OnCardClicked(card); }
    bool Take() { return Ready() && history.Execute(new sgCommand_TakeFromAddDeck(&m_board)); }
    bool Shuffle() { return Ready() && history.Execute(new sgCommand_ShuffleUse(&m_board)); }
    // Refused when the joker counter reads exactly 0. The selection is cleared first; in chain
    // mode the joker is used at once on the deck's current card, otherwise it is armed and applied
    // to the next selected card through OnCardSelected.
    bool UseJoker() {
        if (!Ready() || m_context.GetCounter("player_joker_amount") == 0) return false;
        m_board.GetDeck().ClearSelection();
        if (m_context.chain) return history.Execute(new sgCommand_JokerUse(m_board.GetDeck().GetCurrentCard()));
        jokerArmed = true;
        return true;
    }
    bool Undo() { return Ready() && history.Undo(); }

    // Receives every command as a newly allocated pointer; OnLevelStarted clears it, so Undo does
    // not reach into a previous level.
    VCCommandHistory history;
    // Set by UseJoker outside chain mode and cleared only when a JokerUse on a selected card
    // executes; a failed execution leaves it armed for the next selection.
    bool jokerArmed = false;
    int levelCompleteEvents = 0;

private:
    void OnLevelStarted() { history.Clear(); }
    void OnCardSelected(gcCard* card) {
        if (jokerArmed && history.Execute(new sgCommand_JokerUse(card))) jokerArmed = false;
    }
    // Matches are removed through history, so each removal is recorded and Undo can reverse it.
    void OnPairMatched(gcCard* a, gcCard* b) { history.Execute(new sgCommand_RemovePair(&m_board.GetDeck(), a, b)); }
    void OnChainMatched(gcCard* card) { history.Execute(new sgCommand_RemoveChain(&m_board.GetDeck(), card)); }
    // An empty stock starts the add deck's next pass directly, without going through history.
    void OnStockEmpty() { m_board.GetAddDeck().NextPass(); }
    void OnLevelComplete() { ++levelCompleteEvents; }

    gcGameContext& m_context;
    gcBoard& m_board;
};

// A context with counters, seeded generators and the settle runner; a board with the test
// settings; the stand-in controller. Listeners register in the game's order.
class Table {
public:
    // The settings: a fixture name, or a path.
    explicit Table(bool chain, uint32_t seed = 0, const std::string& settings = "settings.xml")
        : random(seed), shuffle(1 + seed) {
        // The context keeps raw pointers to members of this Table, so the Table must outlive every
        // use of the context and must not be moved.
        context.chain = chain;
        context.random = &random;
        context.shuffleRandom = &shuffle;
        context.counters = &counters;
        // Every counter write is forwarded to the context as a counter-changed event, which the
        // EventLog records with its key.
        counters.changeClosure = VNT::gPlist::ChangeClosure(this, [](void* self, const char* key, const VNT::gPlist*) {
            static_cast<Table*>(self)->context.FireCounterChanged(key);
        });
        // Starting slots, jokers and shuffles; any counter events these writes raise come before
        // the EventLog exists, so the log does not hold them.
        counters.SetInt("player_slots_amount", 2);
        counters.SetInt("player_joker_amount", 3);
        counters.SetInt("player_shuffle_amount", 3);
        board = std::make_unique<gcBoard>(&context);
        controller = std::make_unique<StandInController>(context, *board);
        log = std::make_unique<EventLog>(context.Dispatcher());
        pugi::xml_document doc;
        // A settings value containing a slash is taken as a path, otherwise as a fixture name;
        // e.g. the default "settings.xml" becomes the gameplay/settings.xml fixture.
        doc.load_file((settings.find('/') == std::string::npos ? FixturePath(settings) : settings).c_str());
        board->LoadSettings(doc.document_element());
    }

    // Loads a level text as the game's LoadLevel does: counters reported, then the level.
    bool StartText(const std::string& text, const std::string& name = "level.xml") {
        pugi::xml_document doc;
        // Unparseable text returns false before touching the context, so levelLoaded keeps its
        // earlier value.
        if (!doc.load_string(text.c_str())) return false;
        // levelLoaded stays false while the level is built and becomes true only when StartLevel
        // succeeds.
        context.levelLoaded = false;
        context.FireCounterChanged("player_slots_amount");
        const bool ok = board->StartLevel(doc.child("level"), name);
        context.levelLoaded = ok;
        return ok;
    }
    // Start names the level by the fixture name, StartFile by the full path.
    bool Start(const std::string& fixture) { return StartText(ReadText(FixturePath(fixture)), fixture); }
    bool StartFile(const std::string& path) { return StartText(ReadText(path), path); }
    // Returns what the context's Settle reports; call it after presses so pending work has run
    // before state is read.
    bool Settle() { return context.Settle(); }

    gcDeck& Deck() { return board->GetDeck(); }
    gcAddDeck& AddDeck() { return board->GetAddDeck(); }
    gcCard* Card(int32_t id) { return Deck().FindCard(id); }
    std::vector<int32_t> Values() {
        std::vector<int32_t> v;
        Deck().CollectValues(v);
        return v;
    }

    gcGameContext context;
    VCRandom random;
    gcShuffleRandom shuffle;
    VNT::gPlist counters;
    std::unique_ptr<gcBoard> board;
    std::unique_ptr<StandInController> controller;
    std::unique_ptr<EventLog> log;
};

// Everything the undo must put back, compared whole.
struct Snapshot {
    // over is kept as a multiset, so the order of its ids is ignored but repeats count; positions
    // are compared as exact floats.
    struct CardRecord {
        int32_t id, value, zLayer;
        bool special, bonus, joker, selected, removed, free;
        std::multiset<int32_t> over;
        float x, y;
        bool operator==(const CardRecord&) const = default;
    };
    std::vector<CardRecord> cards;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> piles;  // card id, source pile index
    std::vector<int32_t> boardList;
    std::vector<int32_t> throws;
    int32_t pass = 0, current = 0, firstSelected = 0;
    bool complete = false;
    std::map<std::string, int32_t> counters;
    bool operator==(const Snapshot&) const = default;

    // Cards are recorded in Deck().Cards() order, so two snapshots match card by card only when
    // that order is the same.
    static Snapshot Take(Table& t) {
        Snapshot s;
        for (gcCard* c : t.Deck().Cards()) {
            const gcCardState& st = c->State();
            s.cards.push_back(CardRecord{st.id, st.assignedValue, st.zLayer, st.isSpecial, st.bonus, st.joker,
                                         st.selected, st.removed, st.free,
                                         std::multiset<int32_t>(st.over.begin(), st.over.end()),
                                         c->GetTransform().position.x, c->GetTransform().position.y});
        }
        const std::vector<gcPile*> piles = t.AddDeck().Piles();
        for (gcPile* p : piles) {
            std::vector<std::pair<int32_t, int32_t>> entries;
            for (const gcPile::Entry& e : p->Entries()) {
                // A pile entry's source is stored as its index in the add deck's pile list, or -1
                // when it is not in that list, e.g. a null pointer; indices, unlike pointers,
                // compare meaningfully across snapshots.
                const auto it = std::find(piles.begin(), piles.end(), e.source);
                entries.emplace_back(e.card->GetId(), it == piles.end() ? -1 : int32_t(it - piles.begin()));
            }
            s.piles.push_back(entries);
        }
        for (gcCard* c : t.board->BoardList()) s.boardList.push_back(c->GetId());
        s.throws = t.board->Throws();
        s.pass = t.AddDeck().GetPass();
        // 0 records that there is no current or first-selected card.
        s.current = t.Deck().GetCurrentCard() ? t.Deck().GetCurrentCard()->GetId() : 0;
        s.firstSelected = t.Deck().GetFirstSelected() ? t.Deck().GetFirstSelected()->GetId() : 0;
        s.complete = t.board->IsComplete();
        // Only these five counters are compared; other counters may change without failing the
        // comparison.
        for (const char* k : {"player_joker_amount", "player_joker_counter", "player_shuffle_amount",
                              "player_shuffle_counter", "player_slots_amount"}) {
            s.counters[k] = t.counters.GetInt(k);
        }
        return s;
    }
};

// The first card whose state differs, for readable failures.
inline std::string Difference(const Snapshot& a, const Snapshot& b) {
    // Cards are compared by index, so the first mismatch is reported under the id from snapshot a,
    // with each field shown as a/b.
    if (a.cards.size() != b.cards.size()) return "card count";
    for (size_t i = 0; i < a.cards.size(); ++i) {
        if (!(a.cards[i] == b.cards[i])) {
            const auto& x = a.cards[i];
            const auto& y = b.cards[i];
            std::ostringstream o;
            o << "card " << x.id << " value " << x.value << "/" << y.value << " z " << x.zLayer << "/" << y.zLayer
              << " joker " << x.joker << "/" << y.joker << " removed " << x.removed << "/" << y.removed << " free "
              << x.free << "/" << y.free << " over " << x.over.size() << "/" << y.over.size() << " pos " << x.x << ","
              << x.y << "/" << y.x << "," << y.y << " sel " << x.selected << "/" << y.selected;
            return o.str();
        }
    }
    // Pile differences print both sides whole, each entry as card id<source index, with a's piles
    // before b's.
    if (a.piles != b.piles) {
        std::ostringstream o;
        o << "piles";
        for (const auto* s : {&a, &b}) {
            o << " |";
            for (const auto& p : s->piles) {
                o << " [";
                for (const auto& e : p) o << " " << e.first << "<" << e.second;
                o << " ]";
            }
        }
        return o.str();
    }
    if (a.boardList != b.boardList) return "board list";
    if (a.throws != b.throws) return "throws";
    if (a.pass != b.pass) return "pass";
    if (a.current != b.current) return "current card";
    if (a.firstSelected != b.firstSelected) return "selection";
    if (a.complete != b.complete) return "complete";
    if (a.counters != b.counters) return "counters";
    // An empty string means every compared part is equal.
    return "";
}

}  // namespace modeltest
