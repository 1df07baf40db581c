/*
 * Moves a content transform between pages, each page's rest place being the base transform shifted
 * left by one page offset per page. Slides are transform bots kept in m_bots and advanced by tick
 * messages; when one finishes, OnSlideFinished makes the target page current and tells the
 * delegate. A press inside the slide rectangle starts a drag that moves the content along one
 * axis, and the release picks the neighbour page or the current one and slides there. Pages exist
 * only once a content transform is set, so SetContentTransform must come before any slide.
 */
#include "gui/widgets/SlideEffect.h"

#include <cmath>

#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "gui/animation/BotTransform.h"

namespace {
// Without an input or timer object the pointer reads as the origin and the time as 0.
VS_POINTi Mouse() { return AppInput ? AppInput->GetMousePosition() : VS_POINTi(); }
double Now() { return AppFrameTimer ? AppFrameTimer->GetLastTickSeconds() : 0.0; }
}  // namespace

VCSlideEffect::VCSlideEffect() {
    name = "slide_effect";
    // The finish callback carries this effect as user data, which OnSlideFinished casts back.
    m_finish.userData = this;
    m_finish.function = &VCSlideEffect::OnSlideFinished;
    ComputeEdgeThresholds();
}

VCSlideEffect::~VCSlideEffect() = default;

void VCSlideEffect::SetSlideRect(VS_POINTf first, VS_POINTf second) {
    m_settings.rectFirst = first;
    m_settings.rectSecond = second;
    ComputeEdgeThresholds();
}

void VCSlideEffect::ComputeEdgeThresholds() {
    const VS_POINTf a = m_settings.rectFirst, b = m_settings.rectSecond;
    // The edge zone is a quarter of the rectangle's width: the default 412..612 gives 50, so the
    // horizontal edges sit at x 462 and 562.
    const float zone = 0.25f * std::fabs(a.x - b.x);
    // Uses the turn type current at this call; SetTurnType alone does not recompute the edges.
    switch (m_settings.turnType) {
        case TURN_HORIZONTAL:
            m_firstEdge = VS_POINTf(a.x + zone, a.y);
            m_secondEdge = VS_POINTf(b.x - zone, b.y);
            break;
        case TURN_VERTICAL:
            m_firstEdge = VS_POINTf(a.x, a.y + zone);
            m_secondEdge = VS_POINTf(b.x, b.y - zone);
            break;
        default:
            m_firstEdge = VS_POINTf();
            m_secondEdge = VS_POINTf();
            break;
    }
}

void VCSlideEffect::SetPageCount(int32_t count) {
    // Zero pages leaves no page transforms, so every slide request then fails.
    m_settings.pageCount = count < 0 ? 0 : count;
    BuildPagePositions();
}

void VCSlideEffect::SetContentTransform(VS_TRANSFORM3* transform) {
    m_settings.content = transform;
    if (transform) {
        // The base is a copy detached from its parent, so page places are built from its own
        // position only.
        m_base = *transform;
        m_base.parent = nullptr;
    }
    BuildPagePositions();
}

void VCSlideEffect::SetBasePosition(float x, float y) {
    m_base.SetPosition2D(x, y);
    BuildPagePositions();
    // Clearing the bots cancels a running slide before its finish callback, so the current page
    // stays and the target is reset to it.
    m_bots.Clear();
    m_dragging = false;
    m_targetPage = m_currentPage;
    if (!m_settings.content) return;
    // With no transform for the current page, the content rests on the base itself.
    const VS_TRANSFORM3& rest =
        m_currentPage >= 0 && m_currentPage < int32_t(m_pages.size()) ? m_pages[size_t(m_currentPage)] : m_base;
    m_settings.content->SetPosition2D(rest.position.x, rest.position.y);
}

void VCSlideEffect::BuildPagePositions() {
    m_pages.clear();
    if (!m_settings.content) return;
    for (int32_t i = 0; i < m_settings.pageCount; ++i) {
        VS_TRANSFORM3 page = m_base;
        page.parent = nullptr;
        // Page i sits i page offsets to the left in x only, whatever the turn type: with the
        // default 1024, page 2 is 2048 left of the base.
        page.Move(-float(i) * m_settings.pageOffset.x, 0.0f);
        m_pages.push_back(page);
    }
}

bool VCSlideEffect::StartSlide(int32_t page, float duration) {
    // Out-of-range pages and a missing content transform are refused before the target page
    // changes.
    if (page < 0 || page >= m_settings.pageCount || page >= int32_t(m_pages.size()) || !m_settings.content)
        return false;
    m_targetPage = page;
    VNT::VC_BOT_TRANSFORM* bot = VNT::NewBotTransform(m_settings.content, m_pages[size_t(page)], duration, 0.0f);
    if (!bot) return false;
    // The current page changes only when this bot finishes and calls back.
    bot->SetFinishCallback(m_finish);
    m_bots.Add(bot);
    return true;
}

