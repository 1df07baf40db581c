#pragma once
// One pile of cards (the stock, the abyss, a reserve slot): its layout in properties, the flight
// template of cards leaving it, the queue of flights arriving on it, and its entries, bottom
// first, each with the pile it came from. The back sprite lives in an optional view.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/PropertyMap.h"
#include "model/FlyQueue.h"
#include "model/ModelViews.h"

class gcCard;
class gcGameContext;

class gcPile : public VCPropertyMap {
public:
    struct Entry {
        gcCard* card;
        gcPile* source;  // the pile it came from, or null
    };

    // Properties "position", "shift_one", "shift_first" (0, 0), "max_draw_cards" 1, "back_sprite"
    // "", "debug_name" name, "is_face" false.
    gcPile(gcGameContext* context, const std::string& name);
    // A copy takes the layout, template and queue, not the entries or the view.
    gcPile(const gcPile& other);
    gcPile& operator=(const gcPile&) = delete;
    ~gcPile() override;

    // Child "fly_property" into the template, child "params" into the properties.
    void Load(const pugi::xml_node& element);

    // "position" + "shift_first" + "shift_one" x min(i, "max_draw_cards").
    VS_POINTf CardPosition(size_t i) const;
    // Moves the pile (GetPosition); the "position" property keeps the place it was loaded with and
    // sets the pile's place again when it changes.
    void SetPosition(const VS_POINTf& point);
    // Every card to its place; the back sprite follows.
    void Relayout();

    // No flight: the card lies at the next place with angle 0; no source.
    void PlaceCard(gcCard* card);
    // The card flies to the target's next place (rotation z 0) with this pile's template and
    // lands in the target's queue; it joins the target with this pile as source.
    bool FlyCardTo(gcCard* card, gcPile* target);
    // From anywhere into this pile with the given half-turns; lands face up or down as this pile
    // says; no source.
    void FlyCardIn(gcCard* card, const VS_VECTOR3f& turn);
    // The top card flies to the target; null when empty.
    gcCard* FlyTopCardTo(gcPile* target);
    // The card's entry leaves and the card flies to the target, which turns it as it says on
    // landing; false when the card is not here.
    bool SendCard(gcCard* card, gcPile* target);
    // Every card, top first, flies to the target, the n-th from the top after n x 0.05 s; the
    // target's batch callback runs when all have landed.
    void MoveAllTo(gcPile* target, gcBatchCallback done);
    // The card's entry leaves and the card flies back to its source, where it lies with the source
    // it had there; false when it is not here.
    bool ReturnCard(gcCard* card);
    // Every entry flies back to its source, bottom first; entries without source stay.
    void ReturnCardsToSources();
    // The top count entries fly back to their sources, top first, so each source gets its cards
    // back in the order they left it.
    void ReturnTopCardsToSources(size_t count);
    // No flight: the entry moves to the target with this pile as source and lies as the target
    // says; false when the card is not here.
    bool HandOverCard(gcCard* card, gcPile* target);
    // No flight: every card, top first, to the target's next place, source this pile.
    void MoveAllInstantly(gcPile* target);
    void ApplyFaceToCard(gcCard* card);

    gcCard* TopCard() const { return m_entries.empty() ? nullptr : m_entries.back().card; }
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    gcCard* PopCard();
    bool RemoveCard(gcCard* card);
    bool Holds(const gcCard* card) const;
    void ClearCards();
    void DropUnsourcedCards();
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Sources pointing at the given pile become null (the pile goes away).
    void ForgetSource(const gcPile* pile);
    bool HasSource(const gcPile* pile) const;

    // Input: only the top card hovers and takes presses.
    bool HitTest() const;
    bool ClickCards(int32_t key);
    bool HoverCards();
    // "is_face" true: the top min("max_draw_cards", n) cards, lower first; else every card.
    void Draw();
    void DrawBackSprite();
    void ActivateBackSprite();
    void ReleaseBackSprite();
    void UpdateCards();

    gcFlyProperty& Template() { return m_template; }
    gcFlyQueue& Queue() { return m_queue; }
    bool IsFace() const { return m_isFace; }
    int32_t MaxDrawCards() const { return m_maxDraw; }
    VS_POINTf GetPosition() const { return m_position; }
    void SetView(std::unique_ptr<VIPileView> view) { m_view = std::move(view); }
    VIPileView* GetView() const { return m_view.get(); }

    // Reads the cached layout from the properties again (SetBool tells no listener).
    void Refresh();

private:
    static void OnPropertyChanged(void* pile, const std::string& key, VCPropertyValue& value);
    static void ApplyFaceThunk(void* pile, gcCard* card);
    // The layout without the place; a negative "max_draw_cards" reads 0.
    void RefreshLayout();
    void Append(gcCard* card, gcPile* source);
    // The entry at index leaves; the card remembers the source it had here, for its return.
    gcCard* Leave(size_t index);
    // Flies the card to the target, where it lies with the given source.
    void FlyCardToAs(gcCard* card, gcPile* target, gcPile* source);
    void Erase(size_t index);
    // The card flies from its transform to the target's next place.
    void Launch(gcCard* card, gcPile* target, const VS_VECTOR3f* turn);
    gcCardCallback ApplyFaceCallback() { return gcCardCallback(this, &gcPile::ApplyFaceThunk); }

    gcGameContext* m_context;
    gcFlyProperty m_template;
    gcFlyQueue m_queue;
    std::vector<Entry> m_entries;
    std::unique_ptr<VIPileView> m_view;
    // Cached properties.
    VS_POINTf m_position;
    VS_POINTf m_shiftOne;
    VS_POINTf m_shiftFirst;
    int32_t m_maxDraw = 1;
    bool m_isFace = false;
};
