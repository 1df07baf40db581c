/*
 * Runs one window's life. The constructor hangs the widget tree's root transform under a
 * heap-owned live transform. Show and Hide queue animator bots in m_showHideBots, and the last of
 * these is a sleep bot that fires m_showFinished or m_hideFinished, which the static thunks route
 * back into OnShowFinished or OnHideFinished. Update ticks the description bots, the transition
 * bots and the GUI, and reports WINDOW_UPDATE_CLOSED to the manager once a hide has ended. Key and
 * pointer input is refused or ignored while m_animating or m_inputLocked holds. A deactivation
 * asked for during an animation is held until a hide ends.
 */
#include "gui/windows/Window.h"

#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/ResourceRepository.h"
#include "gui/animation/Bot.h"
#include "gui/animation/BotColor.h"
#include "gui/animation/BotMove.h"
#include "gui/animation/BotSleep.h"
#include "gui/widgets/GuiRoot.h"
#include "render/Sprite.h"

VCWindow::VCWindow() : m_gui(new VCGuiRoot()), m_liveTransform(new VNT::VS_TRANSFORM3_AUTO()) {
    // Parenting the widget root under m_liveTransform lets one SetAuto or move bot shift the whole
    // tree; if the root has no transform, nothing is linked.
    if (VS_TRANSFORM3* root = m_gui->GetRoot()->GetTransform()) root->parent = m_liveTransform;
    // The callbacks carry this window as userData so the static thunks can cast back.
    // AddTransitionBots hands their addresses to sleep bots, so the window must outlive those
    // bots.
    m_hideFinished.userData = this;
    m_hideFinished.function = &VCWindow::HideFinishedThunk;
    m_showFinished.userData = this;
    m_showFinished.function = &VCWindow::ShowFinishedThunk;
}

VCWindow::~VCWindow() {
    // Animators point into the window; they go first.
    m_showHideBots.Clear();
    // Description bots hold widget transforms and animations, so they are cleared before m_gui is
    // deleted.
    m_xmlBots.Clear();
    m_children.Clear();
    delete m_gui;
    m_gui = nullptr;
    // The background and the live transform go last, after every bot that could aim at the
    // sprite's colour array or at the transform.
    delete m_background;
    m_background = nullptr;
    delete m_liveTransform;
    m_liveTransform = nullptr;
}

namespace {
// Children read the key code from the message's data word itself (and from x).
void* KeyData(uint32_t key) { return reinterpret_cast<void*>(uintptr_t(key)); }
}  // namespace

// ---- callbacks ----

int32_t VCWindow::HideFinishedThunk(void* window) {
    static_cast<VCWindow*>(window)->OnHideFinished();
    return 0;
}

int32_t VCWindow::ShowFinishedThunk(void* window) {
    static_cast<VCWindow*>(window)->OnShowFinished();
    return 0;
}

// Receives each interpolated alpha from the fade bot made in AddTransitionBots and applies it to
// the whole widget tree at once.
void VCWindow::OnFadeStep(void* window, float* alpha) { static_cast<VCWindow*>(window)->m_gui->SetAlpha(*alpha); }

void VCWindow::FireStage(int32_t index) {
    // An index outside the stage range, or a stage with no handler, is skipped without error.
    if (index < 0 || index >= STAGE_COUNT) return;
    const StageHandler& h = m_stageHandlers[index];
    if (h.function) h.function(h.user);
}

void VCWindow::PlayControlSound(int32_t controlId) {
    // Passes the name from GetControlSound, which is empty for a control with no sound entry; the
    // callback still runs in that case.
    if (m_soundFunction) m_soundFunction(m_soundUser, GetControlSound(controlId));
}

// ---- showing and hiding ----

