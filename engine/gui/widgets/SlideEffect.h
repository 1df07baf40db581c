#pragma once
// Moves a content transform from page to page: one resting transform per page, slides at a fixed
// speed, and swipes that follow the pointer and flick to a neighbour page or snap back.

#include <cstdint>
#include <vector>

#include "core/Callback.h"
#include "core/ValueTypes.h"
#include "gui/animation/Base.h"
#include "gui/animation/BotList.h"

class VCSlideEffectDelegate {
public:
    virtual ~VCSlideEffectDelegate() = default;
    virtual void OnSlideBegin() = 0;
    virtual void OnPageChanged(int32_t page) = 0;
};

struct VS_SLIDE_SETTINGS {
    bool enabled = true;
    int32_t turnType = 0;  // 0 horizontal, 1 vertical, 2 momental
    int32_t pageCount = 1;
    float speed = 1500.0f;  // pixels per second
    VS_POINTf rectFirst{412.0f, 284.0f};
    VS_POINTf rectSecond{612.0f, 484.0f};
    VS_POINTf pageOffset{1024.0f, 768.0f};
    VCSlideEffectDelegate* delegate = nullptr;
    VS_TRANSFORM3* content = nullptr;
};

class VCSlideEffect : public VNT::VC_BASE {
public:
    enum TurnType : int32_t { TURN_HORIZONTAL = 0, TURN_VERTICAL = 1, TURN_MOMENTAL = 2 };
    static constexpr float kFlickSeconds = 0.5f;
    static constexpr float kTurnDistance = 100.0f;
    static constexpr float kSwipeDistance = 4.0f;

    VCSlideEffect();
    ~VCSlideEffect() override;

    // 1 ticks the running slide; 47 press, 48 release (-109 when it ended a swipe), 49 drag.
    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;

    void SetDelegate(VCSlideEffectDelegate* delegate) { m_settings.delegate = delegate; }
    void SetEnabled(bool flag) { m_settings.enabled = flag; }
    void SetTurnType(int32_t type) { m_settings.turnType = type; }
    void SetPageOffset(VS_POINTf offset) { m_settings.pageOffset = offset; }
    void SetSpeed(float pixelsPerSecond) { m_settings.speed = pixelsPerSecond; }
    void SetSlideRect(VS_POINTf first, VS_POINTf second);
    // Negative counts become 0; the page transforms are rebuilt from the base position.
    void SetPageCount(int32_t count);
    // The content's position now becomes the base (page 0's resting place).
    void SetContentTransform(VS_TRANSFORM3* transform);
    // Moves page 0's resting place; a running slide or swipe is cancelled and the content rests
    // on the current page's new place.
    void SetBasePosition(float x, float y);

    bool SlideToPage(int32_t page);
    bool JumpToPage(int32_t page);
    static int32_t OnSlideFinished(void* self);

    const VS_SLIDE_SETTINGS& GetSettings() const { return m_settings; }
    int32_t GetCurrentPage() const { return m_currentPage; }
    int32_t GetTargetPage() const { return m_targetPage; }
    bool IsDragging() const { return m_dragging; }
    bool IsSliding() const { return !m_bots.Empty(); }
    const std::vector<VS_TRANSFORM3>& GetPageTransforms() const { return m_pages; }
    VS_POINTf GetFirstEdgePoint() const { return m_firstEdge; }
    VS_POINTf GetSecondEdgePoint() const { return m_secondEdge; }

private:
    void ComputeEdgeThresholds();
    void BuildPagePositions();
    void OnPress();
    void OnDrag();
    bool OnRelease();
    bool StartSlide(int32_t page, float duration);

    VCBotList m_bots;
    VS_SLIDE_SETTINGS m_settings;
    VCCallback m_finish;
    bool m_dragging = false;
    int32_t m_currentPage = 0;
    int32_t m_targetPage = 0;
    VS_POINTi m_lastPointer;
    double m_pressTime = 0.0;
    std::vector<VS_TRANSFORM3> m_pages;
    VS_POINTf m_firstEdge, m_secondEdge;
    VS_TRANSFORM3 m_base;  // page 0's resting transform
};
