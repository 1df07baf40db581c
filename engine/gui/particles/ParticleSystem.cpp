/*
 * Runs emitters of 2D particles: ParticleRandom steps one process-wide linear congruential state,
 * Update ages and moves the live particles before deciding whether to emit, and Emit fills the
 * next free slot from randomized ranges of the emitter description. Live particles occupy the
 * first m_liveCount slots of a vector sized to the maximum, and a dying one is overwritten by the
 * last live one, so order is not kept. The sprite drawer renders through one shared quad, the text
 * drawer prints one string at each particle.
 */
#include "gui/particles/ParticleSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/FrameTimer.h"
#include "platform/Clock.h"
#include "render/TextMesh.h"
#include "render/TexturedQuad.h"

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

struct RandomState {
    uint32_t state = 0;
    bool seeded = false;
};

RandomState& Generator() {
    static RandomState generator;
    return generator;
}

}  // namespace

void SeedParticleRandom(uint32_t seed) {
    Generator().state = seed;
    Generator().seeded = true;
}

float ParticleRandom() {
    RandomState& g = Generator();
    // Seeds from the clock at first use unless SeedParticleRandom ran earlier.
    if (!g.seeded) SeedParticleRandom(CurrentClock().NowMs());
    g.state = g.state * 1664525u + 1013904223u;
    // The top 16 bits over 65535 give 0 to 1 inclusive; 65535 itself maps to 1.
    return static_cast<float>(g.state >> 16) * (1.0f / 65535.0f);
}

// With a 2, b 6 and r 0.5 this gives 4.
float ParticleRandomRange(float a, float b) { return (b - a) * ParticleRandom() + a; }

namespace VNT {

void VC_APARTICLE_IMPACT_MAGNET::Apply(VS_PARTICLE& particle, float dt) {
    VS_POINTf pull = m_position.Subtract(particle.position);
    pull.Normalize();
    // The pull has length attraction times dt whatever the distance.
    particle.velocity.AddInPlace(pull.Multiply(m_attraction * dt));
}

bool VC_APARTICLE_SYSTEM::SetMaxParticles(int32_t count) {
    count = std::max(count, 0);
    if (count == m_maxParticles) return true;
    // Shrinking keeps the first live particles: 10 live with count 4 keeps slots 0 to 3.
    m_liveCount = std::min(m_liveCount, count);
    std::vector<VS_PARTICLE> particles(static_cast<size_t>(count));
    std::copy_n(m_particles.begin(), m_liveCount, particles.begin());
    m_particles.swap(particles);
    m_maxParticles = count;
    return true;
}

bool VC_APARTICLE_SYSTEM::SetFrameCount(int32_t count) {
    m_frameCount = std::max(count, 1);
    return true;
}

bool VC_APARTICLE_SYSTEM::SetRows(int32_t rows) {
    m_rows = std::max(rows, 1);
    return true;
}

bool VC_APARTICLE_SYSTEM::SetCols(int32_t cols) {
    m_cols = std::max(cols, 1);
    return true;
}

int32_t VC_APARTICLE_SYSTEM::Start() {
    if (m_state == EMITTING) return 0;
    m_emissionClock = 0.0f;
    m_countdown = m_emissionDelay;
    m_state = EMITTING;
    return 1;
}

int32_t VC_APARTICLE_SYSTEM::Stop() {
    if (m_state == STOPPED) return 0;
    m_state = STOPPED;
    return 1;
}

void VC_APARTICLE_SYSTEM::Update() { Update(FrameDeltaSeconds); }

void VC_APARTICLE_SYSTEM::Update(float dt) {
    UpdateParticles(dt);
    // Stopped systems still move and expire their particles.
    if (m_state == STOPPED) return;
    m_emissionClock += dt;
    // Without loop, emission ends once the clock passes the emission time; an emission time of 0
    // stops on the first update.
    if (m_emissionClock > m_emissionTime && !m_loop) {
        m_state = STOPPED;
        return;
    }
    // The countdown only runs while the pool has room.
    if (m_liveCount < m_maxParticles) {
        m_countdown -= dt;
        // At most one particle per update, so a rate of 100 at 60 updates a second yields about 60
        // a second.
        if (m_countdown <= 0.0f) {
            Emit();
            // A rate of 0 or less emits nothing more.
            m_countdown = m_desc.perSecond > 0.0f ? 1.0f / m_desc.perSecond : FLT_MAX;
        }
    }
}

void VC_APARTICLE_SYSTEM::Emit() {
    if (m_liveCount >= m_maxParticles) return;
    const VS_EMITTER_DESC& d = m_desc;
    // Direction plus or minus spread in degrees; y is negated, so 90 degrees gives heading (0,
    // -1).
    const float angle = (d.direction + d.spread * (2.0f * ParticleRandom() - 1.0f)) * kDegrees;
    const VS_POINTf heading(std::cos(angle), -std::sin(angle));
    // A floor of 0.001 keeps age / life finite in UpdateParticles.
    const float life = std::max(ParticleRandomRange(d.lifeMin, d.lifeMax), 0.001f);
    const float speed = ParticleRandomRange(d.speedMin, d.speedMax);
    const float radial = ParticleRandomRange(d.accelerationMin, d.accelerationMax);
    const float tangential = ParticleRandomRange(d.tangentialMin, d.tangentialMax);
    const float gravitation = ParticleRandomRange(d.gravitationMin, d.gravitationMax);
    const float startAngle = ParticleRandomRange(d.angleMin, d.angleMax) * kDegrees;
    const float spin = ParticleRandomRange(d.spinMin, d.spinMax) * kDegrees;

    // Slot m_liveCount is the first free one, since live particles are packed at the front.
    VS_PARTICLE& p = m_particles[static_cast<size_t>(m_liveCount)];
    p = VS_PARTICLE();
    p.life = life;
    p.age = 0.0f;
    p.position = m_position;
    p.velocity = heading.Multiply(speed);
    p.radialAcceleration = radial;
    p.tangentialAcceleration = tangential;
    p.gravity.Set(0.0f, gravitation);
    p.size = d.sizeStart;
    p.sizeStart = d.sizeStart;
    p.sizeEnd = d.sizeEnd;
    p.angle = startAngle;
    p.spin = spin;
    p.color = d.colorStart;
    p.colorStart = d.colorStart;
    p.colorEnd = d.colorEnd;
    p.frameCount = m_frameCount;
    p.frame = 0;
    // Zero or negative frames per second never advance the frame.
    p.secondsPerFrame = m_framesPerSecond > 0 ? 1.0f / static_cast<float>(m_framesPerSecond) : FLT_MAX;
    p.frameTimer = 0.0f;
    // Moves sizeStart toward sizeEnd by a random share up to sizeRandom: start 32, end 64, random
    // 0.5 and r 0.5 give 40.
    if (d.sizeRandom > 0.0f)
        p.sizeStart.AddInPlace(p.sizeEnd.Subtract(p.sizeStart).Multiply(ParticleRandom() * d.sizeRandom));
    if (d.colorRandom > 0.0f)
        p.colorStart.AddInPlace(p.colorEnd.Subtract(p.colorStart).Scale(ParticleRandom() * d.colorRandom));
    ++m_liveCount;
}

void VC_APARTICLE_SYSTEM::UpdateParticles(float dt) {
    int32_t i = 0;
    while (i < m_liveCount) {
        VS_PARTICLE& p = m_particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.life < p.age) {
            // The last live particle takes the dead one's place and i stays, so it is updated in
            // this same pass.
            p = m_particles[static_cast<size_t>(m_liveCount - 1)];
            --m_liveCount;
            continue;
        }
        VS_POINTf d = p.velocity;
        d.Normalize();
        const VS_POINTf radial = d.Multiply(p.radialAcceleration);
        // Radial acceleration acts along the current velocity direction, tangential along it
        // turned a quarter turn.
        const VS_POINTf tangential = VS_POINTf(-d.y, d.x).Multiply(p.tangentialAcceleration);
        // Position moves with the velocity from before this step's acceleration.
        p.position.AddInPlace(p.velocity.Multiply(dt));
        p.velocity.AddInPlace(p.gravity.Add(radial).Add(tangential).Multiply(dt));
        // Age has not passed life here, so share runs from 0 to 1.
        const float share = p.age / p.life;
        if (p.sizeStart.NotEqual(p.sizeEnd)) p.size = p.sizeStart.Add(p.sizeEnd.Subtract(p.sizeStart).Multiply(share));
        if (p.colorStart.NotEqual(p.colorEnd))
            p.color = p.colorStart.Add(p.colorEnd.Subtract(p.colorStart).Scale(share));
        p.angle += p.spin * dt;
        if (p.frameCount > 1) {
            p.frameTimer += dt;
            // Resetting to 0 drops the leftover time, and the frame wraps at frameCount.
            if (p.secondsPerFrame < p.frameTimer) {
                p.frameTimer = 0.0f;
                p.frame = (p.frame + 1) % p.frameCount;
            }
        }
        if (m_impact) m_impact->Apply(p, dt);
        ++i;
    }
}