void VCWindow::Show(bool immediate) {
    // Does nothing for a window that is already shown, including one still hiding, because m_shown
    // stays true until OnHideFinished.
    if (m_shown) return;
    // Leftover transition bots are discarded before the new ones are queued.
    m_showHideBots.Clear();
    OnShowBegin();
    FireStage(STAGE_SHOW_BEGIN);
    m_closed = false;
    m_shown = true;
    // m_animating blocks input until OnShowFinished clears it. m_hiding is reset so that a later
    // Hide is accepted.
    m_animating = true;
    m_hiding = false;

    const bool instant = immediate || m_showType == SH_NONE;
    // With no animation, or an immediate show, the window is first parked at kOffscreen (-1000,
    // -1000). The SH_NONE sleep bot then jumps it to m_rest after m_delayShow.
    if (instant) m_liveTransform->SetPosition2D(kOffscreen, kOffscreen);
    // Alpha starts at 0 only for an animated fade. Example: SH_FADE with immediate false gives 0,
    // and the fade bot then runs alpha from 0 to 1; every other case shows at full alpha.
    m_gui->SetAlpha(!instant && m_showType == SH_FADE ? 0.0f : 1.0f);
    AddTransitionBots(instant ? SH_NONE : m_showType, m_timeShow, m_delayShow, m_rest, 0.0f, m_backgroundStartColor,
                      m_backgroundEndColor, m_showFinished);

    // Description bots are rebuilt from their descriptions on every show, so they restart each
    // time.
    StartXmlBots();
    OnShowStarted();
    FireStage(STAGE_SHOW_STARTED);
}

void VCWindow::OnShowFinished() {
    // A hide started during the show still slides the window out: no input until it ends.
    m_animating = m_hiding;
    OnShown();
    FireStage(STAGE_SHOWN);
}

int32_t VCWindow::Hide(bool immediate) {
    // Returns 0 when the window is not shown or a hide already runs, so repeated hides never queue
    // duplicate bots.
    if (!m_shown || m_hiding) return 0;
    OnHideBegin();
    FireStage(STAGE_HIDE_BEGIN);
    m_animating = true;
    m_hiding = true;

    // A hide reverses the show: its goal is m_closeEnd, alpha goes from 1 to 0, and the background
    // goes from the end colour back to the start colour. Unlike Show, it leaves m_showHideBots as
    // they are, so a hide begun mid-show runs beside the show's bots.
    const bool instant = immediate || m_hideType == SH_NONE;
    AddTransitionBots(instant ? SH_NONE : m_hideType, m_timeHide, m_delayHide, m_closeEnd, 1.0f, m_backgroundEndColor,
                      m_backgroundStartColor, m_hideFinished);

    OnHideStarted();
    FireStage(STAGE_HIDE_STARTED);
    return 1;
}

void VCWindow::DropBackgroundBots() {
    if (!m_background) return;
    // Walks from the back so that Delete cannot shift indices still to be visited. Only colour
    // bots whose target is this sprite's colour array are removed.
    for (size_t i = m_showHideBots.Size(); i-- > 0;) {
        auto* bot = dynamic_cast<VNT::VC_BOT_COLOR*>(m_showHideBots.At(i));
        if (bot && bot->GetTarget() == &m_background->array) m_showHideBots.Delete(bot);
    }
}

