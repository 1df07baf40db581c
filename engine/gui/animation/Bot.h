#pragma once

#include "core/ValueTypes.h"
#include "gui/animation/Base.h"
#include "gui/animation/BotList.h"

class VCPropertyMap;
namespace VNT {
class G_ANIMATION;
class VC_GUI_OBJECT;
}  // namespace VNT

// Timer-driven animator: waits out a start delay, starts, then ticks its child bots and itself
// every frame until it reports that it has finished.
class VCBot : public VNT::VC_BASE {
public:
    using FinishFunction = void (*)(void* user);

    explicit VCBot(float delay);
    ~VCBot() override;

    int32_t Message(int32_t id, float x = 0.0f, float y = 0.0f, float z = 0.0f, void* data = nullptr) override;

    virtual void Start() {}
    virtual int32_t Tick(float dt) = 0;
    virtual void Finish() = 0;

    void SetFinishCallback(void* user, FinishFunction function);
    bool HasStarted() const { return m_step == &VCBot::TickChildrenAndSelf; }
    VCBotList& Children() { return m_children; }

protected:
    void CallFinishCallback();
    int32_t TickChildren();
    int32_t TickChildrenAndSelf();
    int32_t TickUntilChildrenDone();

    void* m_finishUser = nullptr;
    FinishFunction m_finishFunction = nullptr;
    VCBotList m_children;
    int32_t (VCBot::*m_step)() = &VCBot::TickChildren;
    float m_delay;

private:
    static void OnDelayElapsed(void* bot);
};

// Moves a transform's x and y in a straight line.
class VCBot_Move : public VCBot {
public:
    VCBot_Move(VS_TRANSFORM3* target, const VS_VECTOR3f& from, const VS_VECTOR3f& to, float duration, float delay);
    int32_t Tick(float dt) override;
    void Finish() override;

private:
    VS_VECTOR3f m_from;
    VS_VECTOR3f m_to;
    float m_duration;
    float m_elapsed = 0.0f;
    VS_TRANSFORM3* m_target;
};

// Moves a transform back and forth between A and B for ever, pausing between legs.
class VCBot_MoveLoop : public VCBot {
public:
    VCBot_MoveLoop(VS_TRANSFORM3* target, const VS_VECTOR3f& a, const VS_VECTOR3f& b, float legTime, float delay,
                   float pause);
    void Start() override;
    int32_t Tick(float dt) override;
    void Finish() override;

    const VS_VECTOR3f& Destination() const { return m_toB ? m_b : m_a; }

private:
    static void OnLegFinished(void* loop);
    void AddLeg(const VS_VECTOR3f& from, const VS_VECTOR3f& to, float delay);

    VS_VECTOR3f m_a;
    VS_VECTOR3f m_b;
    float m_legTime;
    float m_pause;
    bool m_toB = true;
    VS_TRANSFORM3* m_target;
};

// Plays a sprite-sheet animation once; ends when it stops playing.
class VCBot_Animation : public VCBot {
public:
    VCBot_Animation(VNT::G_ANIMATION* animation, float delay);
    void Start() override;
    int32_t Tick(float dt) override;
    void Finish() override {}

private:
    VNT::G_ANIMATION* m_animation;
};

// Shows a widget and fades its alpha from 0 to 1.
class VCBot_GuiShow : public VCBot {
public:
    VCBot_GuiShow(VNT::VC_GUI_OBJECT* widget, float fadeTime, float delay);
    void Start() override;
    int32_t Tick(float dt) override;
    void Finish() override;

private:
    VNT::VC_GUI_OBJECT* m_widget;
    float m_fadeTime;
};

// Fades a widget's alpha from 1 to 0, then hides it.
class VCBot_GuiHide : public VCBot {
public:
    VCBot_GuiHide(VNT::VC_GUI_OBJECT* widget, float fadeTime, float delay);
    void Start() override;
    int32_t Tick(float dt) override;
    void Finish() override;

private:
    float m_fadeTime;
    VNT::VC_GUI_OBJECT* m_widget;
};

// out = from when t <= 0, to when t >= 1, else from + (to - from) * t per channel.
void LerpColor(VNT::VS_COLORf& out, const VNT::VS_COLORf& from, const VNT::VS_COLORf& to, float t);
float LerpClamped(float from, float to, float t);

// Tweens a value linearly and hands every step to a function.
template <class T>
class VCBot_LerpTick : public VCBot {
public:
    using Function = void (*)(void* user, T* value);

    VCBot_LerpTick(float duration, const T* from, const T* to, void* user, Function function, float delay)
        : VCBot(delay),
          m_from(*from),
          m_to(*to),
          m_current(),
          m_duration(duration),
          m_user(user),
          m_function(function) {}

    int32_t Tick(float dt) override {
        m_elapsed += dt;
        // A duration of 0 or less is over at once.
        if (m_duration <= m_elapsed) {
            Finish();
            return VNT::MSG_RESULT_FINISHED;
        }
        Interpolate(m_current, m_elapsed / m_duration);
        if (m_function) m_function(m_user, &m_current);
        return 0;
    }

    void Finish() override {
        m_current = m_to;
        if (m_function) m_function(m_user, &m_current);
        CallFinishCallback();
    }

    const T& Current() const { return m_current; }

private:
    void Interpolate(T& out, float t);

    T m_from;
    T m_to;
    T m_current;
    float m_duration;
    float m_elapsed = 0.0f;
    void* m_user;
    Function m_function;
};

template <>
inline void VCBot_LerpTick<float>::Interpolate(float& out, float t) {
    out = LerpClamped(m_from, m_to, t);
}

template <>
inline void VCBot_LerpTick<VNT::VS_COLORf>::Interpolate(VNT::VS_COLORf& out, float t) {
    LerpColor(out, m_from, m_to, t);
}

// Creators for the bots of window XML. Each returns null when it has no target.
VCBot* CreateBotMove(const VCPropertyMap& properties, VS_TRANSFORM3* transform);
VCBot* CreateBotMoveLoop(const VCPropertyMap& properties, VS_TRANSFORM3* transform);
VCBot* CreateBotAnimation(const VCPropertyMap& properties, VNT::G_ANIMATION* animation);
VCBot* CreateBotGuiShow(const VCPropertyMap& properties, VNT::VC_GUI_OBJECT* widget);
VCBot* CreateBotGuiHide(const VCPropertyMap& properties, VNT::VC_GUI_OBJECT* widget);
