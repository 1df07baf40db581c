#pragma once
// Sliders: the value slider along a track with minus, plus and knob (drawn from a 13-frame strip
// by VC_GUI_SLIDER13) and the plain horizontal slider holding a fraction from 0 to 1.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/widgets/GuiObject.h"
#include "gui/widgets/WidgetTexture.h"

class VCHitArea;
class VCTexturedQuad;

namespace VNT {

class VC_BASESLIDER : public VC_GUI_OBJECT {
public:
    enum Part : int { PART_MINUS = 0, PART_PLUS = 1, PART_KNOB = 2 };
    enum State : int32_t { STATE_IDLE = 0, STATE_HOVER = 1, STATE_PRESSED = 2 };

    VC_BASESLIDER(int32_t id, float startX, float startY, float endX, float endY, float knobSize, float radius,
                  float buttonDistance, float minimum, float maximum, float step, float value);
    ~VC_BASESLIDER() override;

    VS_GUI_EVENT* Update() override;
    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;

    // Clamped to the range; places the knob and fires the value-changed closure.
    virtual void SetValue(float value);

    // Pulls both ends in by half the knob size, moves the widget to their midpoint and makes the
    // ends relative to it.
    void PlaceEndPoints(VS_POINTf start, VS_POINTf end, float knobSize);
    void SetTrack(VS_POINTf start, VS_POINTf end);
    void SetRange(float minimum, float maximum);
    void SetKnobSize(float size);
    // The pointer lies in the thin ellipse around the track.
    bool IsPointerNearTrack() const;
    // Owned; fired without an argument, so its own user data is passed.
    void SetValueChangedCallback(VCCallback* callback);
    VCCallback* GetValueChangedCallback() const { return m_valueChanged; }

    float GetValue() const { return m_value; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    float GetStep() const { return m_step; }
    VS_POINTf GetStart() const { return m_start; }
    VS_POINTf GetEnd() const { return m_end; }
    float GetKnobSize() const { return m_knobSize; }
    int32_t GetState(Part part) const { return m_states[part]; }
    bool IsDragging() const { return m_dragging; }
    VS_TRANSFORM3* GetPartTransform(Part part) { return &m_partTransforms[part]; }
    VCHitArea* GetHitArea(Part part) const { return m_hitAreas[part].get(); }

protected:
    void DragKnob();
    // True when the part's hover state changed (kind 3 or 4 set).
    bool UpdatePartHover(Part part);
    VS_POINTf KnobPosition() const { return m_partTransforms[PART_KNOB].GetPosition2D(); }

    float m_buttonOffset = 0.0f;
    float m_minimum = 0.0f, m_maximum = 100.0f, m_step = 5.0f, m_value = 0.0f;
    VS_POINTf m_start, m_end;
    // The ends as given, before they were pulled in for a knob size.
    VS_POINTf m_givenStart, m_givenEnd;
    float m_knobSize = 0.0f;
    std::array<int32_t, 3> m_states{};
    bool m_dragging = false;
    VS_POINTf m_valueStep, m_offset, m_direction;
    std::array<std::unique_ptr<VCHitArea>, 3> m_hitAreas;
    std::array<VS_TRANSFORM3, 3> m_partTransforms;
    VCCallback* m_valueChanged = nullptr;
    float m_buttonDistance = 1.5f;
};

class VC_GUI_SLIDER13 : public VC_BASESLIDER {
public:
    static constexpr int32_t kType = 11;
    static constexpr int kFrames = 13;
    enum Piece : int { Q_MINUS, Q_PLUS, Q_KNOB, Q_START_CAP, Q_END_CAP, Q_TRACK, Q_FILL, kQuads };

    VC_GUI_SLIDER13(int32_t id, std::string textureName, VS_POINTf start, VS_POINTf end, float radius,
                    float buttonDistance, float minimum, float maximum, float step, float value);
    ~VC_GUI_SLIDER13() override;

    // Reports nothing: the strip slider reacts to pointer and key events only.
    VS_GUI_EVENT* Update() override { return nullptr; }
    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;
    void SetValue(float value) override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    bool IsReady() const { return m_ready; }
    VCTexturedQuad* GetQuad(Piece piece) const { return m_quads[piece].get(); }
    VS_TRANSFORM3* GetPieceTransform(Piece piece);
    float GetFillLength() const { return m_fillLength; }
    float GetTrackLength() const { return m_trackLength; }

protected:
    void DrawWidget() override;

private:
    void BuildSprites(VS_TEXTUREINFO* texture);
    void UpdateFill();
    VS_GUI_EVENT* ApplyPartFrames(VS_GUI_EVENT* event);

    VCWidgetTexture m_texture;
    std::array<std::unique_ptr<VCTexturedQuad>, kQuads> m_quads;
    // Start cap, end cap, track and fill.
    std::array<VS_TRANSFORM3, 4> m_pieceTransforms;
    float m_frameWidth = 0.0f, m_frameHeight = 0.0f;
    VS_POINTf m_knobOffset;
    float m_trackLength = 0.0f, m_fillLength = 0.0f;
    bool m_ready = false;
};

class VC_GUI_SIMPLE_SLIDER : public VC_GUI_OBJECT {
public:
    VC_GUI_SIMPLE_SLIDER(int32_t id, std::string progressTexture, std::string runnerTexture);
    ~VC_GUI_SIMPLE_SLIDER() override;

    VS_GUI_EVENT* OnKeyUp() override;
    VS_GUI_EVENT* OnKeyDown() override;
    VS_GUI_EVENT* OnPointerMove() override;
    void Restore() override;
    void Release() override;
    void SetAlpha(float alpha) override;

    // Stored at once; the runner moves there once the slider is built.
    void SetValue(float value);
    // The runner under a window x, clamped to the track; sets the value.
    void MoveRunnerTo(float x);

    float value = 0.0f;

    bool IsDragging() const { return m_dragging; }
    bool IsReady() const { return m_track && m_runner && m_hitArea; }
    float GetTravel() const { return m_travel; }
    VS_TRANSFORM3* GetTrackTransform() { return &m_trackTransform; }
    VS_TRANSFORM3* GetRunnerTransform() { return &m_runnerTransform; }
    VCTexturedQuad* GetTrack() const { return m_track.get(); }
    VCTexturedQuad* GetRunner() const { return m_runner.get(); }

protected:
    void DrawWidget() override;

private:
    void DrawTrack();
    float TrackLeft() const;

    VCWidgetTexture m_progress;
    VCWidgetTexture m_runnerTexture;
    VS_POINTf m_runnerSize, m_trackSize;
    std::unique_ptr<VCTexturedQuad> m_track;
    std::unique_ptr<VCTexturedQuad> m_runner;
    std::unique_ptr<VCHitArea> m_hitArea;
    VS_TRANSFORM3 m_trackTransform;
    VS_TRANSFORM3 m_runnerTransform;
    bool m_dragging = false;
    float m_travel = 0.0f;
};

}  // namespace VNT
