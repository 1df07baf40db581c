/*
 * Runs timed behaviours that start after a delay: moves, looping moves, animations and GUI fades.
 * Each bot begins with a timer child for its delay; when it fires, OnDelayElapsed switches the
 * tick step to tick the children and then the bot's own Tick, and calls Start. A Tick result of
 * MSG_RESULT_FINISHED goes back to whoever sent MSG_TICK. The creator functions build bots from
 * property maps and return null for a null target or a failed allocation.
 */
#include "gui/animation/Bot.h"

#include <new>

#include "core/FrameTimer.h"
#include "core/PropertyMap.h"
#include "gui/animation/Timer.h"
#include "gui/widgets/GuiObject.h"
#include "render/Animation.h"

// ---- VCBot ----

VCBot::VCBot(float delay) : m_delay(delay) { m_children.Add(new VCTimer(delay, this, &VCBot::OnDelayElapsed)); }

VCBot::~VCBot() { m_children.Clear(); }

// MSG_TICK returns the current step's result unchanged; MSG_FINISH jumps the bot to its end state.
// Other ids are ignored.
int32_t VCBot::Message(int32_t id, float, float, float, void*) {
    switch (id) {
        case VNT::MSG_TICK:
            return (this->*m_step)();
        case VNT::MSG_FINISH:
            Finish();
            return 0;
        default:
            return 0;
    }
}

void VCBot::SetFinishCallback(void* user, FinishFunction function) {
    m_finishUser = user;
    m_finishFunction = function;
}

void VCBot::CallFinishCallback() {
    if (m_finishFunction) m_finishFunction(m_finishUser);
}

int32_t VCBot::TickChildren() {
    m_children.Tick();
    return 0;
}

// bot is the this given to the delay timer. The step is switched before Start, so children added
// in Start are ticked from the next tick on.
void VCBot::OnDelayElapsed(void* bot) {
    auto* self = static_cast<VCBot*>(bot);
    self->m_step = &VCBot::TickChildrenAndSelf;
    self->Start();
}

// Children are ticked before the bot's own Tick on each frame.
int32_t VCBot::TickChildrenAndSelf() {
    m_children.Tick();
    return Tick(FrameDeltaSeconds);
}

int32_t VCBot::TickUntilChildrenDone() { return m_children.Empty() ? VNT::MSG_RESULT_FINISHED : 0; }

// ---- tweening helpers ----

float LerpClamped(float from, float to, float t) {
    // Keeps t in [0, 1]: from 10 to 20 gives 12.5 at t 0.25 and 20 at t 1.5.
    if (t <= 0.0f) return from;
    if (t >= 1.0f) return to;
    return from + (to - from) * t;
}

void LerpColor(VNT::VS_COLORf& out, const VNT::VS_COLORf& from, const VNT::VS_COLORf& to, float t) {
    if (t <= 0.0f) {
        out = from;
    } else if (t >= 1.0f) {
        out = to;
    } else {
        out.r = from.r + (to.r - from.r) * t;
        out.g = from.g + (to.g - from.g) * t;
        out.b = from.b + (to.b - from.b) * t;
        out.a = from.a + (to.a - from.a) * t;
    }
}

// ---- VCBot_Move ----

VCBot_Move::VCBot_Move(VS_TRANSFORM3* target, const VS_VECTOR3f& from, const VS_VECTOR3f& to, float duration,
                       float delay)
    : VCBot(delay), m_from(from), m_to(to), m_duration(duration), m_target(target) {
    // The target is placed at the start point right away, so it stays there during the delay.
    if (m_target) m_target->SetPosition2D(from.x, from.y);
}

int32_t VCBot_Move::Tick(float dt) {
    m_elapsed += dt;
    // A duration of zero or less gives t 1, so the move ends on its first tick. With duration 2
    // and dt 0.5, t is 0.25.
    const float t = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
    if (m_target) m_target->SetPosition2D(LerpClamped(m_from.x, m_to.x, t), LerpClamped(m_from.y, m_to.y, t));
    if (m_elapsed >= m_duration) {
        CallFinishCallback();
        return VNT::MSG_RESULT_FINISHED;
    }
    return 0;
}

