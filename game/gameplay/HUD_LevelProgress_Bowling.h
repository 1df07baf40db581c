#pragma once
// The bowling level's progress, as the board counts it: pins knocked down per throw, a pin bar at
// the pins down since the deal, and the first throws' counts drawn beside pin icons.

#include <cstdint>
#include <vector>

#include "core/ValueTypes.h"
#include "gameplay/HUD_Base.h"
#include "render/TextStyle.h"

class gcHUD_LevelProgress_Bowling : public gcHUD_Base {
public:
    static constexpr int32_t kPinBarId = 1;
    static constexpr int32_t kPinImageId = 2;
    static constexpr uint32_t kSlots = 2;

    gcHUD_LevelProgress_Bowling();
    ~gcHUD_LevelProgress_Bowling() override;

    void Draw() override;
    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnActivated() override;
    // The throws are the board's: those it recorded and, until the level is complete, the
    // running one (an undo can take a recorded throw back, which no event tells).
    void OnUpdate() override;

    const std::vector<int32_t>& GetThrows() const { return m_throws; }
    uint32_t GetSlotsToDraw() const { return m_slotsToDraw; }
    const VS_POINTf& GetScoreShift() const { return m_scoreShift; }
    VNT::VC_GUI_IMAGE* GetPinImage() const { return m_pinImage; }
    VNT::G_ANIMATION* GetPinBar() const { return m_pinBar; }
    const VCTextStyle& GetScoreStyle() const { return m_scoreStyle; }

private:
    void OnLevelStarted();
    void FollowBoard();

    std::vector<int32_t> m_throws{0};
    uint32_t m_slotsToDraw = kSlots;
    VS_POINTf m_scoreShift;
    VNT::VC_GUI_IMAGE* m_pinImage = nullptr;
    VNT::G_ANIMATION* m_pinBar = nullptr;
    VCTextStyle m_scoreStyle;
};
