#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ValueTypes.h"

class VCTexturedQuad;
class VCTextMesh;

// The particles' own generator: one 32-bit linear congruential state for the process, seeded
// from the millisecond clock at first use.
float ParticleRandom();
// Random value between a and b: (b - a) * r + a.
float ParticleRandomRange(float a, float b);
void SeedParticleRandom(uint32_t seed);

struct VS_EMITTER_DESC {
    std::string name;
    float direction = 0.0f;  // degrees
    float spread = 0.0f;     // degrees
    float perSecond = 1.0f;
    float lifeMin = 0.0f, lifeMax = 0.0f;
    float speedMin = 0.0f, speedMax = 0.0f;
    float accelerationMin = 0.0f, accelerationMax = 0.0f;
    float tangentialMin = 0.0f, tangentialMax = 0.0f;  // radians
    float gravitationMin = 0.0f, gravitationMax = 0.0f;
    VS_POINTf sizeStart{32.0f, 32.0f};
    VS_POINTf sizeEnd{32.0f, 32.0f};
    float sizeRandom = 0.0f;
    float angleMin = 0.0f, angleMax = 0.0f;  // degrees
    float spinMin = 0.0f, spinMax = 0.0f;    // degrees per second
    VNT::VS_COLORf colorStart{1.0f, 1.0f, 1.0f, 1.0f};
    VNT::VS_COLORf colorEnd{1.0f, 1.0f, 1.0f, 1.0f};
    float colorRandom = 0.0f;
};

struct VS_PARTICLE {
    float life = 0.0f;
    float age = 0.0f;
    VS_POINTf position;
    VS_POINTf velocity;
    float radialAcceleration = 0.0f;
    float tangentialAcceleration = 0.0f;
    VS_POINTf gravity;
    VS_POINTf size;
    VS_POINTf sizeStart;
    VS_POINTf sizeEnd;
    float angle = 0.0f;  // radians
    float spin = 0.0f;   // radians per second
    VNT::VS_COLORf color;
    VNT::VS_COLORf colorStart;
    VNT::VS_COLORf colorEnd;
    int32_t frameCount = 1;
    int32_t frame = 0;
    float secondsPerFrame = 0.0f;
    float frameTimer = 0.0f;
};

namespace VNT {

// Something that acts on every live particle after it has moved.
class VC_APARTICLE_IMPACT {
public:
    virtual ~VC_APARTICLE_IMPACT() = default;
    virtual void Apply(VS_PARTICLE& particle, float dt) = 0;

    int32_t type = 0;
    std::string name;
};

// Pulls particles toward a point.
class VC_APARTICLE_IMPACT_MAGNET : public VC_APARTICLE_IMPACT {
public:
    VC_APARTICLE_IMPACT_MAGNET() { type = 1; }
    void Apply(VS_PARTICLE& particle, float dt) override;
    void SetAttraction(float attraction) { m_attraction = attraction; }
    void SetPosition(float x, float y) { m_position.Set(x, y); }
    float GetAttraction() const { return m_attraction; }
    VS_POINTf GetPosition() const { return m_position; }

private:
    VS_POINTf m_position;
    float m_attraction = 100.0f;
};

// One emitter with its particles.
class VC_APARTICLE_SYSTEM {
public:
    enum State : int32_t { STOPPED = 0, EMITTING = 1 };

    VC_APARTICLE_SYSTEM() = default;
    virtual ~VC_APARTICLE_SYSTEM() = default;
    VC_APARTICLE_SYSTEM(const VC_APARTICLE_SYSTEM&) = delete;
    VC_APARTICLE_SYSTEM& operator=(const VC_APARTICLE_SYSTEM&) = delete;

    virtual int32_t Draw() = 0;