bool VCSlideEffect::SlideToPage(int32_t page) {
    if (page < 0 || page >= m_settings.pageCount || page >= int32_t(m_pages.size()) || !m_settings.content)
        return false;
    // Only the distance along the turn axis counts, e.g. 1024 pixels at 1500 per second takes
    // about 0.68 seconds; other turn types and a non-positive speed give a zero duration.
    const VS_VECTOR3f from = m_settings.content->position, to = m_pages[size_t(page)].position;
    float distance = 0.0f;
    if (m_settings.turnType == TURN_HORIZONTAL)
        distance = std::fabs(to.x - from.x);
    else if (m_settings.turnType == TURN_VERTICAL)
        distance = std::fabs(to.y - from.y);
    const float duration = m_settings.speed > 0.0f ? distance / m_settings.speed : 0.0f;
    return StartSlide(page, duration);
}

// A jump is a zero-length slide, so it still runs a bot and reaches the current page through the
// finish callback.
bool VCSlideEffect::JumpToPage(int32_t page) { return StartSlide(page, 0.0f); }

int32_t VCSlideEffect::OnSlideFinished(void* self) {
    auto* effect = static_cast<VCSlideEffect*>(self);
    // Runs from the bot when the slide ends; the page that was last requested becomes current.
    effect->m_currentPage = effect->m_targetPage;
    if (effect->m_settings.delegate) effect->m_settings.delegate->OnPageChanged(effect->m_currentPage);
    return 1;
}

int32_t VCSlideEffect::Message(int32_t id, float, float, float, void*) {
    switch (id) {
        case VNT::MSG_TICK:
            m_bots.Tick();
            return 0;
        case VNT::MSG_PRESS:
            OnPress();
            return 0;
        case VNT::MSG_RELEASE:
            // A release with no drag in progress is ignored.
            if (!m_dragging) return 0;
            m_dragging = false;
            // The stop result tells the caller the release ended a swipe of at least
            // kSwipeDistance.
            return OnRelease() ? VNT::MSG_RESULT_STOP : 0;
        case VNT::MSG_POINTER_MOVE:
            OnDrag();
            return 0;
        default:
            return 0;
    }
}

void VCSlideEffect::OnPress() {
    // Momental turning never starts a drag.
    if (!m_settings.enabled || m_settings.turnType == TURN_MOMENTAL) return;
    const VS_POINTi m = Mouse();
    const VS_POINTf a = m_settings.rectFirst, b = m_settings.rectSecond;
    // The test is strict, so a press exactly on the rectangle's border does not start a drag.
    if (!(a.x < float(m.x) && float(m.x) < b.x && a.y < float(m.y) && float(m.y) < b.y)) return;
    m_dragging = true;
    m_lastPointer = m;
    m_pressTime = Now();
    // A press cancels any running slide, leaving the content where it stopped.
    m_bots.Clear();
    if (m_settings.delegate) m_settings.delegate->OnSlideBegin();
}

void VCSlideEffect::OnDrag() {
    if (!m_dragging || !m_settings.content) return;
    const VS_POINTi m = Mouse();
    VS_POINTi delta = m.Subtract(m_lastPointer);
    // Horizontal turning keeps only x movement; any other turn type keeps only y.
    if (m_settings.turnType == TURN_HORIZONTAL)
        delta.y = 0;
    else
        delta.x = 0;
    m_settings.content->Move(float(delta.x), float(delta.y));
    m_lastPointer = m;
}

bool VCSlideEffect::OnRelease() {
    // A slide still running at release time leaves the content alone and reports no swipe.
    if (!m_bots.Empty() || !m_settings.content) return false;
    VS_POINTf d;
    // d is how far the content has been dragged from the current page's rest place.
    if (m_currentPage >= 0 && m_currentPage < int32_t(m_pages.size())) {
        const VS_VECTOR3f c = m_settings.content->position, p = m_pages[size_t(m_currentPage)].position;
        d = VS_POINTf(c.x - p.x, c.y - p.y);
    }
    int32_t next = m_currentPage;
    // Only horizontal drags of at least 100 pixels can turn the page; vertical ones always snap
    // back.
    if (m_settings.turnType == TURN_HORIZONTAL && std::fabs(d.x) >= kTurnDistance) {
        // A quick flick follows the drag direction: dragged left (d.x below 0) goes to the next
        // page, e.g. 150 pixels left within 0.5 seconds.
        if (Now() - m_pressTime <= kFlickSeconds) {
            next = d.x < 0.0f ? m_currentPage + 1 : m_currentPage - 1;
        } else {
            // A slow drag turns only if released past an edge zone: left of the first edge goes
            // forward, right of the second goes back.
            const float x = float(Mouse().x);
            if (x < m_firstEdge.x)
                next = m_currentPage + 1;
            else if (x > m_secondEdge.x)
                next = m_currentPage - 1;
        }
    }
    // A neighbour beyond the first or last page is refused, so the content slides back to the
    // current page.
    if (!SlideToPage(next)) SlideToPage(m_currentPage);
    const float moved = m_settings.turnType == TURN_HORIZONTAL ? std::fabs(d.x) : std::fabs(d.y);
    return moved >= kSwipeDistance;
}
