#pragma once
// The stock's pictures besides its piles: the finish and shuffle button lists drawn on the empty
// stock and the counter label, all placed relative to the stock.

#include <memory>
#include <string>

#include "gui/widgets/GuiRoot.h"
#include "model/ModelViews.h"

class gcAddDeck;
namespace VNT {
class VC_GUI_OBJECT;
}

class gcAddDeckView : public VIAddDeckView {
public:
    explicit gcAddDeckView(gcAddDeck& addDeck);
    ~gcAddDeckView() override;

    void LoadLayout(const pugi::xml_node& cardsDeck) override;
    void DrawStockButton(bool finish) override;
    void DrawCounter() override;
    void SetCounterText(const std::string& text) override;
    void Restore() override;
    void Release() override;
    VNT::VC_GUI_OBJECT* Label() const { return m_label; }

private:
    // The anchor follows the stock; the buttons and the label hang on it.
    void Follow();

    gcAddDeck& m_addDeck;
    VS_TRANSFORM3 m_anchor;
    VCGuiRoot m_finish;
    VCGuiRoot m_shuffle;
    VNT::VC_GUI_OBJECT* m_label = nullptr;  // owned
};
