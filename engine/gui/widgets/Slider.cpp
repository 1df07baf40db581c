/*
 * Implements three sliders. VC_BASESLIDER keeps a value within a range and maps it to a knob
 * position on a track between a minus and a plus button, each part having a circle hit area on its
 * own transform under the widget's; pointer moves, key 1 and polling drive each part through idle,
 * hover and pressed and report one event at a time through m_event. VC_GUI_SLIDER13 draws that
 * slider from one texture split into kFrames frames, choosing part frames from the part states and
 * regrowing the fill whenever an event or value change occurs. VC_GUI_SIMPLE_SLIDER drags a runner
 * along a track whose texture holds an empty and a filled half.
 */
#include "gui/widgets/Slider.h"

#include <cmath>
#include <numbers>

#include "core/Callback.h"
#include "core/Input.h"
#include "gui/widgets/HitArea.h"
#include "render/HotSpot.h"
#include "render/RenderDevice.h"
#include "render/Sprite.h"
#include "render/TexturedQuad.h"

namespace VNT {

namespace {
float Dot(const VS_POINTf& a, const VS_POINTf& b) { return a.x * b.x + a.y * b.y; }

VS_POINTf Normalized(VS_POINTf v) {
    v.Normalize();
    return v;
}

// Composes the transform with its parents to get its world position.
VS_POINTf WorldPosition(const VS_TRANSFORM3& t) {
    VS_TRANSFORM3 w;
    t.ComposeWorld(w);
    return w.GetPosition2D();
}

// Without an input object the widget's stored pointer position is used.
VS_POINTf MousePosition(const VC_GUI_OBJECT& widget) {
    if (!AppInput) return widget.GetPointer();
    const VS_POINTi& m = AppInput->GetMousePosition();
    return VS_POINTf(float(m.x), float(m.y));
}

// Both key tests read key code 1 and are false without an input object.
bool KeyPressed() { return AppInput && AppInput->IsKeyPressed(1); }
bool KeyReleased() { return AppInput && AppInput->IsKeyReleased(1); }

constexpr uint32_t kWrapBoth = 3u << RS::kAddressShift;
}  // namespace

// ---- value slider ----

VC_BASESLIDER::VC_BASESLIDER(int32_t id, float startX, float startY, float endX, float endY, float knobSize,
                             float radius, float buttonDistance, float minimum, float maximum, float step, float value)
    : VC_GUI_OBJECT(id),
      m_minimum(minimum),
      m_maximum(maximum),
      m_step(step),
      m_value(value),
      m_buttonDistance(buttonDistance) {
    // The given end points are kept so the 13-frame slider can redo the placement once its real
    // knob size is known.
    m_givenStart = VS_POINTf(startX, startY);
    m_givenEnd = VS_POINTf(endX, endY);
    // Pulls both ends in by half a knob and centres the widget between them: start (0,0), end
    // (200,0), knob 20 gives ends at 10 and 190, the widget at x 100 and ends at -90 and 90
    // relative to it.
    PlaceEndPoints(m_givenStart, m_givenEnd, knobSize);
    // Minus, plus and knob each get a circle hit area of the given radius on their own transform.
    for (int i = 0; i < 3; ++i) {
        m_partTransforms[size_t(i)].parent = m_transform;
        m_hitAreas[size_t(i)] =
            std::make_unique<VCHitArea>(VCHitArea::KIND_CIRCLE, &m_partTransforms[size_t(i)], radius, 0.0f);
    }
    // The knob size is cut to whole pixels before the button offset is derived, e.g. 20 × 1.5
    // gives an offset of 30.
    m_knobSize = float(int32_t(knobSize));
    m_buttonOffset = m_buttonDistance * m_knobSize;
    // The ends are already relative to the widget; SetTrack places the buttons and derives the
    // pixel scale.
    SetTrack(m_start, m_end);
}

VC_BASESLIDER::~VC_BASESLIDER() { delete m_valueChanged; }

void VC_BASESLIDER::SetValueChangedCallback(VCCallback* callback) { VCCallback::Assign(m_valueChanged, callback); }

void VC_BASESLIDER::PlaceEndPoints(VS_POINTf start, VS_POINTf end, float knobSize) {
    const VS_POINTf dir = Normalized(end - start);
    start = start + dir * (knobSize * 0.5f);
    end = end - dir * (knobSize * 0.5f);
    const VS_POINTf mid = (start + end) * 0.5f;
    SetPosition(mid.x, mid.y, m_transform->position.z);
    m_start = start - mid;
    m_end = end - mid;
}

void VC_BASESLIDER::SetTrack(VS_POINTf start, VS_POINTf end) {
    m_start = start;
    m_end = end;
    m_partTransforms[PART_MINUS].SetPosition2D(start.x, start.y);
    m_partTransforms[PART_PLUS].SetPosition2D(end.x, end.y);
    m_direction = Normalized(end - start);
    SetRange(m_minimum, m_maximum);
}

void VC_BASESLIDER::SetRange(float minimum, float maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    const float span = std::fabs(maximum - minimum);
    // Pixels per value unit is the track length minus both button offsets over the range: 180
    // long, offset 30, range 0..100 gives 1.2; an empty range gives 0, so the knob stays beside
    // the minus button.
    const float pixelsPerUnit = span > 0.0f ? ((m_end - m_start).Length() - 2.0f * m_buttonOffset) / span : 0.0f;
    m_offset = m_direction * m_buttonOffset;
    m_valueStep = m_direction * pixelsPerUnit;
    SetValue(m_value);
}

// The pixel offsets derived from the size change only at the next SetTrack or SetRange.
void VC_BASESLIDER::SetKnobSize(float size) {
    m_knobSize = size;
    m_buttonOffset = m_buttonDistance * size;
}

void VC_BASESLIDER::SetValue(float value) {
    m_value = ClampFloat(value, m_minimum, m_maximum);
    const VS_POINTf minus = m_partTransforms[PART_MINUS].GetPosition2D();
    // Continuing the example, value 50 places the knob 30 + 50 × 1.2 = 90 pixels from the minus
    // button.
    const VS_POINTf knob = minus + m_offset + m_valueStep * (m_value - m_minimum);
    m_partTransforms[PART_KNOB].SetPosition2D(knob.x, knob.y);
    // The callback runs on every call, unchanged value included, and with null user data.
    if (m_valueChanged) VCCallback::Invoke(m_valueChanged, nullptr);
}

bool VC_BASESLIDER::IsPointerNearTrack() const {
    const VS_POINTf origin = WorldPosition(*m_transform);
    const VS_POINTf a = m_start + origin, b = m_end + origin;
    const VS_POINTf p = MousePosition(*this);
    const float ab = PointDistance(a, b);
    // An ellipse test: the pointer counts as near when its distances to both ends exceed the track
    // length by at most 5%, e.g. 9 pixels for a 180-pixel track.
    return 0.05f * ab >= PointDistance(a, p) + PointDistance(b, p) - ab;
}

void VC_BASESLIDER::DragKnob() {
    const VS_POINTf minus = m_partTransforms[PART_MINUS].GetPosition2D();
    const VS_POINTf plus = m_partTransforms[PART_PLUS].GetPosition2D();
    const VS_POINTf q = GetPointer() - WorldPosition(m_partTransforms[PART_MINUS]);
    const VS_POINTf t = plus - minus;
    const float trackLength = t.Length();
    // Projects the pointer onto the track from the minus button; positions behind the minus end
    // clamp to 0.
    float projection = trackLength > 0.0f ? Dot(q, t) / trackLength : 0.0f;
    if (projection < 0.0f) projection = 0.0f;
    VS_POINTf knob = minus + m_direction * projection;
    const float d = (knob - minus).Length() - m_buttonOffset;
    const float pixelsPerUnit = m_valueStep.Length();
    // Without pixels per unit (an empty range) every position is the minimum.
    float value = pixelsPerUnit > 0.0f ? std::floor(d / pixelsPerUnit + m_minimum) : m_minimum;
    const int32_t step = int32_t(m_step);
    // A step below 1 cannot snap: the value stays on whole units.
    if (step >= 1) value -= float(int32_t(value) % step);
    // Within one step of an end the value jumps there with the knob beside that button, e.g. 96
    // with maximum 100 and step 5 becomes 100; the minimum check runs last, so it wins when both
    // apply.
    if (value > m_maximum - m_step) {
        value = m_maximum;
        knob = plus - m_offset;
    }
    if (value < m_minimum + m_step) {
        value = m_minimum;
        knob = minus + m_offset;
    }
    // Dragging stores the value directly, so no value-changed callback runs until a later
    // SetValue.
    m_value = value;
    m_partTransforms[PART_KNOB].SetPosition2D(knob.x, knob.y);
    m_event.kind = GUI_EVENT_CHANGE;
}

bool VC_BASESLIDER::UpdatePartHover(Part part) {
    // Only the idle-to-hover and hover-to-idle changes produce an event; leaving a part also ends
    // any drag.
    const bool inside = m_hitAreas[part]->Contains(m_pointerX, m_pointerY);
    if (m_states[part] == STATE_IDLE && inside) {
        m_states[part] = STATE_HOVER;
        m_event.kind = GUI_EVENT_ENTER;
        return true;
    }
    if (m_states[part] == STATE_HOVER && !inside) {
        m_states[part] = STATE_IDLE;
        m_event.kind = GUI_EVENT_LEAVE;
        m_dragging = false;
        return true;
    }
    return false;
}

VS_GUI_EVENT* VC_BASESLIDER::OnPointerMove() {
    m_event.kind = GUI_EVENT_NONE;
    const bool near = IsPointerNearTrack();
    // Remembered so OnKeyDown only presses while the pointer was last seen near the track.
    m_captured = near;
    if (near) {
        // Parts are checked in order and the first state change returns at once, so one move
        // reports at most one enter or leave.
        for (Part part : {PART_MINUS, PART_PLUS, PART_KNOB})
            if (UpdatePartHover(part)) return &m_event;
        if (m_states[PART_KNOB] == STATE_PRESSED && m_dragging) DragKnob();
    } else if (m_states[PART_KNOB] == STATE_PRESSED) {
        m_dragging = false;
        m_states[PART_KNOB] = STATE_HOVER;
        SetValue(m_value);
        m_event.kind = GUI_EVENT_CHANGE;
    }
    return m_event.kind != GUI_EVENT_NONE ? &m_event : nullptr;
}

VS_GUI_EVENT* VC_BASESLIDER::OnKeyDown() {
    m_event.kind = GUI_EVENT_NONE;
    if (m_captured && KeyPressed()) {
        // Only a hovered part can be pressed, the first one found in the order minus, plus, knob.
        for (Part part : {PART_MINUS, PART_PLUS, PART_KNOB}) {
            if (m_states[part] != STATE_HOVER) continue;
            m_states[part] = STATE_PRESSED;
            m_dragging = true;
            m_event.kind = GUI_EVENT_PRESS;
            break;
        }
    }
    // The press callback runs on every key down, whether or not a part was pressed.
    if (m_press) VCCallback::Invoke(m_press, nullptr);
    return m_event.kind != GUI_EVENT_NONE ? &m_event : nullptr;
}

VS_GUI_EVENT* VC_BASESLIDER::OnKeyUp() {
    m_event.kind = GUI_EVENT_NONE;
    if (KeyReleased()) {
        Part released = PART_MINUS;
        bool any = true;
        if (m_states[PART_MINUS] == STATE_PRESSED) {
            // A button steps the value on release wherever the pointer is; SetValue clamps the
            // result to the range.
            SetValue(m_value - m_step);
        } else if (m_states[PART_PLUS] == STATE_PRESSED) {
            released = PART_PLUS;
            SetValue(m_value + m_step);
        } else if (m_states[PART_KNOB] == STATE_PRESSED) {
            released = PART_KNOB;
            SetValue(m_value);
        } else {
            any = false;
        }
        if (any) {
            m_states[released] = STATE_HOVER;
            m_dragging = false;
            m_event.kind = GUI_EVENT_CHANGE;
        }
    }
    // The click callback runs on every key up, whether or not a part was released.
    if (m_click) VCCallback::Invoke(m_click, nullptr);
    return m_event.kind != GUI_EVENT_NONE ? &m_event : nullptr;
}

VS_GUI_EVENT* VC_BASESLIDER::Update() {
    m_event.kind = GUI_EVENT_NONE;
    // Polled; when the pointer is away from the track nothing changes and no event is reported.
    if (!IsPointerNearTrack()) return nullptr;
    const bool down = KeyPressed(), up = KeyReleased();
    const auto idle = [&](Part p) { return m_states[p] == STATE_IDLE; };
    // One part's idle -> hover -> pressed steps; held runs while the part is pressed (its release
    // included). True when the pass ends on the part.
    const auto part = [&](Part p, bool mayHover, auto&& held) {
        const bool inside = m_hitAreas[p]->Contains(m_pointerX, m_pointerY);
        int32_t& state = m_states[p];
        if (state == STATE_IDLE) {
            if (inside && mayHover) {
                state = STATE_HOVER;
                m_event.kind = GUI_EVENT_ENTER;
            }
        } else if (state == STATE_HOVER) {
            if (!inside) {
                state = STATE_IDLE;
                m_event.kind = GUI_EVENT_LEAVE;
                m_dragging = false;
            } else if (down) {
                state = STATE_PRESSED;
                m_event.kind = GUI_EVENT_PRESS;
                m_dragging = true;
                return true;
            }
        } else {
            held(state, inside);
            return true;
        }
        return false;
    };
    // A step button changes the value by delta when released over itself.
    const auto step = [&](float delta) {
        return [&, delta](int32_t& state, bool inside) {
            if (!up) return;
            m_dragging = false;
            state = STATE_HOVER;
            if (inside) {
                // The step applies only when the release happens over the button; released
                // elsewhere the button just returns to hover.
                SetValue(m_value + delta);
                m_event.kind = GUI_EVENT_CHANGE;
            }
        };
    };
    // The knob follows the pointer while held and settles on release.
    const auto knob = [&](int32_t& state, bool) {
        // While held the knob follows the pointer, and the release settles it through SetValue,
        // which fires the value callback.
        if (m_dragging) DragKnob();
        if (!up) return;
        m_dragging = false;
        state = STATE_HOVER;
        SetValue(m_value);
        m_event.kind = GUI_EVENT_CHANGE;
    };
    // Minus may only gain hover while plus and knob are idle, and plus only while the knob is
    // idle, so where hit areas overlap the knob takes precedence and the pass stops at the first
    // part that is pressed or held.
    if (part(PART_MINUS, idle(PART_PLUS) && idle(PART_KNOB), step(-m_step))) return &m_event;
    if (part(PART_PLUS, idle(PART_KNOB), step(m_step))) return &m_event;
    if (part(PART_KNOB, true, knob)) return &m_event;
    return m_event.kind != GUI_EVENT_NONE ? &m_event : nullptr;
}

// ---- 13-frame slider ----

namespace {
// A provisional knob size of one frame of the default texture, or 0 without one, until the real
// texture is loaded.
float DefaultFrameWidth() {
    VS_TEXTUREINFO* t = DefaultTexture();
    return t ? float(t->width / VC_GUI_SLIDER13::kFrames) : 0.0f;
}
}  // namespace

VC_GUI_SLIDER13::VC_GUI_SLIDER13(int32_t id, std::string textureName, VS_POINTf start, VS_POINTf end, float radius,
                                 float buttonDistance, float minimum, float maximum, float step, float value)
    : VC_BASESLIDER(id, start.x, start.y, end.x, end.y, DefaultFrameWidth(), radius, buttonDistance, minimum, maximum,
                    step, value),
      m_texture(std::move(textureName)) {
    m_type = kType;
    for (VS_TRANSFORM3& t : m_pieceTransforms) t.parent = m_transform;
}

VC_GUI_SLIDER13::~VC_GUI_SLIDER13() { Release(); }

// Caps, track and fill use the four transforms of this class; anything past the track maps to the
// fill's transform.
VS_TRANSFORM3* VC_GUI_SLIDER13::GetPieceTransform(Piece piece) {
    switch (piece) {
        case Q_MINUS:
            return &m_partTransforms[PART_MINUS];
        case Q_PLUS:
            return &m_partTransforms[PART_PLUS];
        case Q_KNOB:
            return &m_partTransforms[PART_KNOB];
        case Q_START_CAP:
            return &m_pieceTransforms[0];
        case Q_END_CAP:
            return &m_pieceTransforms[1];
        case Q_TRACK:
            return &m_pieceTransforms[2];
        default:
            return &m_pieceTransforms[3];
    }
}

void VC_GUI_SLIDER13::Restore() {
    VS_TEXTUREINFO* texture = m_texture.Take();
    // Without the texture nothing is built, and a later Restore tries again.
    if (!texture) return;
    if (m_ready) {
        for (auto& q : m_quads) q->VC_MESH::SetTexture(texture);
    } else {
        BuildSprites(texture);
    }
    SetAlpha(m_alpha);
}

void VC_GUI_SLIDER13::Release() {
    m_texture.GiveBack();
    if (!m_ready) return;
    if (VS_TEXTUREINFO* t = m_texture.Get())
        for (auto& q : m_quads) q->VC_MESH::SetTexture(t);
}

void VC_GUI_SLIDER13::BuildSprites(VS_TEXTUREINFO* texture) {
    // The texture holds kFrames equal frames side by side; integer division drops any remainder
    // pixels.
    const int32_t frame = texture->width / kFrames;
    const float w = float(frame), h = float(texture->height);
    // The new knob size is set before SetTrack so its SetRange redoes the offsets and pixel scale
    // with it.
    SetKnobSize(w);
    // Pull the ends as given in for the real knob size; the widget stays where it was placed.
    const VS_POINTf dir = Normalized(m_givenEnd - m_givenStart);
    const VS_POINTf s = m_givenStart + dir * (w * 0.5f), e = m_givenEnd - dir * (w * 0.5f);
    const VS_POINTf mid = (s + e) * 0.5f;
    SetTrack(s - mid, e - mid);

    m_frameWidth = w;
    m_frameHeight = h;
    m_knobOffset = m_direction * (w * m_buttonDistance);
    const VS_POINTf k = m_knobOffset;
    const VS_POINTf knob = KnobPosition();
    // Each cap sits half a frame beyond the point where the knob's travel starts or ends, the
    // track is centred, and the fill starts centred between the travel start and the knob.
    const VS_POINTf startCap = m_start + k - m_direction * (w * 0.5f);
    const VS_POINTf endCap = m_end - k + m_direction * (w * 0.5f);
    const VS_POINTf track = (m_start + m_end) * 0.5f;
    const VS_POINTf fill = (m_start + k + knob) * 0.5f;
    // The track piece covers only the knob's travel, without the two button offsets.
    m_trackLength = (m_end - m_start - k * 2.0f).Length();
    m_fillLength = (knob - (m_start + k)).Length();
    m_pieceTransforms[0].SetPosition2D(startCap.x, startCap.y);
    m_pieceTransforms[1].SetPosition2D(endCap.x, endCap.y);
    m_pieceTransforms[2].SetPosition2D(track.x, track.y);
    m_pieceTransforms[3].SetPosition2D(fill.x, fill.y);

    // Sizes in Piece order; the track and fill have their length in height, and their transforms
    // are turned a quarter turn less below so that height runs along the track.
    const float sizes[kQuads][2] = {{w, h}, {w, h}, {w, h}, {w, h}, {w, h}, {w, m_trackLength}, {w, m_fillLength}};
    for (int i = 0; i < kQuads; ++i) {
        auto quad = std::make_unique<VCTexturedQuad>();
        quad->SetTexture(texture, GetPieceTransform(Piece(i)));
        quad->SetSizeWH(sizes[i][0], sizes[i][1]);
        // Only the knob and track quads wrap in both directions; all others keep the default
        // addressing.
        if (i == Q_KNOB || i == Q_TRACK) quad->state = (quad->state & ~RS::kAddressMask) | kWrapBoth;
        quad->SetHotSpot(HS_MID, 0.0f, 0.0f);
        m_quads[size_t(i)] = std::move(quad);
    }
    // Minus frames start at 0, plus at 3 and knob at 6, each offset by the part's current state;
    // the caps use frames 9 and 11.
    m_quads[Q_MINUS]->SetGridFrame(kFrames, 1, m_states[PART_MINUS], false);
    m_quads[Q_PLUS]->SetGridFrame(kFrames, 1, 3 + m_states[PART_PLUS], false);
    m_quads[Q_KNOB]->SetGridFrame(kFrames, 1, 6 + m_states[PART_KNOB], false);
    m_quads[Q_START_CAP]->SetGridFrame(kFrames, 1, 9, false);
    m_quads[Q_END_CAP]->SetGridFrame(kFrames, 1, 11, false);
    // Track and fill UVs are fitted to their size, then shifted onto frames 10 and 12.
    m_quads[Q_TRACK]->FitUVToSize();
    m_quads[Q_TRACK]->array.OffsetUV(10.0f / kFrames, 0.0f);
    m_quads[Q_FILL]->FitUVToSize();
    m_quads[Q_FILL]->array.OffsetUV(12.0f / kFrames, 0.0f);

    const float pi = std::numbers::pi_v<float>;
    // The angle is acos of the direction's x when the track runs toward larger y, otherwise
    // acos(-x) + π; a left-to-right track gives 2π, the same as no turn.
    const float angle = m_end.y > m_start.y ? std::acos(m_direction.x) : std::acos(-m_direction.x) + pi;
    for (VS_TRANSFORM3& t : m_partTransforms) t.SetAngle(angle);
    m_pieceTransforms[0].SetAngle(angle);
    m_pieceTransforms[1].SetAngle(angle);
    m_pieceTransforms[2].SetAngle(angle - pi * 0.5f);
    m_pieceTransforms[3].SetAngle(angle - pi * 0.5f);
    m_ready = true;
    UpdateFill();
}

void VC_GUI_SLIDER13::UpdateFill() {
    if (!m_ready) return;
    const VS_POINTf from = m_start + m_knobOffset;
    // The fill runs from the start of the knob's travel to the knob, e.g. 60 pixels at value 50 in
    // the base example.
    m_fillLength = (KnobPosition() - from).Length();
    VCTexturedQuad& fill = *m_quads[Q_FILL];
    fill.SetSizeWH(m_frameWidth, m_fillLength);
    // With the hot spot on the top middle, the fill grows from its transform's position, which is
    // the travel start.
    fill.SetHotSpot(HS_MU, 0.0f, 0.0f);
    fill.FitUVToSize();
    fill.array.OffsetUV(12.0f / kFrames, 0.0f);
    m_pieceTransforms[3].SetPosition2D(from.x, from.y);
}

void VC_GUI_SLIDER13::SetValue(float value) {
    VC_BASESLIDER::SetValue(value);
    UpdateFill();
}

VS_GUI_EVENT* VC_GUI_SLIDER13::ApplyPartFrames(VS_GUI_EVENT* event) {
    // Without an event, the fill and part frames stay as they are.
    if (!event || event->kind == GUI_EVENT_NONE) return event;
    UpdateFill();
    if (m_ready) {
        m_quads[Q_MINUS]->SetGridFrame(kFrames, 1, m_states[PART_MINUS], false);
        m_quads[Q_PLUS]->SetGridFrame(kFrames, 1, 3 + m_states[PART_PLUS], false);
        m_quads[Q_KNOB]->SetGridFrame(kFrames, 1, 6 + m_states[PART_KNOB], false);
    }
    return event;
}

VS_GUI_EVENT* VC_GUI_SLIDER13::OnKeyDown() { return ApplyPartFrames(VC_BASESLIDER::OnKeyDown()); }
VS_GUI_EVENT* VC_GUI_SLIDER13::OnPointerMove() { return ApplyPartFrames(VC_BASESLIDER::OnPointerMove()); }

VS_GUI_EVENT* VC_GUI_SLIDER13::OnKeyUp() {
    VS_GUI_EVENT* event = ApplyPartFrames(VC_BASESLIDER::OnKeyUp());
    if (event && m_click) VCCallback::Invoke(m_click, nullptr);
    return event;
}

void VC_GUI_SLIDER13::SetAlpha(float alpha) {
    if (!m_ready) return;
    for (auto& q : m_quads) q->SetAlpha(alpha);
}

void VC_GUI_SLIDER13::DrawWidget() {
    if (!m_ready) return;
    // Caps, track and fill are drawn first, so the buttons and knob end up on top.
    for (Piece p : {Q_START_CAP, Q_END_CAP, Q_TRACK, Q_FILL, Q_MINUS, Q_PLUS, Q_KNOB}) m_quads[p]->DrawWorld();
}

// ---- simple slider ----

VC_GUI_SIMPLE_SLIDER::VC_GUI_SIMPLE_SLIDER(int32_t id, std::string progressTexture, std::string runnerTexture)
    : VC_GUI_OBJECT(id), m_progress(std::move(progressTexture)), m_runnerTexture(std::move(runnerTexture)) {
    m_trackTransform.parent = m_transform;
    // The runner hangs off the track and the track off the widget, so the runner's x is relative
    // to the track's centre.
    m_runnerTransform.parent = &m_trackTransform;
}

VC_GUI_SIMPLE_SLIDER::~VC_GUI_SIMPLE_SLIDER() { Release(); }

void VC_GUI_SIMPLE_SLIDER::Restore() {
    VS_TEXTUREINFO* progress = m_progress.Take();
    VS_TEXTUREINFO* runner = m_runnerTexture.Take();
    // Both textures are needed; with either missing nothing is built or rebound.
    if (!progress || !runner) return;
    if (IsReady()) {
        m_track->VC_MESH::SetTexture(progress);
        m_runner->VC_MESH::SetTexture(runner);
        SetAlpha(m_alpha);
        return;
    }
    m_track.reset();
    m_runner.reset();
    m_hitArea.reset();
    // The track shows half the progress texture's width: the left half is the empty bar and the
    // right half the fill drawn by DrawTrack.
    m_trackSize = VS_POINTf(float(progress->width) * 0.5f, float(progress->height));
    m_track = std::make_unique<VCTexturedQuad>();
    m_track->SetTexture(progress, &m_trackTransform);
    m_track->SetSizeWH(m_trackSize.x, m_trackSize.y);
    m_track->SetHotSpot(HS_MID, 0.0f, 0.0f);
    m_runnerSize = VS_POINTf(float(runner->width), float(runner->height));
    m_runner = std::make_unique<VCTexturedQuad>();
    m_runner->SetTexture(runner, &m_runnerTransform);
    m_runner->SetHotSpot(HS_MID, 0.0f, 0.0f);
    // The runner's centre can travel the track width minus its own width, e.g. 200 − 20 = 180.
    m_travel = m_trackSize.x - m_runnerSize.x;
    // The hit area follows the runner, so only a press on the runner starts a drag.
    m_hitArea =
        std::make_unique<VCHitArea>(VCHitArea::KIND_RECTANGLE, &m_runnerTransform, m_runnerSize.x, m_runnerSize.y);
    // The stored fraction is reapplied, placing the runner for the new sizes.
    SetValue(value);
    SetAlpha(m_alpha);
}

void VC_GUI_SIMPLE_SLIDER::Release() {
    m_progress.GiveBack();
    m_runnerTexture.GiveBack();
    if (m_track && m_progress.Get()) m_track->VC_MESH::SetTexture(m_progress.Get());
    if (m_runner && m_runnerTexture.Get()) m_runner->VC_MESH::SetTexture(m_runnerTexture.Get());
}

// World x of the runner's centre at the left end of its travel.
float VC_GUI_SIMPLE_SLIDER::TrackLeft() const { return WorldPosition(m_trackTransform).x - m_travel * 0.5f; }

void VC_GUI_SIMPLE_SLIDER::SetValue(float v) {
    value = v;
    // The value is a fraction of the travel, 0 at the left end and 1 at the right.
    if (m_track) MoveRunnerTo(TrackLeft() + m_travel * v);
}

void VC_GUI_SIMPLE_SLIDER::MoveRunnerTo(float x) {
    // A runner as wide as the track has nowhere to go.
    if (m_travel <= 0.0f) {
        // A runner at least as wide as the track is centred and the value forced to 0.
        value = 0.0f;
        m_runnerTransform.SetPosition(0.0f, 0.0f, 0.0f);
        return;
    }
    const float left = TrackLeft();
    // The pointer is clamped to the travel and cut to whole pixels: left 100, travel 180, pointer
    // 190 gives value 0.5 and a runner centred on the track.
    x = std::trunc(std::max(x, left));
    value = (std::floor(std::min(left + m_travel, x)) - left) / m_travel;
    m_runnerTransform.SetPosition(value * m_travel - m_travel * 0.5f, 0.0f, 0.0f);
}

VS_GUI_EVENT* VC_GUI_SIMPLE_SLIDER::OnKeyDown() {
    m_event.kind = GUI_EVENT_NONE;
    // Only a press on the runner starts dragging.
    if (!m_hitArea || !m_hitArea->Contains(m_pointerX, m_pointerY)) return nullptr;
    m_dragging = true;
    m_event.kind = GUI_EVENT_PRESS;
    return &m_event;
}

VS_GUI_EVENT* VC_GUI_SIMPLE_SLIDER::OnKeyUp() {
    m_event.kind = GUI_EVENT_NONE;
    if (!m_dragging) return nullptr;
    m_dragging = false;
    m_event.kind = GUI_EVENT_CLICK;
    return &m_event;
}

VS_GUI_EVENT* VC_GUI_SIMPLE_SLIDER::OnPointerMove() {
    m_event.kind = GUI_EVENT_NONE;
    if (!m_dragging) return nullptr;
    // The runner follows only the pointer's x.
    MoveRunnerTo(m_pointerX);
    m_event.kind = GUI_EVENT_DRAG;
    return &m_event;
}

void VC_GUI_SIMPLE_SLIDER::SetAlpha(float alpha) {
    if (m_track) m_track->SetAlpha(alpha);
    if (m_runner) m_runner->SetAlpha(alpha);
}

void VC_GUI_SIMPLE_SLIDER::DrawTrack() {
    const float width = m_trackSize.x;
    // The quad is drawn twice: first the empty left half at full width, then the filled right half
    // cropped to the runner's position.
    m_track->SetUVRect(0.0f, 0.0f, 0.5f, 1.0f);
    m_track->DrawWorld();
    // c is the runner centre's distance from the track's left edge over the track width, e.g. 100
    // of 200 gives 0.5 and UVs 0.5 to 0.75.
    const float c =
        width > 0.0f ? (WorldPosition(m_runnerTransform).x - (WorldPosition(m_trackTransform).x - width * 0.5f)) / width
                     : 0.0f;
    m_track->SetUVRect(0.5f, 0.0f, 0.5f + 0.5f * c, 1.0f);
    m_track->SetWidth(width * c);
    m_track->DrawWorld();
    // Width and UVs are put back so the quad is in its normal state for the next draw.
    m_track->SetWidth(width);
    m_track->SetUVRect(0.0f, 0.0f, 0.5f, 1.0f);
}

void VC_GUI_SIMPLE_SLIDER::DrawWidget() {
    if (!IsReady()) return;
    DrawTrack();
    // The runner is drawn after the track, so it sits on top of the fill.
    m_runner->DrawWorld();
}

}  // namespace VNT
