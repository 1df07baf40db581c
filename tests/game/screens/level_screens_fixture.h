#pragma once
// The game on the shipped data with a level running, drawn on the real OpenGL context (headless)
// and driven through the message pump and the game's hooks. The data folder links every entry of
// the built data tree; only the first and the last level of "pack_01" are a small level whose two
// special cards go in one pair, so a level is won in two clicks or lost by emptying the stock.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/GameEntry.h"
#include "app/PlayerSolitaire.h"
#include "core/Callback.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "model/Board.h"
#include "model/Card.h"
#include "model/Deck.h"
#include "platform/EventSource.h"
#include "platform/GlDevice.h"
#include "render/RenderDevice.h"
#include "screens_fixture.h"

namespace screenstest {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Spread() const { return std::max({r, g, b}) - std::min({r, g, b}); }
    int Sum() const { return r + g + b; }
};

class LevelScreensFixture : public ScreensFixture {
protected:
    static constexpr const char* kPack = "pack_01";
    // The small level's cards: 1 and 2 are the special pair, 3 and 4 plain.
    static constexpr int32_t kSpecialA = 1, kSpecialB = 2;

    void SetUp() override {
        ScreensFixture::SetUp();
        trophiesEarned = true;  // strikes in a row would earn some, with their popups over the level
        MakeDataFolder();
        auto gl = VNT::VCGlDevice::CreateHidden(1024, 768);
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        gl_ = gl.get();
        ASSERT_EQ(device.Init(std::move(gl), 0.1f, 0.0f), 1);
        device.SetClearColor(0xff000000u);
        repository.SetTextureFactory(device.GetTextureFactory());
        previousDevice = AppRenderDevice;
        AppRenderDevice = &device;
        VCCallback::Replace(HookKeyDown, &GameHookKeyDown);
        VCCallback::Replace(HookKeyUp, &GameHookKeyUp);
        VCCallback::Replace(HookMouseMove, &GameHookMouseMove);
        GameStage = 1;
    }
    void TearDown() override {
        Stop();  // the textures go back while the device lives
        GameStage = 0;
        for (VCCallback** slot : {&HookKeyDown, &HookKeyUp, &HookMouseMove}) VCCallback::Destroy(*slot);
        AppRenderDevice = previousDevice;
    }

    // Links to the built data tree, with the small level in place of levels 1 and 10 of Pack01.
    void MakeDataFolder() {
        const fs::path built = SOLITAIRE_RESOURCES_DIR;
        const fs::path root = dataTree.Path();
        for (const auto& entry : fs::directory_iterator(built))
            if (entry.path().filename() != "Pack01")
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        fs::create_directory(root / "Pack01");
        const fs::path small = fs::path(SOLITAIRE_TEST_FIXTURES) / "gameplay" / "play_pairs.xml";
        for (const auto& entry : fs::directory_iterator(built / "Pack01")) {
            const std::string name = entry.path().filename().string();
            if (name == "level_01.xml" || name == "level_10.xml")
                fs::copy_file(small, root / "Pack01" / name);
            else
                fs::create_symlink(entry.path(), root / "Pack01" / name);
        }
        dataFolder = dataTree.Str();
    }

    // The game with its current player, tutorial passed, and the menu windows active.
    void StartGame() {
        Start(true);
        ASSERT_NE(Player(), nullptr);
        Player()->SetPassedTutorial(true);
        game->ActivateMenuWindows();
    }
    gPlayer_Solitaire* Player() { return gcGameGlobals::GetCurrentPlayer(); }
    gcGameplay& Gameplay() { return *game->GetGameplay(); }

    // Starts the level (zero-based) of "pack_01" and runs frames until its deal has landed.
    void StartLevel(int32_t index) {
        ASSERT_TRUE(game->StartLevel(index, kPack));
        GameFrames(60);
    }