void VCWindow::AddTransitionBots(int32_t type, float time, float delay, const VNT::VS_TRANSFORM3_AUTO& goal,
                                 float alphaFrom, VS_COLOR colorFrom, VS_COLOR colorTo, const VCCallback& finished) {
    // duration stays 0 for a jump, so the colour change and the finished sleep both fall due right
    // after the delay.
    float duration = 0.0f;
    if (type == SH_FADE) {
        // alphaTo mirrors alphaFrom: 0 gives 1 for a show, and 1 gives 0 for a hide.
        const float alphaTo = 1.0f - alphaFrom;
        m_showHideBots.Add(new VCBot_LerpTick<float>(time, &alphaFrom, &alphaTo, this, &VCWindow::OnFadeStep, delay));
        duration = time;
    } else if (type == SH_NONE || time <= 0.0f) {
        // No animation, or a slide without time: the window jumps to the goal after the delay.
        m_showHideBots.Add(VNT::NewTransformSleepBot(m_liveTransform, nullptr, delay, goal));
    } else {
        // The slide moves the live transform to the goal's x and y over time, starting after the
        // delay.
        m_showHideBots.Add(VNT::NewBotMove(m_liveTransform, time, 0.0f, goal.position.x, goal.position.y, 0.0f, delay));
        duration = time;
    }
    // A colour bot is added only when the two colours differ. The sprite is first set to
    // colorFrom, so the change starts from a known colour even after an interrupted transition.
    if (m_background && m_backgroundStartColor != m_backgroundEndColor) {
        m_background->SetColor(colorFrom.ToARGB());
        m_showHideBots.Add(VNT::NewBotColor(&m_background->array, duration, colorTo.ToARGB(), delay));
    }
    // The finished callback fires at delay + duration, after the move or fade is done. Example:
    // delay 0.2 and time 0.5 schedule it at 0.7.
    m_showHideBots.Add(VNT::NewBotSleep(nullptr, &finished, delay + duration, 0));
}

void VCWindow::OnHideFinished() {
    m_closed = true;
    m_animating = false;
    m_shown = false;
    m_hiding = false;
    ++m_hidesFinished;
    // The live transform returns to the open-start fractions, so the next slide-in starts from
    // there again.
    m_liveTransform->SetAuto(m_openStart.autoX, m_openStart.autoY);
    OnHidden();
    FireStage(STAGE_HIDDEN);
    // A deactivation deferred by Deactivate runs now. The m_animating check matters because an
    // OnHidden or stage handler may already have started a new show.
    if (m_deactivationPending && m_active && !m_animating) CarryOutDeactivation();
}

// ---- per frame ----

int32_t VCWindow::Update() {
    // A closed window reports CLOSED without ticking anything until Show clears m_closed.
    if (m_closed) return WINDOW_UPDATE_CLOSED;
    const uint32_t hidesBefore = m_hidesFinished;
    m_xmlBots.Tick();
    m_showHideBots.Tick();
    m_gui->Update();
    // A hide that ended here closes the window for the manager even when a handler has shown it
    // again at once: the manager then takes it off the stack and pushes it anew.
    if (m_closed || m_hidesFinished != hidesBefore) return WINDOW_UPDATE_CLOSED;
    OnUpdate();
    m_children.Tick();
    // When the sum reaches 1 the hook runs and the sum resets to 0, dropping the remainder.
    // Example: 0.98 + 0.05 fires the hook and restarts at 0, not at 0.03.
    m_secondAccumulator += FrameDeltaSeconds;
    if (m_secondAccumulator >= 1.0f) {
        OnSecondTick();
        m_secondAccumulator = 0.0f;
    }
    return WINDOW_UPDATE_GO_ON;
}

void VCWindow::Draw() {
    // Drawing goes back to front: background sprite, widget tree, children, then the subclass hook
    // on top.
    if (m_background) m_background->Draw();
    m_gui->Draw();
    m_children.Draw();
    OnAfterDraw();
}

// ---- input ----

VS_KEY_RESULT VCWindow::OnKeyDown(uint32_t key) {
    // While the window animates, the key is refused. The manager counts a refused key as taken, so
    // it does not reach the windows below. An input lock instead returns None and lets the key
    // pass.
    if (m_animating) return VS_KEY_RESULT::Refused();
    if (m_inputLocked) return VS_KEY_RESULT::None();
    m_lastEvent = m_gui->OnKeyDown();
    // Children are told of the key even when the GUI produced no event.
    m_children.Send(VNT::MSG_PRESS, float(key), 0.0f, 0.0f, KeyData(key));
    // The result copies the record's id and kind now, before OnControlClick can change the record.
    const VS_KEY_RESULT result = VS_KEY_RESULT::Of(m_lastEvent);
    if (result.HasEvent() && result.eventKind == GUI_EVENT_CLICK) OnControlClick(result.id);
    return result;
}

