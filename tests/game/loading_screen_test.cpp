/*
 * Tests a loading screen that runs a job function on another thread while it shows a layout read
 * from screen_loading.xml and a timed sequence of splash images. Each screen is built from a job,
 * given one empty update, and then started. The tests poll HasJobReturned and drive frames through
 * the shared FrameDeltaSeconds. The jobs report progress through the loader, and the global
 * gRelease flag lets a job be held at 100 per cent while the screen is checked. A screen finishes
 * only once its job has returned and its splashes are shown or skipped, and a failing job ends the
 * game's frame loop.
 */
#include "app/LoadingScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/GameEntry.h"
#include "app/GameGlobals.h"
#include "core/FrameTimer.h"
#include "game_environment.h"
#include "render/TexturedQuad.h"

namespace {

using gametest::GameEnvironment;

// ---- fixture jobs ----

std::atomic<bool> gRelease{false};

// Sets full progress and returns 1 at once, so the job is done as soon as its thread runs.
int32_t QuickJob(VNT::VC_LOADER* loader) {
    loader->SetProgress(100);
    return 1;
}

// Reaches 100 at once, then waits to be released before it returns.
int32_t BlockedJob(VNT::VC_LOADER* loader) {
    loader->SetProgress(100);
    while (!gRelease.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// Fails part way, naming a resource through the screen that the loader is, and returns a negative
// code; the failure test expects that file name in the error message.
int32_t FailingJob(VNT::VC_LOADER* loader) {
    loader->SetProgress(10);
    static_cast<gcLoadingScreen*>(loader)->SetFailedResource("data/share/main/other player_template.xml");
    return -112;
}

// Polls HasJobReturned every millisecond for up to 5000 tries, about five seconds, before
// asserting that the job's thread has returned.
void WaitForReturn(gcLoadingScreen& screen) {
    for (int i = 0; i < 5000 && !screen.HasJobReturned(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(screen.HasJobReturned());
}

class LoadingScreenThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is a global shared with BlockedJob, so it is reset before each test; left set
        // from an earlier test, it would let the job return at once.
        gRelease = false;
        ASSERT_TRUE(env.Start());
    }
    void TearDown() override { FrameDeltaSeconds = 0.0f; }

    // Writes a fixed background, logo and twelve-frame animation on a 4 by 3 grid, followed by
    // whatever splashes element the test passes.
    void Layout(const std::string& splashes) {
        env.Write("data/share/main/other/screen_loading.xml",
                  "<s><background><FILE>data/share/image/gui ear_line.tga</FILE></background><logo><FILE>data/"
                  "share/image/gui ear_tile.tga</FILE></logo><animation><FILE>data/share/image/gui "
                  "ear_tile.tga</FILE><ANIMATION grid='4 3' frames='12'/></animation>" +
                      splashes + "</s>");
    }

    // One frame with the given delta; the process's very first loading update does nothing, so
    // every screen gets one empty update first.
    static void Frame(gcLoadingScreen& screen, float delta) {
        FrameDeltaSeconds = delta;
        screen.Update();
    }
    static std::unique_ptr<gcLoadingScreen> Make(VNT::VC_LOADER::JobFunction job) {
        auto screen = std::make_unique<gcLoadingScreen>(job);
        Frame(*screen, 0.0f);
        return screen;
    }

    // Writes a single-colour TGA of w by h pixels into the data folder under the given name.
    void Splash(const char* name, int w, int h) { testsupport::WriteTga(env.data.Path() / name, w, h, 0xff336699u); }

    GameEnvironment env;
};

// ---- layout ----

TEST_F(LoadingScreenThreadTest, Defaults) {
    // An empty splashes element, so every setting checked below is a default.
    Layout("<splashes/>");
    auto screen = Make(QuickJob);
    EXPECT_FLOAT_EQ(screen->GetFadeTime(), 0.2f);
    EXPECT_FLOAT_EQ(screen->GetTimePerSplash(), 2.0f);
    EXPECT_FALSE(screen->HasBackColor());
    EXPECT_TRUE(screen->GetSplashes().empty());
    // No splashes: finished as soon as the job is done.
    EXPECT_FALSE(screen->IsFinished());
    // Start runs the job on its thread, and WaitForReturn blocks until it has returned.
    screen->Start();
    WaitForReturn(*screen);
    EXPECT_TRUE(screen->IsFinished());
}

TEST_F(LoadingScreenThreadTest, SplashesBackColourPositionsAndBadFilesLeftOut) {
    // Two readable images and one file of plain text, so that missing and unreadable splashes can
    // be seen left out.
    Splash("one.tga", 40, 20);
    Splash("three.tga", 30, 10);
    env.Write("garbage.tga", "not an image at all");
    Layout(
        "<splashes time_per_splash='1.5' time_fade='0.5' back_color='128 255 0 0'>"
        "<s><FILE>one.tga</FILE><POS>100 200</POS></s>"
        "<s><FILE>missing.tga</FILE></s>"
        "<s><FILE>garbage.tga</FILE></s>"
        "<s><FILE>three.tga</FILE><POS>300 400</POS><HOT_SPOT></HOT_SPOT></s>"
        "</splashes>");
    auto screen = Make(QuickJob);
    EXPECT_FLOAT_EQ(screen->GetFadeTime(), 0.5f);
    EXPECT_FLOAT_EQ(screen->GetTimePerSplash(), 1.5f);
    // Of the four s entries only the two readable images remain, in file order.
    ASSERT_EQ(screen->GetSplashes().size(), 2u);
    const VCTexturedQuad& one = *screen->GetSplashes()[0];
    const VCTexturedQuad& three = *screen->GetSplashes()[1];
    EXPECT_EQ(one.texture->width, 40);
    EXPECT_EQ(three.texture->width, 30);
    EXPECT_FLOAT_EQ(one.transform->position.x, 100.0f);
    EXPECT_FLOAT_EQ(one.transform->position.y, 200.0f);
    EXPECT_FLOAT_EQ(one.transform->pivot.x, 0.0f);     // no hot spot: the corner at the position
    EXPECT_FLOAT_EQ(three.transform->pivot.x, 15.0f);  // an empty HOT_SPOT centres
    EXPECT_FLOAT_EQ(three.transform->pivot.y, 5.0f);
    ASSERT_TRUE(screen->HasBackColor());
    const VNT::G_SPRITE& back = screen->GetBackColor();
    // The position is half the size, so the back-colour sprite is centred on the area it covers,
    // stretched from a texture 2 pixels wide.
    EXPECT_FLOAT_EQ(back.GetWidth(), 1024.0f);
    EXPECT_FLOAT_EQ(back.GetHeight(), 768.0f);
    EXPECT_FLOAT_EQ(back.transform->position.x, 512.0f);
    EXPECT_FLOAT_EQ(back.transform->position.y, 384.0f);
    ASSERT_EQ(back.texture->width, 2);
    // Textures go back with the screen.
    env.device.ProcessPendingTextures();
    // The handles are taken before the reset because the quads go with the screen; the fake GPU's
    // table starts at index 0, so handle - 1 finds each texture.
    const auto handles = {one.texture->texture, three.texture->texture, back.texture->texture};
    screen.reset();
    for (VNT::GpuTexture handle : handles) EXPECT_FALSE(env.gpu->textures.at(handle - 1).alive) << handle;
}

// ---- timing, skips and fades ----

TEST_F(LoadingScreenThreadTest, SplashTimingSkipsAndFades) {
    Splash("a.tga", 8, 8);
    Splash("b.tga", 8, 8);
    Splash("c.tga", 8, 8);
    Layout(
        "<splashes time_per_splash='1.0' time_fade='0.4'><s><FILE>a.tga</FILE></s><s><FILE>b.tga</FILE></s>"
        "<s><FILE>c.tga</FILE></s></splashes>");
    auto screen = Make(QuickJob);
    screen->Start();
    WaitForReturn(*screen);
    // Nine frames of 0.1 s make 0.9 s, short of time_per_splash 1.0, so the index stays at 0.
    for (int i = 0; i < 9; ++i) Frame(*screen, 0.1f);
    EXPECT_EQ(screen->GetSplashIndex(), 0u);
    Frame(*screen, 0.1f);  // 1.0 s: the first splash starts fading
    EXPECT_EQ(screen->GetSplashIndex(), 1u);
    const VCTexturedQuad& a = *screen->GetSplashes()[0];
    // At the switch the first splash is still fully opaque, because its fade only starts here.
    EXPECT_EQ(a.storage[0].color >> 24, 0xFFu);
    Frame(*screen, 0.1f);
    Frame(*screen, 0.1f);
    // Two more frames put it 0.2 s into the 0.4 s fade, so its alpha lies strictly between 0 and
    // 255.
    const uint32_t halfway = a.storage[0].color >> 24;
    EXPECT_LT(halfway, 0xFFu);
    EXPECT_GT(halfway, 0u);
    // Five more frames reach 0.7 s past the switch, beyond the fade time, so the splash ends at
    // alpha 0 with white colour bits.
    for (int i = 0; i < 5; ++i) Frame(*screen, 0.1f);
    EXPECT_EQ(a.storage[0].color, 0x00FFFFFFu);  // faded to transparent white
    // One skip per press, restarting the timer; skips go past the end.
    EXPECT_FALSE(screen->IsFinished());
    // The skip moves from index 1 to 2 while c is still to show, so the screen has not finished.
    screen->SkipSplash();
    EXPECT_EQ(screen->GetSplashIndex(), 2u);
    EXPECT_FALSE(screen->IsFinished());
    screen->SkipSplash();
    screen->SkipSplash();
    // Three skips from index 1 reach 4, past the last index 2, so the index is not held at the
    // splash count.
    EXPECT_EQ(screen->GetSplashIndex(), 4u);
    EXPECT_TRUE(screen->IsFinished());
    EXPECT_TRUE(screen->IsFinished());  // sticky
}

TEST_F(LoadingScreenThreadTest, DrawOrderAndBackColourAlpha) {
    Splash("a.tga", 8, 8);
    Splash("b.tga", 16, 16);
    Layout("<splashes back_color='200 10 20 30'><s><FILE>a.tga</FILE></s><s><FILE>b.tga</FILE></s></splashes>");
    auto screen = Make(QuickJob);
    auto& splashes = screen->GetSplashes();
    // The first splash is set to half alpha to show that the back colour drawn under it takes the
    // same alpha.
    splashes[0]->SetAlpha(0.5f);
    env.device.BeginFrame();
    env.gpu->ClearLog();
    screen->Draw();
    env.device.Flush();
    // Each draw is matched to a splash or to the back colour by its GPU texture handle.
    const auto handle = [](const VS_TEXTUREINFO* t) { return t->texture; };
    const VNT::GpuTexture back = handle(screen->GetBackColor().texture);
    std::vector<VNT::GpuTexture> order;
    std::vector<uint32_t> backAlpha;
    for (const auto& draw : env.gpu->draws) {
        order.push_back(draw.texture);
        // The alpha of each back-colour draw is kept in draw order, read from its first vertex.
        if (draw.texture == back) backAlpha.push_back(draw.vertices[0].color >> 24);
    }
    ASSERT_GE(order.size(), 4u);
    // Background, logo and animation first, then each splash from the last to the first over
    // the back colour: the first splash ends on top.
    const std::vector<VNT::GpuTexture> tail(order.end() - 4, order.end());
    EXPECT_EQ(tail,
              (std::vector<VNT::GpuTexture>{back, handle(splashes[1]->texture), back, handle(splashes[0]->texture)}));
    // The back colour under the last splash is opaque, while the one under the first carries the
    // alpha that SetAlpha(0.5f) gave that splash.
    EXPECT_EQ(backAlpha, (std::vector<uint32_t>{0xFF, splashes[0]->storage[0].color >> 24}));
}

// ---- the job and the windows ----

TEST_F(LoadingScreenThreadTest, FinishedOnlyOnceTheJobHasReturnedAndWindowsWaitForIt) {
    Layout("<splashes/>");
    // Fullscreen on a wide desktop: the ears show whether the game's layer is drawn.
    gcGameGlobals::SetFullscreen(true);
    // The desktop is wider than the game, which leaves room at the sides for the ears.
    GameEnvironment::SetDesktop(1920, 1080);
    gcGameGlobals::ApplyScreenMode();
    // BlockedJob sets progress to 100 and then waits on gRelease, so the screen can be checked
    // with full progress and a job still running.
    auto screen = Make(BlockedJob);
    screen->Start();
    while (screen->GetProgress() < 100) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Each call draws one frame into a cleared log and reports whether the ear tile texture was
    // among the draws.
    auto earsDrawn = [&] {
        env.device.BeginFrame();
        env.gpu->ClearLog();
        Frame(*screen, 0.1f);
        screen->Draw();
        env.device.Flush();
        for (const auto& draw : env.gpu->draws)
            if (draw.texture == gcGameGlobals::GetEarTile()->texture->texture) return true;
        return false;
    };
    EXPECT_FALSE(earsDrawn());
    EXPECT_FALSE(screen->IsFinished());  // progress 100, but the job still runs
    // The release lets the job return, and only after that are the ears drawn and the screen
    // finished.
    gRelease = true;
    WaitForReturn(*screen);
    EXPECT_TRUE(earsDrawn());
    EXPECT_TRUE(screen->IsFinished());
}

TEST_F(LoadingScreenThreadTest, FailedJobEndsTheLoopWithoutTheSwitch) {
    // Records the message boxes shown during the test; the single error is checked below.
    gametest::MessageLog log;
    Layout("<splashes/>");
    // The application is marked running at stage 0, so the frame hook's effect on both can be
    // seen.
    ApplicationInstance->running = true;
    GameStage = 0;
    // The frame hook works on the global instance, so the screen is handed over to it with
    // release; the hook leaves the global null, as checked below.
    LoadingScreenInstance = Make(FailingJob).release();
    LoadingScreenInstance->Start();
    WaitForReturn(*LoadingScreenInstance);
    EXPECT_TRUE(LoadingScreenInstance->IsFinished());  // does not wait for progress 100
    // One frame of the game hook sees the failed job: it drops the screen, stays at stage 0, stops
    // the application and marks the load as failed.
    GameHookFrame(nullptr);
    EXPECT_EQ(LoadingScreenInstance, nullptr);
    EXPECT_EQ(GameStage, 0);
    EXPECT_FALSE(ApplicationInstance->running);
    EXPECT_TRUE(GameLoadFailed());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].first, "Error");
    EXPECT_EQ(log.Messages()[0].second,
              "Failed to start game (cannot load \"data/share/main/other player_template.xml\").");
    // The failed start writes nothing into the user folder.
    EXPECT_TRUE(gametest::WrittenNames(env.UserFolder()).empty());  // nothing written
}

}  // namespace
