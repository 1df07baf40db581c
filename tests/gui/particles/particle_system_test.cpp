/*
 * Drives the particle simulation directly, without a library or renderer. Plain only overrides
 * Draw, so Update and Emit run emission, ageing, integration and frame stepping alone. Where
 * results depend on random draws, tests seed the shared generator with SeedParticleRandom(0) and
 * compare against values built from its first outputs. The cases cover emission rate, delay,
 * emission time, the particle cap and the life floor, and motion by direction, integration order,
 * animation frames and magnet pull.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/particles/ParticleSystem.h"

namespace {

using VNT::VC_APARTICLE_SYSTEM;

// A system that draws nothing: the simulation alone.
class Plain : public VC_APARTICLE_SYSTEM {
public:
    // Answers 1 so Plain is a concrete system; nothing is rendered.
    int32_t Draw() override { return 1; }
};

// Builds a descriptor with the given rate and a fixed 100 s life, so no particle dies during a
// test unless that test lowers the life.
VS_EMITTER_DESC LongLived(float perSecond) {
    VS_EMITTER_DESC d;
    d.perSecond = perSecond;
    d.lifeMin = d.lifeMax = 100.0f;
    return d;
}

TEST(ParticleRandomTest, FirstValuesFromSeedZero) {
    SeedParticleRandom(0);
    EXPECT_FLOAT_EQ(ParticleRandom(), 15470.0f / 65535.0f);
    EXPECT_FLOAT_EQ(ParticleRandom(), 18256.0f / 65535.0f);
    // These are the first three outputs after seeding with 0. The range form maps the third as 10
    // + (20-10)*r.
    EXPECT_FLOAT_EQ(ParticleRandomRange(10.0f, 20.0f), 10.0f + 10.0f * (53708.0f / 65535.0f));
}

// Start answers 1 only on a stopped system and Stop only on a running one, and each repeat answers
// 0.
TEST(ParticleSystemTest, StartAndStopAnswers) {
    Plain s;
    EXPECT_EQ(s.Stop(), 0);
    EXPECT_EQ(s.Start(), 1);
    EXPECT_EQ(s.Start(), 0);
    EXPECT_EQ(s.Stop(), 1);
    EXPECT_EQ(s.Stop(), 0);
}

// A sprite or text system with no quad or text mesh attached refuses to draw and answers -1.
TEST(ParticleSystemTest, DrawingWithoutAQuadOrTextMeshAnswersMinusOne) {
    VNT::VC_APARTICLE_SYSTEM_S sprites;
    VNT::VC_APARTICLE_SYSTEM_FONT texts;
    EXPECT_EQ(sprites.Draw(), -1);
    EXPECT_EQ(texts.Draw(), -1);
}

TEST(ParticleSystemTest, EmissionRateIsOnePerIntervalAtMostOnePerUpdate) {
    struct Case {
        float perSecond;
        float dt;
        int updates;
        int expected;
    };
    // One particle per 1/perSecond interval, but at most one per Update. At 8/s, 64 steps of 1/64
    // s give 8. At 100/s, 60 updates give 60, not 100. At 1/s, 8 steps of 0.25 s (2 s) give 2.
    const Case cases[] = {
        {8.0f, 1.0f / 64.0f, 64, 8},     // one every 8th update
        {100.0f, 1.0f / 60.0f, 60, 60},  // not 100 a second: one per update
        {1.0f, 0.25f, 8, 2},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh looping system with room for 1000, so neither the cap nor the
        // emission time cuts it short.
        Plain s;
        s.SetLoop(true);
        s.SetMaxParticles(1000);
        s.SetEmitterDesc(LongLived(c.perSecond));
        s.Start();
        for (int i = 0; i < c.updates; ++i) s.Update(c.dt);
        EXPECT_EQ(s.GetLiveCount(), c.expected) << c.perSecond;
    }
}

TEST(ParticleSystemTest, EmissionDelayAndNonLoopingEmissionTime) {
    Plain s;
    s.SetMaxParticles(100);
    s.SetEmitterDesc(LongLived(4.0f));
    s.SetEmissionDelay(0.5f);
    s.SetEmissionTime(1.0f);
    s.Start();
    // The first 0.25 s is inside the 0.5 s delay, so nothing is emitted.
    s.Update(0.25f);
    EXPECT_EQ(s.GetLiveCount(), 0);
    s.Update(0.25f);  // the delay is over
    EXPECT_EQ(s.GetLiveCount(), 1);
    // Three more steps bring the elapsed time to 1.25 s.
    for (int i = 0; i < 3; ++i) s.Update(0.25f);
    EXPECT_EQ(s.GetState(), VC_APARTICLE_SYSTEM::STOPPED);  // the clock passed 1 s
    // Stopping ends only emission, and the particles keep their 100 s life.
    const int live = s.GetLiveCount();
    s.Update(1.0f);
    EXPECT_EQ(s.GetLiveCount(), live);  // they fly on after the stop
}

TEST(ParticleSystemTest, MaximumHoldsEmissionUntilOneDies) {
    Plain s;
    s.SetLoop(true);
    s.SetMaxParticles(5);
    VS_EMITTER_DESC d = LongLived(10.0f);
    d.lifeMin = d.lifeMax = 10.0f;
    s.SetEmitterDesc(d);
    s.Start();
    // At 10/s with 0.1 s steps, one particle is emitted per update, so the cap of 5 is reached
    // after five updates and emission then waits.
    for (int i = 0; i < 50; ++i) s.Update(0.1f);  // 5 s
    EXPECT_EQ(s.GetLiveCount(), 5);
    // After 102 updates (10.2 s in all) the first-born particles have reached their 10 s life and
    // been replaced, so slot 0 now holds a younger particle.
    for (int i = 0; i < 52; ++i) s.Update(0.1f);  // the first one dies after 10 s
    EXPECT_EQ(s.GetLiveCount(), 5);
    EXPECT_LT(s.GetParticle(0).age, 10.0f);
}

TEST(ParticleSystemTest, ShortestLifeAndDeathReplacesWithTheLast) {
    Plain s;
    s.SetLoop(true);
    s.SetMaxParticles(3);
    s.SetEmitterDesc(VS_EMITTER_DESC());  // everything default: life 0 becomes 0.001 s
    s.Start();
    // A zero step still emits the first particle.
    s.Update(0.0f);
    ASSERT_EQ(s.GetLiveCount(), 1);
    EXPECT_FLOAT_EQ(s.GetParticle(0).life, 0.001f);
    // 0.002 s exceeds the 0.001 s life, so the particle dies and the count drops to zero.
    s.Update(0.002f);
    EXPECT_EQ(s.GetLiveCount(), 0);
}

TEST(ParticleSystemTest, DirectionNinetyPointsUpTheScreen) {
    SeedParticleRandom(0);
    Plain s;
    s.SetMaxParticles(1);
    s.SetPositionXY(100, 200);
    VS_EMITTER_DESC d = LongLived(1.0f);
    // Screen y grows downward, so 90 degrees at speed 100 gives a velocity of (0, -100).
    d.direction = 90.0f;
    d.speedMin = d.speedMax = 100.0f;
    s.SetEmitterDesc(d);
    // Emit spawns a particle at the system position right away, with no Start or Update needed.
    s.Emit();
    const VS_PARTICLE& p = s.GetParticle(0);
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.velocity.y, -100.0f);
    EXPECT_FLOAT_EQ(p.position.x, 100.0f);
}

TEST(ParticleSystemTest, RandomDrawsFollowTheFixedOrder) {
    SeedParticleRandom(0);
    Plain s;
    s.SetMaxParticles(1);
    VS_EMITTER_DESC d;
    d.spread = 10.0f;                        // draw 1
    d.lifeMin = 1.0f, d.lifeMax = 2.0f;      // draw 2
    d.speedMin = 0.0f, d.speedMax = 100.0f;  // draw 3
    s.SetEmitterDesc(d);
    s.Emit();
    // Draws are consumed in the order spread, life, speed, using the seed-0 outputs from the
    // random test. The spread offset is spread*(2r1-1) degrees, turned into radians, the life is 1
    // + r2, and the speed is 100*r3.
    const float r1 = 15470.0f / 65535.0f, r2 = 18256.0f / 65535.0f, r3 = 53708.0f / 65535.0f;
    const VS_PARTICLE& p = s.GetParticle(0);
    const float angle = (10.0f * (2.0f * r1 - 1.0f)) * 3.14159265f / 180.0f;
    EXPECT_FLOAT_EQ(p.life, 1.0f + r2);
    EXPECT_NEAR(p.velocity.x, 100.0f * r3 * std::cos(angle), 1e-3f);
    EXPECT_NEAR(p.velocity.y, -100.0f * r3 * std::sin(angle), 1e-3f);
}

TEST(ParticleSystemTest, IntegrationMovesThenAccelerates) {
    Plain s;
    s.SetMaxParticles(1);
    VS_EMITTER_DESC d = LongLived(1.0f);
    d.speedMin = d.speedMax = 10.0f;               // along +x
    d.gravitationMin = d.gravitationMax = 20.0f;   // down the screen
    d.accelerationMin = d.accelerationMax = 5.0f;  // along the motion
    d.sizeEnd = VS_POINTf(0.0f, 0.0f);             // shrinks over the life
    d.spinMin = d.spinMax = 90.0f;
    s.SetEmitterDesc(d);
    s.Emit();
    // In one 0.5 s step the position first moves by the old velocity (10*0.5 = 5 along x). The
    // velocity then gains acceleration 5*0.5 = 2.5 along the motion, giving 12.5, and gravitation
    // 20*0.5 = 10 down y.
    s.Update(0.5f);
    const VS_PARTICLE& p = s.GetParticle(0);
    EXPECT_FLOAT_EQ(p.position.x, 5.0f);  // the velocity before this step
    EXPECT_FLOAT_EQ(p.position.y, 0.0f);
    EXPECT_FLOAT_EQ(p.velocity.x, 12.5f);
    EXPECT_FLOAT_EQ(p.velocity.y, 10.0f);
    // The size moves linearly from start to end over the life, so 0.5 s of a 100 s life leaves
    // 99.5% of the start size. This check shows the default start size is 32.
    EXPECT_FLOAT_EQ(p.size.x, 32.0f * (1.0f - 0.5f / 100.0f));
    // A spin of 90 degrees per second for 0.5 s turns the particle 45 degrees, stored in radians
    // as pi/4.
    EXPECT_NEAR(p.angle, 3.14159265f / 4.0f, 1e-6f);
}

TEST(ParticleSystemTest, FramesAdvanceWhenTheIntervalIsStrictlyExceeded) {
    Plain s;
    s.SetMaxParticles(1);
    s.SetFrameCount(4);
    s.SetFramesPerSecond(8);
    s.SetEmitterDesc(LongLived(1.0f));
    s.Emit();
    const float dt = 1.0f / 16.0f;
    std::vector<int> frames;
    // At 8 fps the interval is 0.125 s and each step is 0.0625 s. After every advance the next one
    // again takes three steps, so the timer restarts instead of carrying the overshoot, and frame
    // 3 wraps back to 0.
    for (int i = 0; i < 12; ++i) {
        s.Update(dt);
        frames.push_back(s.GetParticle(0).frame);
    }
    // 1/8 s exactly is not past the interval; the third sixteenth is.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0}));
}

TEST(ParticleSystemTest, MagnetPullsAtItsAttraction) {
    Plain s;
    s.SetMaxParticles(1);
    s.SetEmitterDesc(LongLived(1.0f));
    VNT::VC_APARTICLE_IMPACT_MAGNET magnet;
    magnet.SetPosition(100, 0);
    // A default magnet attracts at 100.
    EXPECT_FLOAT_EQ(magnet.GetAttraction(), 100.0f);
    s.SetImpact(&magnet);
    s.Emit();
    s.Update(0.1f);
    // From the origin towards (100, 0), the velocity gains 100 * 0.1 = 10 along x and nothing
    // along y.
    EXPECT_FLOAT_EQ(s.GetParticle(0).velocity.x, 10.0f);
    EXPECT_FLOAT_EQ(s.GetParticle(0).velocity.y, 0.0f);
}

TEST(ParticleSystemTest, SetMaxParticlesKeepsLiveParticlesAndClampsCounts) {
    Plain s;
    s.SetMaxParticles(4);
    s.SetEmitterDesc(LongLived(1.0f));
    for (int i = 0; i < 4; ++i) s.Emit();
    s.Emit();  // full: nothing more
    EXPECT_EQ(s.GetLiveCount(), 4);
    // Lowering the maximum drops the live particles beyond the new count.
    s.SetMaxParticles(2);
    EXPECT_EQ(s.GetLiveCount(), 2);
    // A negative maximum becomes 0 and drops every particle. Frame count, rows and columns are
    // each raised to at least 1.
    s.SetMaxParticles(-3);
    EXPECT_EQ(s.GetMaxParticles(), 0);
    EXPECT_EQ(s.GetLiveCount(), 0);
    s.SetFrameCount(0);
    s.SetRows(0);
    s.SetCols(-1);
    EXPECT_EQ(s.GetFrameCount(), 1);
    EXPECT_EQ(s.GetRows(), 1);
    EXPECT_EQ(s.GetCols(), 1);
}

}  // namespace