int32_t VC_APARTICLE_SYSTEM_S::Draw() {
    // -1 without a quad or transform to draw with.
    if (!m_quad || !m_quad->transform) return -1;
    // Drawn from the last live slot to the first.
    for (int32_t i = m_liveCount - 1; i >= 0; --i) {
        const VS_PARTICLE& p = m_particles[static_cast<size_t>(i)];
        m_quad->SetPosition(p.position.x, p.position.y, 0.0f);
        m_quad->SetRotation(p.angle);
        m_quad->SetSize(p.size);
        m_quad->SetColor(p.color.ToARGB());
        // The quad is shared, so its grid frame is changed only when the next particle needs
        // another.
        if (p.frame != m_lastGridFrame) {
            m_quad->SetGridFrame(m_cols, m_rows, p.frame, false);
            m_lastGridFrame = p.frame;
        }
        m_quad->SetHotSpot(4, 0.0f, 0.0f);
        m_quad->DrawWorld();
    }
    return 1;
}

int32_t VC_APARTICLE_SYSTEM_FONT::Draw() {
    if (!m_textMesh) return -1;
    std::u16string literal;
    literal.reserve(m_text.size());
    for (char16_t c : m_text) {
        literal.push_back(c);
        if (c == u'%') literal.push_back(u'%');
    }
    for (int32_t i = 0; i < m_liveCount; ++i) {
        const VS_PARTICLE& p = m_particles[static_cast<size_t>(i)];
        m_textMesh->GetTransform().rotation.z = p.angle;
        m_textMesh->SetColorF(p.color);
        // The text is shown as it is: every '%' is escaped for the formatter.
        m_textMesh->Printf(p.position.x, p.position.y, literal);
    }
    return 1;
}

}  // namespace VNT