    // ---- frames and input ----
    // Frames of the whole game, 0.05 s each.
    void GameFrames(int count = 30) {
        for (int i = 0; i < count; ++i) {
            FrameDeltaSeconds = 0.05f;
            game->Update();
        }
        FrameDeltaSeconds = 0.0f;
    }
    // One frame's events through the message pump, with the game's hooks.
    void Pump(std::initializer_list<SDL_Event> events) {
        input.BeginFrame();
        VCQueuedEventSource source;
        for (const SDL_Event& e : events) source.Push(e);
        VIEventSource* previous = SetEventSource(&source);
        VCInput::PumpMessages(&input, nullptr);
        SetEventSource(previous);
    }
    // The pointer comes to the point, the left button goes down and up there, then frames.
    void ClickAt(VS_POINTi at, int frames = 30) {
        Pump({VCQueuedEventSource::Motion(at.x - 2, at.y), VCQueuedEventSource::Motion(at.x, at.y)});
        GameFrames(1);
        Pump({VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, at.x, at.y)});
        GameFrames(1);
        Pump({VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, at.x, at.y)});
        Pump({});
        GameFrames(frames);
    }
    // The point dx pixels to the side (a button's face left of its label).
    static VS_POINTi Beside(VS_POINTi p, int32_t dx) { return VS_POINTi{p.x + dx, p.y}; }
    static VS_POINTi ScreenOf(VNT::VC_GUI_OBJECT* widget) {
        VS_TRANSFORM3 world;
        widget->GetTransform()->ComposeWorld(world);
        return VS_POINTi{static_cast<int32_t>(world.position.x), static_cast<int32_t>(world.position.y)};
    }
    // Where the control of the window is drawn; the window must be loaded.
    VS_POINTi ControlAt(VCWindowManager& windows, const char* window, int32_t id) {
        VCWindow* found = windows.FindLoaded(window);
        EXPECT_NE(found, nullptr) << window;
        VNT::VC_GUI_OBJECT* control = found ? found->GetGui()->FindById(id) : nullptr;
        EXPECT_NE(control, nullptr) << window << " " << id;
        return control ? ScreenOf(control) : VS_POINTi{-1, -1};
    }
    // Clicks a control of a visible window of the game where it is drawn.
    void ClickControl(const char* window, int32_t id, int frames = 30) {
        ASSERT_NE(Windows().FindVisible(window), nullptr) << window;
        ClickAt(ControlAt(Windows(), window, id), frames);
    }
    // The HUD's pause button, as a player presses it.
    void ClickHudPause() {
        VCWindowManager* hud = Gameplay().GetHudManager();
        ASSERT_NE(hud, nullptr);
        ClickAt(ControlAt(*hud, "HUD_buttons", 4));
    }
    VS_POINTi CardAt(int32_t id) {
        gcCard* card = Gameplay().GetBoard().GetDeck().FindCard(id);
        EXPECT_NE(card, nullptr) << id;
        if (!card) return VS_POINTi{-1, -1};
        const auto& p = card->GetTransform().position;
        return VS_POINTi{static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
    }
    // Wins the small level: the two special cards, one after the other, then frames until the
    // pair has flown.
    void WinSmallLevel() {
        ClickAt(CardAt(kSpecialA), 2);
        ClickAt(CardAt(kSpecialB), 30);
    }
    // Loses the running level: the stock is taken until the level is over.
    void LoseLevel() {
        for (int i = 0; i < 40 && !Gameplay().IsLevelOver(); ++i) {
            game->HandleCommand("level_take_from_add_deck");
            GameFrames(10);
        }
        ASSERT_TRUE(Gameplay().IsLevelOver());
    }
    // Frames until the window is on screen and its show has ended (at most 10 s).
    void WaitShown(const char* window) {
        for (int i = 0; i < 200; ++i) {
            VCWindow* found = Windows().FindVisible(window);
            if (found && !found->IsAnimating()) return;
            GameFrames(1);
        }
        FAIL() << window << " never shown";
    }
    std::u16string LabelText(const char* window, int32_t id) {
        VCWindow* found = Windows().FindLoaded(window);
        auto* label = found ? dynamic_cast<VNT::VC_GUI_WLABEL*>(found->GetGui()->FindById(id)) : nullptr;
        return label ? label->GetTextW() : u"<none>";
    }

    // ---- pictures ----
    // Draws the game and reads the whole surface back.
    void Draw() {
        ASSERT_EQ(device.BeginFrame(), 1);
        game->Draw();
        device.Flush();
        gl_->Finish();
        pixels = gl_->ReadPixels(0, 0, 1024, 768);
        device.EndFrame();
    }
    Rgb PixelAt(VS_POINTi p) const {
        const uint8_t* px = &pixels[(size_t(p.y) * 1024 + size_t(p.x)) * 4];
        return Rgb{px[0], px[1], px[2]};
    }
    // Draws and keeps the picture under the build folder (art/screens).
    void SavePicture(const std::string& name);

    gametest::ScratchFolder dataTree;
    VCRenderDevice device;
    VNT::VCGlDevice* gl_ = nullptr;
    VCRenderDevice* previousDevice = nullptr;
    std::vector<uint8_t> pixels;
};

}  // namespace screenstest
