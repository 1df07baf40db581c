/*
 * Floats each gain of one linked counter as text that moves from the label's laid-out place to a
 * shifted one while its colour fades. OnGuiLoaded binds the label, and OnLoadSettings needs that
 * label, so it must run after it. OnCounterChanged turns each rise of the "effect_link" counter
 * into a formatted text and queues it. Only the front text floats at a time: StartFloating adds a
 * move bot and a colour bot to m_xmlBots, and the move bot's finish callback, OnFloatEnded, drops
 * the fade, pops the text and starts the next one. gcHUD_Multipler adds a bar whose frame follows
 * the "multipler_percent" counter.
 */
#include "gameplay/HUD_Counter.h"

#include <cmath>
#include <new>

#include "app/GameGlobals.h"
#include "core/Format.h"
#include "core/LocalizationTable.h"
#include "data/Plist.h"
#include "gui/animation/Bot.h"
#include "gui/widgets/Label.h"
#include "render/Animation.h"

namespace {

// The keys OnLoadSettings checks for. Missing ones are reported together in a single message; each
// key is still read on its own, so a missing one keeps its member's default.
constexpr const char* kEffectKeys[] = {"effect_link",      "effect_time", "effect_color_start",
                                       "effect_color_end", "effect_text", "effect_shift"};

// Goes through packed ARGB to turn the hex text into the float colour type that the colour bot
// interpolates.
VNT::VS_COLORf HexColor(const std::string& text) {
    VS_COLOR color;
    color.FromHexString(text);
    VNT::VS_COLORf out;
    out.FromARGB(color.ToARGB());
    return out;
}

}  // namespace

// The product is taken in double and compared before the cast, so a huge p cannot overflow int32.
// For example, 10 frames and p 0.35 give trunc(3.5) = 3, so frame 3. A p of 1.0 gives 10, which is
// not below 10, so the result is -1 and the bar keeps its last frame.
int32_t HudBarFrame(int32_t frameCount, float p) {
    if (frameCount < 1 || !std::isfinite(p) || p < 0.0f) return -1;
    const double f = std::trunc(double(frameCount) * double(p));
    return f < double(frameCount) ? int32_t(f) : -1;
}

// ---- gcHUD_Counter ----

gcHUD_Counter::~gcHUD_Counter() {
    // The floating text's animators aim at the label.
    m_xmlBots.Clear();
    // m_colorBot only ever names a bot that was added to m_xmlBots, so after the clear it must not
    // be used.
    m_colorBot = nullptr;
}

void gcHUD_Counter::OnGuiLoaded(const pugi::xml_node&) {
    // Binds only once; a label that is already set is kept.
    if (!m_label) m_label = BindLabel(kLabelId);
}

void gcHUD_Counter::OnLoadSettings(const pugi::xml_node& settings) {
    gcHUD_Base::OnLoadSettings(settings);
    // Without the label there is nothing to float, so no settings are checked or read.
    if (!m_label) return;
    std::string missing;
    for (const char* key : kEffectKeys)
        if (!m_properties.Has(key)) missing += std::string(missing.empty() ? "" : ", ") + key;
    if (!missing.empty()) Report("the floating text lacks " + missing + ".");

    // The float starts where the label was laid out. The end point is that same place plus the
    // "effect_shift" offset in x and y; z is left unchanged.
    m_effectStart = m_label->GetTransform()->GetPosition();
    m_effectEnd = m_effectStart;
    if (const VCPropertyValue* time = m_properties.Find("effect_time")) m_effectTime = time->GetFloat();
    if (const VCPropertyValue* c = m_properties.Find("effect_color_start")) m_effectColorStart = HexColor(c->GetText());
    if (const VCPropertyValue* c = m_properties.Find("effect_color_end")) m_effectColorEnd = HexColor(c->GetText());
    if (const VCPropertyValue* text = m_properties.Find("effect_text")) {
        const VCLocalizationTable* table = gcGameGlobals::GetLocalization();
        // With no localization table the text is empty, so each gain floats as an empty format.
        m_effectText = table ? table->GetWide(text->GetText()) : std::u16string();
    }
    if (const VCPropertyValue* shift = m_properties.Find("effect_shift")) {
        VS_POINTf offset;
        offset.Parse(shift->GetText());
        m_effectEnd.x += offset.x;
        m_effectEnd.y += offset.y;
    }
    // The label stays hidden until a gain floats it.
    m_label->SetVisible(false);
}

void gcHUD_Counter::OnShowBegin() {
    // The show clears the description bots, the floating text's among them.
    m_colorBot = nullptr;
    // Gains queued before the show are dropped, so a new show starts with an empty queue and no
    // stale texts.
    m_pendingTexts.clear();
    if (m_label) m_label->SetVisible(false);
}