// The next Tick then places the target at the end point, fires the callback and finishes.
void VCBot_Move::Finish() { m_elapsed = m_duration; }

// ---- VCBot_MoveLoop ----

VCBot_MoveLoop::VCBot_MoveLoop(VS_TRANSFORM3* target, const VS_VECTOR3f& a, const VS_VECTOR3f& b, float legTime,
                               float delay, float pause)
    : VCBot(delay), m_a(a), m_b(b), m_legTime(legTime), m_pause(pause), m_target(target) {}

void VCBot_MoveLoop::AddLeg(const VS_VECTOR3f& from, const VS_VECTOR3f& to, float delay) {
    // If the allocation fails, no leg is added, and the loop finishes once its child list is
    // empty.
    auto* leg = new (std::nothrow) VCBot_Move(m_target, from, to, m_legTime, delay);
    if (!leg) return;
    leg->SetFinishCallback(this, &VCBot_MoveLoop::OnLegFinished);
    m_children.Add(leg);
}

void VCBot_MoveLoop::Start() {
    // The first leg goes from a to b with no pause.
    AddLeg(m_a, m_b, 0.0f);
    m_toB = true;
}

void VCBot_MoveLoop::OnLegFinished(void* loop) {
    auto* self = static_cast<VCBot_MoveLoop*>(loop);
    // The next leg starts from the target's current position, after m_pause. Without a target it
    // starts and ends at the same point. The loop's own finish callback runs after every leg.
    self->m_toB = !self->m_toB;
    VS_VECTOR3f from = self->Destination();
    if (self->m_target) from = self->m_target->position;
    self->AddLeg(from, self->Destination(), self->m_pause);
    self->CallFinishCallback();
}

int32_t VCBot_MoveLoop::Tick(float) { return TickUntilChildrenDone(); }

// Clearing the legs stops the chain, and the following Tick reports finished.
void VCBot_MoveLoop::Finish() { m_children.Clear(); }

// ---- VCBot_Animation ----

VCBot_Animation::VCBot_Animation(VNT::G_ANIMATION* animation, float delay) : VCBot(delay), m_animation(animation) {}

void VCBot_Animation::Start() {
    // Each start plays the animation from time 0.
    if (m_animation) m_animation->Play(0.0f);
}

int32_t VCBot_Animation::Tick(float dt) {
    // A null animation finishes at once; otherwise it finishes when the animation stops playing.
    if (!m_animation) return VNT::MSG_RESULT_FINISHED;
    m_animation->Tick(dt);
    return m_animation->IsPlaying() ? 0 : VNT::MSG_RESULT_FINISHED;
}

// ---- GUI fades ----

static void OnFade(void* widget, float* alpha) { static_cast<VNT::VC_GUI_OBJECT*>(widget)->SetAlphaTree(*alpha); }

static void AddFade(VCBotList& children, VNT::VC_GUI_OBJECT* widget, float from, float to, float time) {
    // If the fade can't be allocated, no child is added, and Show or Hide then finishes on its
    // next tick without fading.
    auto* fade = new (std::nothrow) VCBot_LerpTick<float>(time, &from, &to, widget, &OnFade, 0.0f);
    if (fade) children.Add(fade);
}

VCBot_GuiShow::VCBot_GuiShow(VNT::VC_GUI_OBJECT* widget, float fadeTime, float delay)
    : VCBot(delay), m_widget(widget), m_fadeTime(fadeTime) {
    // The widget is hidden at alpha 0 at construction, so it stays unseen during the delay.
    if (!m_widget) return;
    m_widget->SetVisible(false);
    m_widget->SetAlphaTree(0.0f);
}

