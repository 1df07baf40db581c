#pragma once
// Seams where pictures and animation attach to the headless model. Every model operation that
// draws, tests the pointer or animates forwards to its view and does nothing (false, no hit)
// without one. The game supplies views through a factory on the context; tests and solvers
// leave it null.

#include <memory>
#include <string>

class gcCard;
class gcPile;
class gcAddDeck;
namespace pugi {
class xml_node;
}

// The seven layers of a card (face base, back, special back, value, special face, bonus mark,
// highlight), its hint swing and its pointer test. Reads the card's state when it draws.
class VICardView {
public:
    virtual ~VICardView() = default;
    virtual void ApplySkin() {}  // every layer again (card faces changed, value shown)
    virtual void ApplyBack() {}  // the back layer again (card back changed)
    virtual void Draw() {}
    virtual bool HitTest() const { return false; }  // the pointer lies over the face base
    virtual void Update() {}                        // per frame: the swing animators
    virtual void StartHintSwing(float shift, float speed, float damping) {}
    virtual void StopHintSwing() {}  // any swing ends, the card back where it began
};

// A pile's back sprite.
class VIPileView {
public:
    virtual ~VIPileView() = default;
    virtual void Load(const pugi::xml_node& pileElement) {}  // after the properties are read
    virtual void Relayout() {}                               // the sprite follows "position"
    virtual bool HitTestEmpty() const { return false; }      // the pointer lies on the sprite
    virtual void DrawBackSprite() {}
    virtual void Activate() {}
    virtual void Release() {}
};

// The stock's two button lists and its counter label.
class VIAddDeckView {
public:
    virtual ~VIAddDeckView() = default;
    virtual void LoadLayout(const pugi::xml_node& cardsDeck) {}  // "GUI_Finish", "GUI_Shuffle", "WLABEL"
    virtual void DrawStockButton(bool finish) {}                 // on the empty stock
    virtual void DrawCounter() {}
    virtual void SetCounterText(const std::string& text) {}
    virtual void Restore() {}
    virtual void Release() {}
};

// Creates the views of new model objects; every call may answer null.
class VIViewFactory {
public:
    virtual ~VIViewFactory() = default;
    virtual std::unique_ptr<VICardView> CreateCardView(gcCard& card) { return nullptr; }
    virtual std::unique_ptr<VIPileView> CreatePileView(gcPile& pile) { return nullptr; }
    virtual std::unique_ptr<VIAddDeckView> CreateAddDeckView(gcAddDeck& addDeck) { return nullptr; }
};