void gcHUD_Counter::OnCounterChanged(const char* name, const VNT::gPlist* counters) {
    // A hidden panel ignores changes and does not update m_lastValue either.
    if (!IsShown()) return;
    const VCPropertyValue* link = m_properties.Find("effect_link");
    if (!link || link->GetText() != name) return;
    const int32_t value = counters->GetInt(name);
    // The difference is taken in 64 bits so it cannot overflow; for example, going from 5 to 8
    // gives a gain of 3.
    const int64_t gain = int64_t(value) - int64_t(m_lastValue);
    // A previous value of 0 or a new value of 0 floats nothing. So a first jump such as 0 to 50 is
    // only recorded.
    if (gain > 0 && m_label && m_lastValue != 0 && value != 0) {
        std::u16string text;
        FormatWString(text, m_effectText, int32_t(gain));
        m_pendingTexts.push_back(std::move(text));
        // Starts the float only when the queue was empty before this push; otherwise OnFloatEnded
        // starts this text once the texts ahead of it finish.
        if (m_pendingTexts.size() == 1) StartFloating();
    }
    m_lastValue = value;
}

void gcHUD_Counter::StartFloating() {
    if (m_pendingTexts.empty() || !m_label) return;
    m_label->SetVisible(true);
    m_label->SetColor(m_effectColorStart.ToARGB());
    m_label->SetTextW(m_pendingTexts.front());
    m_label->GetTransform()->SetPositionVector(m_effectStart);

    // Moves the label's transform from the start to the end over the effect time.
    auto* move = new (std::nothrow) VCBot_Move(m_label->GetTransform(), m_effectStart, m_effectEnd, m_effectTime, 0.0f);
    if (!move) return;
    // When the move finishes, it drives the queue forward.
    move->SetFinishCallback(this, &gcHUD_Counter::OnFloatEnded);
    m_xmlBots.Add(move);
    // Interpolates from the start colour to the end colour, calling OnColorStep at each step. The
    // pointer is kept so OnFloatEnded can take this bot out.
    m_colorBot = new (std::nothrow)
        VCBot_LerpTick<VNT::VS_COLORf>(m_effectTime, &m_effectColorStart, &m_effectColorEnd, this, &OnColorStep, 0.0f);
    m_xmlBots.Add(m_colorBot);
}

void gcHUD_Counter::OnFloatEnded(void* self) {
    auto* panel = static_cast<gcHUD_Counter*>(self);
    // Deletes the fade only if it is still in the queue, since a show may already have cleared it.
    if (panel->m_colorBot && panel->m_xmlBots.Contains(panel->m_colorBot)) panel->m_xmlBots.Delete(panel->m_colorBot);
    panel->m_colorBot = nullptr;
    if (panel->m_label) panel->m_label->SetVisible(false);
    // Pops the text that just finished. StartFloating then floats the next one, or returns at once
    // when the queue is empty.
    if (!panel->m_pendingTexts.empty()) panel->m_pendingTexts.pop_front();
    panel->StartFloating();
}

void gcHUD_Counter::OnColorStep(void* self, VNT::VS_COLORf* color) {
    auto* panel = static_cast<gcHUD_Counter*>(self);
    // Repaints the label with the interpolated colour at each step.
    if (panel->m_label) panel->m_label->SetColor(color->ToARGB());
}

// ---- gcHUD_Multipler ----

void gcHUD_Multipler::OnGuiLoaded(const pugi::xml_node& gui) {
    gcHUD_Counter::OnGuiLoaded(gui);
    // The bar is bound quietly in OnActivated, so here it is only forgotten.
    m_bar = nullptr;
    BindAnimation(kBarId);  // reports a control of another class once
}

void gcHUD_Multipler::OnActivated() {
    // Rebinds on every activation and rewinds the bar to frame 0.
    m_bar = BindAnimation(kBarId, false);
    if (m_bar) m_bar->SetFrame(0);
}

void gcHUD_Multipler::OnCounterChanged(const char* name, const VNT::gPlist* counters) {
    // Runs the base first, so the floating text still follows the linked counter.
    gcHUD_Counter::OnCounterChanged(name, counters);
    if (!m_bar || std::string_view(name) != "multipler_percent") return;
    // For example, a 20-frame bar at 0.5 shows frame 10.
    const int32_t frame = HudBarFrame(m_bar->GetFrameCount(), counters->GetFloat(name));
    if (frame >= 0) m_bar->SetFrame(frame);
}
