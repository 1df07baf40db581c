#pragma once
// The playing field of a level: reads the level, creates its cards through the rules object,
// keeps the lists that order drawing and presses, owns the rules object and the stock, and plays
// the card choreography (deal, fly-out, shuffle, pairs flying off and back, a chain card flying
// back). It detects completion and records per throw how many special cards fell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/ValueTypes.h"
#include "model/AddDeck.h"
#include "model/Deck.h"
#include "model/FlyQueue.h"
#include "model/LevelFile.h"

class gcCard;
class gcGameContext;

class gcBoard : public VNT::gListener {
public:
    // Registers for events 29, 30, 35, 31, 14, 17 and 23 (after the deck and the add deck), then
    // with the dispatcher.
    explicit gcBoard(gcGameContext* context);
    ~gcBoard();

    // The settings file's root element: "cards_board" ("fly_pair", "fly_all"), "gameprocess" >
    // "transform", and the add deck's "cards_deck".
    void LoadSettings(const pugi::xml_node& settings);
    void ReloadLayout(const pugi::xml_node& settings);
    void ReleaseResources();
    // Takes back what ReleaseResources gave up (pile back sprites, the stock's pictures).
    void RestoreResources();

    // Starts the level of a "level" element. A refused level (see gcLevelFile) changes nothing:
    // false, and GetLoadError names the file and the card. Otherwise answers active.
    bool StartLevel(const pugi::xml_node& level, std::string_view source = {});
    bool StartLevel(const gcLevelData& level);
    const std::string& GetLoadError() const { return m_loadError; }

    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    void SetInputBlocked(bool blocked) { m_inputBlocked = blocked; }

    // Input and frame work; nothing while inactive.
    int32_t OnPointerDown(int32_t key);
    bool ClickCards(int32_t key);
    void UpdateHover();
    void Draw();
    void Update();
    // The fly queue is not idle (IsIdle has side effects: it runs the batch callback).
    bool IsAnimating() { return !m_flyQueue.IsIdle(); }

    // Level flow; false while board cards fly.
    bool Restart();
    bool StartNextThrow();
    bool FlyOutAndThen(gcBatchCallback done);
    void RemoveSpecialsBonus();

    gcCard* FindMatchFor(const gcCard* card) const;
    void CollectBoardValues(std::vector<int32_t>& out) const;
    int32_t RecordThrow();
    // Throws beyond the first count are taken back.
    void WithdrawThrows(size_t count);
    int32_t SumThrows() const;
    int32_t CountRemovedSpecials() const;
    // Special cards removed since the last recorded throw.
    int32_t RunningThrow() const { return CountRemovedSpecials() - m_countedSpecials; }
    int32_t GetSpecialCount() const { return m_specialCount; }
    // The result word of the throws: 0 strike, 1 spare, 2 other.
    int32_t ThrowResult() const;
    const std::vector<int32_t>& Throws() const { return m_throws; }
    bool IsComplete() const { return m_complete; }

    // Shuffles: whether the last event 23 was taken (the board ignores it while cards fly), and
    // what the undo of a shuffle restores with its values: the cards they belong to, the jokers
    // the shuffle cleared, and how many slot cards it sent into the stock.
    bool LastShuffleAccepted() const { return m_shuffleAccepted; }
    void PrepareShuffleUndo(const std::vector<gcCard*>& cards, const std::vector<gcCard*>& jokers, size_t slotCards);

    gcDeck& GetDeck() { return m_deck; }
    gcAddDeck& GetAddDeck() { return m_addDeck; }
    const std::vector<gcCard*>& LevelCards() const { return m_levelCards; }
    const std::vector<gcCard*>& BoardList() const { return m_boardList; }
    const std::vector<gcCard*>& Specials() const { return m_specials; }
    bool IsLevelCard(const gcCard* card) const;
    gcFlyQueue& FlyQueue() { return m_flyQueue; }
    gcFlyProperty& FlyPair() { return m_flyPair; }
    gcFlyProperty& FlyAll() { return m_flyAll; }
    const VS_TRANSFORM3& BoardTransform() const { return m_boardTransform; }
    int32_t GetLevelNumber() const { return m_levelNumber; }
    int32_t GetStockSize() const { return m_numberOfCardsInStockPile; }
    uint32_t GetBonusCardCount() const { return m_numberOfBonusCards; }
    int32_t GetReservePiles() const { return m_numberOfReservePiles; }

private:
    // Event handlers.
    void FlyPairAway(gcCard* a, gcCard* b);
    void FlyPairBack(gcCard* a, gcCard* b);
    void RemoveFromBoardList(gcCard* card);
    void ReturnCardToBoard(gcCard* card);
    void OnCardRemovedEvent();
    void OnStockEmptyEvent();
    void OnShuffleEvent(std::vector<int>* values);

    // Batch and arrival callbacks.
    void OnDealFlyInDone();
    void OnShuffleFlyInDone();
    void RedealAfterFlyOut();
    void ShuffleAfterFlyOut();
    void FireCardReturned(gcCard* card);

    void LoadCards(const gcLevelData& level);
    void FlyAllOut(bool skipRemoved, gcBatchCallback done);
    void FlyAllIn(bool skipRemoved, gcBatchCallback done);
    void SortBoardList();
    // The deck is about to delete its cards.
    void ForgetLevelCards();
    // A restored card leaves the level incomplete again: completion and its throw are undone.
    void UncompleteIfRestored();

    gcGameContext* m_context;
    VS_TRANSFORM3 m_boardTransform;
    std::vector<int32_t> m_throws;
    int32_t m_countedSpecials = 0;
    gcDeck m_deck;
    gcAddDeck m_addDeck;
    bool m_active = false;
    bool m_complete = false;
    bool m_inputBlocked = false;
    int32_t m_levelNumber = 0;
    int32_t m_numberOfCardsInStockPile = 0;
    uint32_t m_numberOfBonusCards = 0;
    int32_t m_specialCount = 0;
    int32_t m_numberOfReservePiles = 0;
    gcFlyProperty m_flyPair;
    gcFlyProperty m_flyAll;
    std::vector<gcCard*> m_levelCards;
    std::vector<gcCard*> m_boardList;
    std::vector<gcCard*> m_specials;
    gcFlyQueue m_flyQueue;
    std::vector<int32_t> m_shuffleValues;
    std::vector<int32_t> m_stockValues;

    std::string m_loadError;
    size_t m_completionThrow = 0;  // index of the throw recorded at completion
    bool m_shuffleAccepted = false;
    bool m_undoPrepared = false;
    bool m_undoingShuffle = false;
    std::vector<gcCard*> m_undoCards;
    std::vector<gcCard*> m_undoJokers;
    size_t m_undoSlotCards = 0;
};
