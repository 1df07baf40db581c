#pragma once
// A card of a level: its initial and current state records, the transform that places and turns
// it, and the queue of its flights as data. Pictures, the hint swing and the pointer test live in
// an optional view (VICardView); without one drawing does nothing and the pointer never hits.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ValueTypes.h"
#include "model/CardState.h"
#include "model/FlyQueue.h"
#include "model/ModelViews.h"

class gcDeck;
class gcGameContext;
class gcPile;

// One flight of a card: computed when launched, run by the context's flight runner.
struct gcFlight {
    VS_TRANSFORM3 end;   // where it lands (position, rotation, scale, pivot)
    float time = 0.0f;   // seconds in the air
    float delay = 0.0f;  // seconds before it starts, counted once it is the card's front flight
    gcCardCallback arrival;
    bool started = false;
    uint64_t serial = 0;  // unique per card
};

class gcCard {
public:
    gcCard(gcDeck* deck, gcGameContext* context);
    virtual ~gcCard();
    gcCard(const gcCard&) = delete;
    gcCard& operator=(const gcCard&) = delete;

    // State.
    // Reads a record from a level "card" element and takes it (LoadState).
    bool LoadXml(const pugi::xml_node& card);
    // Both records take the given one (an assignedValue of -1 keeps the dealt value); the transform
    // takes its position and angle; the skin is applied.
    bool LoadState(const gcCardState& record);
    bool ResetState(const gcCardState& record) { return LoadState(record); }
    // zLayer, removed, selected, hover, joker and both coverage lists back to the initial record.
    void ResetToInitial();
    // The value: the fixed one when the initial record has one, else the given one.
    void SetValue(int32_t value);
    int32_t GetValue() const { return m_current.assignedValue; }
    bool IsFixed() const { return m_initial.assignedValue != -1; }
    void MakeJoker();
    void ClearJoker();
    void SetBonus();
    // Removed set; selected, hover and joker cleared; the deck is told.
    void MarkRemoved();
    void ClearRemoved() { m_current.removed = false; }
    void SetSelected(bool selected) { m_current.selected = selected; }
    void SetHover(bool hover) { m_current.hover = hover; }
    // The id joins / leaves (first occurrence) the "over" list; a card covered again loses its
    // hover.
    void AddCoveringCard(int32_t id);
    void RemoveCoveringCard(int32_t id);
    // free := "over" is empty; a free card lies flat (rotation x and y 0).
    void UpdateFreeState();
    void SetFaceUp(bool faceUp);
    void SetPosition(const VS_POINTf& point);
    void SetAngle(float radians);
    void SetZLayer(int32_t zLayer) {
        m_current.zLayer = zLayer;
        UpdateSortKey();
    }
    // Adds the board offset to the initial position and to the transform.
    void Offset(const VS_TRANSFORM3& board);
    // The transform at the card's initial place and angle.
    VS_TRANSFORM3 RestTransform() const;
    VS_TRANSFORM3& GetTransform() { return m_transform; }
    const VS_TRANSFORM3& GetTransform() const { return m_transform; }
    // The face shows when the card is free and lies face up (cos of rotation x and y above 0), or
    // when it is covered and turned over.
    bool IsFaceShowing() const;

    const gcCardState& Initial() const { return m_initial; }
    const gcCardState& State() const { return m_current; }
    int32_t GetId() const { return m_current.id; }
    bool IsRemoved() const { return m_current.removed; }
    bool IsFree() const { return m_current.free; }
    bool IsJoker() const { return m_current.joker; }
    bool IsSpecial() const { return m_current.isSpecial; }
    bool IsFlying() const { return m_current.flying; }
    gcDeck* GetDeck() const { return m_deck; }
    gcGameContext& Context() const { return *m_context; }

    // Where it lies: the pile holding it (kept by the piles), or null on the board.
    gcPile* GetPile() const { return m_pile; }
    void SetPile(gcPile* pile) { m_pile = pile; }
    // The sources the card had in the piles it left, newest last: a card returning to a pile lies
    // there with the source it had before.
    void PushSource(gcPile* source) { m_sourceTrail.push_back(source); }
    gcPile* PopSource();
    bool CameThrough(const gcPile* pile) const;
    void ForgetSources() { m_sourceTrail.clear(); }
    // Position in the level file (ties of the board order); stock cards come after every one.
    int32_t GetFileIndex() const { return m_fileIndex; }
    void SetFileIndex(int32_t index) {
        m_fileIndex = index;
        UpdateSortKey();
    }

    // Board order: resting before flying, then the lower zLayer, then file order.
    static bool DrawsBefore(const gcCard* a, const gcCard* b) { return a->m_sortKey < b->m_sortKey; }

    // Input and drawing.
    // 0 for a removed or flying card, while any card animates, or when not hovered; 1 for a
    // selected card; else the rules' answer.
    virtual int32_t OnClick(int32_t key);
    // 0 while flying or any card animates, or when the face is hidden (hover kept); else
    // hover := the view's hit test.
    virtual int32_t UpdateHover();
    virtual void Draw();
    virtual int32_t Update();
    bool HitTest() const { return m_view && m_view->HitTest(); }
    void ApplySkin();
    void ApplyBack();
    // The missed-move shake; nothing while the card has a flight (a flight ends the shake).
    void StartHintSwing(float shift, float speed, float damping);
    void SetView(std::unique_ptr<VICardView> view) { m_view = std::move(view); }
    VICardView* GetView() const { return m_view.get(); }

    // Flights.
    // Ends the shake, then appends a flight (the template's end, time and a random delay) with its
    // arrival callback; the transform takes the template's start position and rotation; a flight
    // without delay starts at once. The context's runner is told.
    void StartFlight(const gcFlyProperty& flight, gcCardCallback arrival);
    // Every waiting and running flight dropped with its callbacks.
    void ClearFlightCallbacks();
    // Called by the runner: the front flight (or the newest one when it has no delay) starts.
    void OnFlightStarted();
    // Called by the runner: the front flight lands at its end and its arrival callback runs.
    void OnFlightFinished();
    const std::vector<gcFlight>& Flights() const { return m_flights; }

private:
    void BeginFlight(gcFlight& flight);
    void SetFlying(bool flying) {
        m_current.flying = flying;
        UpdateSortKey();
    }
    // flying (bit 63), zLayer (biased, bits 31 to 62), file index (bits 0 to 30).
    void UpdateSortKey() {
        m_sortKey = (uint64_t(m_current.flying) << 63) | (uint64_t(uint32_t(m_current.zLayer) ^ 0x80000000u) << 31) |
                    uint64_t(uint32_t(m_fileIndex) & 0x7FFFFFFFu);
    }

    uint64_t m_sortKey = 0;  // first: the board sorts on it
    gcCardState m_initial;
    gcCardState m_current;
    VS_TRANSFORM3 m_transform;
    gcDeck* m_deck;
    gcGameContext* m_context;
    gcPile* m_pile = nullptr;
    std::vector<gcPile*> m_sourceTrail;
    int32_t m_fileIndex = 1 << 30;
    std::vector<gcFlight> m_flights;
    uint64_t m_nextSerial = 1;
    std::unique_ptr<VICardView> m_view;
};
