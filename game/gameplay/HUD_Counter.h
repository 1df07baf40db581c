#pragma once
// Panels that float each gain of one counter from their label towards a shifted place while its
// colour fades (gains queue and float one after another), and the multiplier panel whose bar
// follows the multiplier's progress.

#include <cstdint>
#include <deque>
#include <string>

#include "core/ValueTypes.h"
#include "gameplay/HUD_Base.h"

template <class T>
class VCBot_LerpTick;

class gcHUD_Counter : public gcHUD_Base {
public:
    static constexpr int32_t kLabelId = 4;

    gcHUD_Counter() = default;
    ~gcHUD_Counter() override;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnCounterChanged(const char* name, const VNT::gPlist* counters) override;

    VNT::VC_GUI_WLABEL* GetLabel() const { return m_label; }
    const std::deque<std::u16string>& GetPendingTexts() const { return m_pendingTexts; }
    int32_t GetLastValue() const { return m_lastValue; }
    float GetEffectTime() const { return m_effectTime; }
    const VS_VECTOR3f& GetEffectStart() const { return m_effectStart; }
    const VS_VECTOR3f& GetEffectEnd() const { return m_effectEnd; }
    const VNT::VS_COLORf& GetEffectColorStart() const { return m_effectColorStart; }
    const VNT::VS_COLORf& GetEffectColorEnd() const { return m_effectColorEnd; }
    const std::u16string& GetEffectText() const { return m_effectText; }

private:
    void StartFloating();
    static void OnFloatEnded(void* self);
    static void OnColorStep(void* self, VNT::VS_COLORf* color);

    VS_VECTOR3f m_effectStart;
    VS_VECTOR3f m_effectEnd;
    float m_effectTime = 1.0f;
    VNT::VS_COLORf m_effectColorStart;
    VNT::VS_COLORf m_effectColorEnd;
    int32_t m_lastValue = 0;
    std::u16string m_effectText;
    VNT::VC_GUI_WLABEL* m_label = nullptr;
    std::deque<std::u16string> m_pendingTexts;
    // The fade of the floating text; it goes with its text so its last step paints nothing else.
    VCBot_LerpTick<VNT::VS_COLORf>* m_colorBot = nullptr;
};

class gcHUD_Multipler : public gcHUD_Counter {
public:
    static constexpr int32_t kBarId = 1;

    void OnGuiLoaded(const pugi::xml_node& gui) override;
    void OnActivated() override;
    void OnCounterChanged(const char* name, const VNT::gPlist* counters) override;

    VNT::G_ANIMATION* GetBar() const { return m_bar; }

private:
    VNT::G_ANIMATION* m_bar = nullptr;
};

// The frame of an n-frame bar for a fraction p, or -1 to leave the bar: p negative, not finite,
// or n x p (truncated) not below n.
int32_t HudBarFrame(int32_t frameCount, float p);