VS_KEY_RESULT VCWindow::OnKeyUp(uint32_t key) {
    // Unlike key down, an animating window lets the release pass as None.
    if (m_animating || m_inputLocked) return VS_KEY_RESULT::None();
    m_lastEvent = m_gui->OnKeyUp();
    m_children.Send(VNT::MSG_RELEASE, float(key), 0.0f, 0.0f, KeyData(key));
    // Handlers may dispatch again or change the widgets; keep what this release reported.
    const VS_KEY_RESULT result = VS_KEY_RESULT::Of(m_lastEvent);
    if (result.HasEvent()) {
        if (result.eventKind == GUI_EVENT_CLICK) {
            PlayControlSound(result.id);
            OnControlClick(result.id);
            if (m_clickFunction) m_clickFunction(m_clickUser, result.id);
        } else if (result.eventKind == GUI_EVENT_NONE) {
            // A record of kind GUI_EVENT_NONE still plays the control's sound, but it is not
            // treated as a click.
            PlayControlSound(result.id);
        }
    }
    return result;
}

VS_GUI_EVENT* VCWindow::OnPointerMove() {
    // Children hear the move before the GUI. The returned record, or null, tells the manager
    // whether the pointer is over a widget.
    if (m_animating || m_inputLocked) return nullptr;
    m_children.Send(VNT::MSG_POINTER_MOVE);
    m_lastEvent = m_gui->OnPointerMove();
    return m_lastEvent;
}

// ---- activation and focus ----

void VCWindow::Activate() {
    // Activation runs once per inactive period: the GUI and the background are restored before the
    // children are told and the hook runs.
    if (m_active) return;
    m_active = true;
    m_gui->Restore();
    if (m_background) m_background->Restore();
    m_children.Send(VNT::MSG_ACTIVATE);
    OnActivated();
}

void VCWindow::Deactivate(bool force) {
    if (!m_active) return;
    // Without force, a deactivation during a show or hide is only marked pending, and
    // OnHideFinished carries it out. With force, it runs at once.
    if (m_animating && !force) {
        m_deactivationPending = true;
        return;
    }
    CarryOutDeactivation();
}

void VCWindow::CarryOutDeactivation() {
    m_deactivationPending = false;
    m_active = false;
    m_gui->Release();
    if (m_background) m_background->Release();
    m_children.Send(VNT::MSG_DEACTIVATE);
    OnDeactivated();
    // Resources freed by the releases above are collected at once when a repository exists.
    if (AppRepository) AppRepository->CollectGarbage();
}

void VCWindow::GainFocus() {
    m_focused = true;
    // Re-runs pointer handling so that hover state matches the pointer at once. There is no guard
    // on m_focused, so repeated calls fire the stage again.
    OnPointerMove();
    OnFocusGained();
    FireStage(STAGE_FOCUS_GAINED);
}

void VCWindow::LoseFocus() {
    m_focused = false;
    OnFocusLost();
    FireStage(STAGE_FOCUS_LOST);
}

// ---- hooks ----

void VCWindow::SetClickListener(int32_t kind, void* user, ClickFunction function) {
    // A listener for any other kind is dropped without being stored. Passing a null function
    // clears the listener.
    if (kind != GUI_EVENT_CLICK) return;
    m_clickUser = user;
    m_clickFunction = function;
}

bool VCWindow::SetStageHandler(int32_t index, void* user, StageFunction function) {
    if (index < 0 || index >= STAGE_COUNT) return false;
    m_stageHandlers[index] = StageHandler{user, function};
    return true;
}

void VCWindow::AddChild(VNT::VC_BASE* object) { m_children.Add(object); }

bool VCWindow::RemoveChild(VNT::VC_BASE* object) { return m_children.Remove(object); }

std::string VCWindow::GetControlSound(int32_t controlId) const {
    // Uses find, so looking up a control with no entry inserts nothing and yields an empty name.
    auto it = m_controlSounds.find(controlId);
    return it == m_controlSounds.end() ? std::string() : it->second;
}