    bool SetLoop(bool loop) {
        m_loop = loop;
        return true;
    }
    bool SetPosition(const VS_POINTf& p) {
        m_position = p;
        return true;
    }
    bool SetPositionXY(float x, float y) {
        m_position.Set(x, y);
        return true;
    }
    bool SetEmissionTime(float seconds) {
        m_emissionTime = seconds;
        return true;
    }
    bool SetEmissionDelay(float seconds) {
        m_emissionDelay = seconds;
        return true;
    }
    // Negative counts are taken as 0.
    bool SetMaxParticles(int32_t count);
    // Counts below 1 are taken as 1.
    bool SetFrameCount(int32_t count);
    bool SetFramesPerSecond(int32_t fps) {
        m_framesPerSecond = fps;
        return true;
    }
    bool SetRows(int32_t rows);
    bool SetCols(int32_t cols);
    bool SetEmitterDesc(const VS_EMITTER_DESC& desc) {
        m_desc = desc;
        return true;
    }
    bool SetImpact(VC_APARTICLE_IMPACT* impact) {
        m_impact = impact;
        return true;
    }
    void SetName(const std::string& name) { m_name = name; }

    VS_EMITTER_DESC GetEmitterDesc() const { return m_desc; }
    const VS_POINTf& GetPosition() const { return m_position; }
    bool GetLoop() const { return m_loop; }
    float GetEmissionTime() const { return m_emissionTime; }
    float GetEmissionDelay() const { return m_emissionDelay; }
    int32_t GetMaxParticles() const { return m_maxParticles; }
    int32_t GetFrameCount() const { return m_frameCount; }
    int32_t GetFramesPerSecond() const { return m_framesPerSecond; }
    int32_t GetRows() const { return m_rows; }
    int32_t GetCols() const { return m_cols; }
    int32_t GetState() const { return m_state; }
    int32_t GetLiveCount() const { return m_liveCount; }
    const VS_PARTICLE& GetParticle(int32_t index) const { return m_particles[static_cast<size_t>(index)]; }
    VC_APARTICLE_IMPACT* GetImpact() const { return m_impact; }
    const std::string& GetName() const { return m_name; }

    // 1 when it began emitting, 0 when it already was.
    int32_t Start();
    // 1 when it stopped, 0 when it already was stopped.
    int32_t Stop();
    // Moves the particles and emits (dt = the frame delta).
    void Update();
    void Update(float dt);
    void Emit();

protected:
    void UpdateParticles(float dt);

    bool m_loop = false;
    VS_POINTf m_position;
    float m_emissionTime = 0.0f;
    float m_emissionDelay = 0.0f;
    int32_t m_maxParticles = 0;
    int32_t m_frameCount = 1;
    int32_t m_framesPerSecond = 1;
    int32_t m_rows = 1;
    int32_t m_cols = 1;
    int32_t m_state = STOPPED;
    VS_EMITTER_DESC m_desc;
    VC_APARTICLE_IMPACT* m_impact = nullptr;
    std::vector<VS_PARTICLE> m_particles;
    float m_emissionClock = 0.0f;
    float m_countdown = 0.0f;
    int32_t m_liveCount = 0;
    std::string m_name;
};

// Draws every particle through one shared textured quad.
class VC_APARTICLE_SYSTEM_S : public VC_APARTICLE_SYSTEM {
public:
    explicit VC_APARTICLE_SYSTEM_S(VCTexturedQuad* quad = nullptr) : m_quad(quad) {}
    int32_t Draw() override;
    void SetQuad(VCTexturedQuad* quad) {
        m_quad = quad;
        m_lastGridFrame = -1;
    }

private:
    VCTexturedQuad* m_quad;
    // The frame last set on the quad; none at first, as the quad starts on the whole sheet.
    int32_t m_lastGridFrame = -1;
};

// Draws the same text at every particle through one shared text mesh.
class VC_APARTICLE_SYSTEM_FONT : public VC_APARTICLE_SYSTEM {
public:
    explicit VC_APARTICLE_SYSTEM_FONT(VCTextMesh* textMesh = nullptr) : m_textMesh(textMesh) {}
    int32_t Draw() override;
    void SetTextMesh(VCTextMesh* textMesh) { m_textMesh = textMesh; }
    void SetText(const std::u16string& text) { m_text = text; }
    const std::u16string& GetText() const { return m_text; }

private:
    VCTextMesh* m_textMesh;
    std::u16string m_text;
};

}  // namespace VNT