void VCBot_GuiShow::Start() {
    if (!m_widget) return;
    m_widget->SetVisible(true);
    m_widget->SetAlphaTree(0.0f);
    AddFade(m_children, m_widget, 0.0f, 1.0f, m_fadeTime);
}

int32_t VCBot_GuiShow::Tick(float) { return TickUntilChildrenDone(); }

void VCBot_GuiShow::Finish() {
    if (!m_widget) return;
    m_widget->SetVisible(true);
    m_widget->SetAlphaTree(1.0f);
}

VCBot_GuiHide::VCBot_GuiHide(VNT::VC_GUI_OBJECT* widget, float fadeTime, float delay)
    : VCBot(delay), m_fadeTime(fadeTime), m_widget(widget) {}

void VCBot_GuiHide::Start() {
    if (!m_widget) return;
    // A fade time of zero or less hides the widget at once and adds no fade, so the next Tick
    // finishes.
    if (m_fadeTime <= 0.0f) {
        m_widget->SetAlphaTree(0.0f);
        m_widget->SetVisible(false);
        return;
    }
    m_widget->SetAlphaTree(1.0f);
    AddFade(m_children, m_widget, 1.0f, 0.0f, m_fadeTime);
}

int32_t VCBot_GuiHide::Tick(float) {
    // Visibility is switched off only after the fade child has gone.
    if (!m_children.Empty()) return 0;
    if (m_widget) m_widget->SetVisible(false);
    return VNT::MSG_RESULT_FINISHED;
}

void VCBot_GuiHide::Finish() {
    if (!m_widget) return;
    m_widget->SetAlphaTree(0.0f);
    m_widget->SetVisible(false);
}

// ---- creators ----

namespace {

float ReadFloat(const VCPropertyMap& properties, const char* key) {
    // A missing key reads as 0, so a missing "time" gives an instant move or fade.
    return properties.Has(key) ? properties.Get(key).GetFloat() : 0.0f;
}

VS_VECTOR3f ReadVector(const VCPropertyMap& properties, const char* key) {
    VS_VECTOR3f v;
    // A missing key leaves the vector default-constructed.
    if (properties.Has(key)) v.FromString(properties.Get(key).GetText());
    return v;
}

}  // namespace

VCBot* CreateBotMove(const VCPropertyMap& properties, VS_TRANSFORM3* transform) {
    if (!transform) return nullptr;
    return new (std::nothrow)
        VCBot_Move(transform, ReadVector(properties, "position_begin"), ReadVector(properties, "position_end"),
                   ReadFloat(properties, "time"), ReadFloat(properties, "delay"));
}

VCBot* CreateBotMoveLoop(const VCPropertyMap& properties, VS_TRANSFORM3* transform) {
    if (!transform) return nullptr;
    // "delay_step" becomes the pause before each leg after the first.
    return new (std::nothrow) VCBot_MoveLoop(transform, ReadVector(properties, "position_begin"),
                                             ReadVector(properties, "position_end"), ReadFloat(properties, "time"),
                                             ReadFloat(properties, "delay"), ReadFloat(properties, "delay_step"));
}

VCBot* CreateBotAnimation(const VCPropertyMap& properties, VNT::G_ANIMATION* animation) {
    if (!animation) return nullptr;
    return new (std::nothrow) VCBot_Animation(animation, ReadFloat(properties, "delay"));
}

VCBot* CreateBotGuiShow(const VCPropertyMap& properties, VNT::VC_GUI_OBJECT* widget) {
    if (!widget) return nullptr;
    return new (std::nothrow) VCBot_GuiShow(widget, ReadFloat(properties, "time"), ReadFloat(properties, "delay"));
}

VCBot* CreateBotGuiHide(const VCPropertyMap& properties, VNT::VC_GUI_OBJECT* widget) {
    if (!widget) return nullptr;
    return new (std::nothrow) VCBot_GuiHide(widget, ReadFloat(properties, "time"), ReadFloat(properties, "delay"));
}
