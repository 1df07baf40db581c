/*
 * Runs the real game in this process with a test script on a second thread, the two taking turns
 * through one mutex and condition variable. Run installs a manual clock and a queued event source
 * and hooks the before-loop callback; DriverBeforeLoop then wraps the draw, update and after-loop
 * callbacks and starts the script thread. Each wrapped frame counts down the frames the script
 * asked for, reads the screen when a shot is wanted, scans visible labels for unfilled templates,
 * and hands the turn back when the count runs out. The script's input methods queue events and
 * call Frames to give the turn to the game again. Shots are compared, written as numbered PNGs and
 * joined into a contact sheet, and an interposed rename keeps every save of a watched file.
 */
#include "game_driver.h"

#include <unistd.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "app/Game.h"
#include "app/GameEntry.h"
#include "app/GameGlobals.h"
#include "app/Tutorial.h"
#include "core/Application.h"
#include "core/Callback.h"
#include "core/Input.h"
#include "core/PlatformWindow.h"
#include "core/PropertyMap.h"
#include "core/StringUtils.h"
#include "gameplay/Gameplay.h"
#include "gui/widgets/GuiObject.h"
#include "gui/widgets/GuiRoot.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Pages.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowManager.h"
#include "platform/Clock.h"
#include "platform/EventSource.h"
#include "platform/GlDevice.h"
#include "render/RenderDevice.h"
#include "support/render_device_access.h"
#include "support/widget_centre.h"

namespace playthrough {

namespace {

// Thrown on the script thread when the game's loop ended while the script waited for frames.
struct LoopEnded {};

// Everything the two threads share; the mutex hands the turn from one to the other.
struct Lockstep {
    // The game thread touches wantShot, shot and unfilled without the lock. That holds up only
    // because the script thread is blocked in Frames whenever frames run.
    std::mutex mutex;
    std::condition_variable turn;
    bool scriptTurn = false;  // the script runs while set; the game waits
    // Frames the game still draws before the script's next turn. Frames sets it to at least 1, and
    // DriverFrame decrements it after each frame and hands over at zero.
    int framesLeft = 0;
    // Set by DriverAfterLoop once the game's loop has stopped. Every later Frames call throws
    // LoopEnded instead of waiting.
    bool loopEnded = false;
    // Set by the script thread when its function returns or throws. After that, frames run freely
    // and the label scan stops.
    bool scriptDone = false;
    // Read together with scriptDone: the next frame or the after-loop hook then exits the process
    // with status 1.
    bool failed = false;
    // Asks the next frame to draw whole even under drawOnlyShots and to copy the screen into shot
    // before the script's turn.
    bool wantShot = false;
    Screenshot shot;
    std::string unfilled;  // the first label found showing a template, reported at the script's next turn
};

// The hook functions get only the game's argument, so they reach the shared state, the driver and
// the script through these globals, which Run sets.
Lockstep* gStep = nullptr;
GameDriver* gDriver = nullptr;
GameDriver::Script gScript;
std::thread gScriptThread;
// Game time comes from this clock. DriverUpdate advances it by frameMs per update, so game time
// passes only as frames run.
VCManualClock gClock(1000);
// Input the script queues; Run makes it the game's event source.
VCQueuedEventSource gEvents;
// The game's own callbacks, saved by DriverBeforeLoop and called from the wrappers.
VCCallback::Function gGameFrame = nullptr;
VCCallback::Function gGameUpdate = nullptr;
VCCallback::Function gGameAfterLoop = nullptr;
// Empty means nothing is written: no shot files and no contact sheet.
fs::path gShotFolder;
// Paths of every shot of the play in order, including an earlier run's under continueShots;
// WriteContactSheet reads them back.
std::vector<fs::path> gShots;
// Frames drawn in this run. It is atomic because RecordVersion reads it on whatever thread calls
// rename.
std::atomic<int> gFrames{0};

// Decoding forces four channels, so rgba always holds 4 bytes a pixel whatever the file's own
// channel count n. On an unreadable file it returns false and leaves s untouched.
bool ReadPng(const fs::path& path, Screenshot& s) {
    int w = 0, h = 0, n = 0;
    uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) return false;
    s.width = w;
    s.height = h;
    s.rgba.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

// The numbered shots already in the folder, in order.
std::vector<fs::path> ShotsIn(const fs::path& folder) {
    std::vector<fs::path> shots;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && name.size() > 3 && std::isdigit(name[0]) && name[2] == '_')
            shots.push_back(entry.path());
    }
    std::sort(shots.begin(), shots.end());
    return shots;
}

// Every screenshot of the run, a quarter of its size, four to a row, in order.
bool WriteContactSheet(const fs::path& file) {
    constexpr int kColumns = 4, kScale = 4;
    std::vector<Screenshot> shots;
    for (const fs::path& path : gShots) {
        Screenshot s;
        if (!ReadPng(path, s)) return false;
        shots.push_back(std::move(s));
    }
    if (shots.empty()) return true;
    const int cellW = shots[0].width / kScale, cellH = shots[0].height / kScale;
    // Rounds up: (9 + 3) / 4 = 3 rows for nine shots.
    const int rows = int(shots.size() + kColumns - 1) / kColumns;
    const int sheetW = cellW * kColumns, sheetH = cellH * rows;
    std::vector<uint8_t> sheet(size_t(sheetW) * sheetH * 4, 0);
    for (size_t i = 0; i < shots.size(); ++i) {
        const Screenshot& s = shots[i];
        const int ox = int(i % kColumns) * cellW, oy = int(i / kColumns) * cellH;
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx) {
                        // Clamps to the last column or row, so a width or height not divisible by
                        // 4 never reads past the picture.
                        const int sx = std::min(x * kScale + dx, s.width - 1);
                        const int sy = std::min(y * kScale + dy, s.height - 1);
                        for (int c = 0; c < 4; ++c) sum[c] += s.rgba[(size_t(sy) * s.width + sx) * 4 + c];
                    }
                uint8_t* out = &sheet[(size_t(oy + y) * sheetW + ox + x) * 4];
                // Each output pixel averages its 4x4 source block per colour channel; alpha is
                // forced opaque.
                for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / (kScale * kScale));
                out[3] = 255;
            }
        }
    }
    return stbi_write_png(file.c_str(), sheetW, sheetH, 4, sheet.data(), sheetW * 4) != 0;
}

// The watched file's versions, taken as the save writer renames each finished write over it.
struct FileWatch {
    std::mutex mutex;
    // The leading slash makes EndsWith match only a whole final path part: a watched x.xml matches
    // ".../x.xml" but not ".../ax.xml".
    std::string name;  // "/" + the file's name
    fs::path folder;
    // Numbers the versions from 000; WatchFile resets it.
    int count = 0;
};
FileWatch gWatch;

// The whole file as raw bytes; a missing file gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using RenameFunction = int (*)(const char*, const char*);

// Looks up the next rename after this module's own in symbol order and caches it in a
// function-local static. The interposed rename below and RecordVersion call it so they never
// re-enter themselves.
RenameFunction RealRename() {
    static const auto real = reinterpret_cast<RenameFunction>(::dlsym(RTLD_NEXT, "rename"));
    return real;
}

bool EndsWith(const char* text, const std::string& end) {
    const size_t length = std::strlen(text);
    return length >= end.size() && end.compare(0, end.size(), text + length - end.size()) == 0;
}

void RecordVersion(const char* from) {
    std::lock_guard lock(gWatch.mutex);
    char name[16];
    // Zero-padding to three digits keeps name order equal to number order for ReadVersions and
    // ReadVersionFrames.
    std::snprintf(name, sizeof name, "%03d", gWatch.count++);
    const fs::path temporary = gWatch.folder / (std::string(name) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary);
        out << ReadAll(from);
    }
    RealRename()(temporary.c_str(), (gWatch.folder / (std::string(name) + ".xml")).c_str());
    std::ofstream(gWatch.folder / (std::string(name) + ".frame")) << gFrames.load();
}

// Gives an empty picture when the render device or window is missing, or when the device is not
// the GL device. Finish waits for the GL work to complete before reading back the drawable's full
// size.
Screenshot ReadScreen() {
    Screenshot s;
    if (!AppRenderDevice || !AppWindow) return s;
    auto* gl = dynamic_cast<VNT::VCGlDevice*>(VCRenderDeviceTestAccess::DrawFrameNow(*AppRenderDevice));
    if (!gl) return s;
    gl->Finish();
    const VS_POINTi size = AppWindow->GetDrawableSize();
    s.width = size.x;
    s.height = size.y;
    s.rgba = gl->ReadPixels(0, 0, size.x, size.y);
    return s;
}

// ---- unfilled templates ----

// Whether the text holds a conversion the game's formatter fills ("%d", "%s", "%5.2f", "%ls"...):
// a template shown as loaded. "%%" is a percent sign, and a "%" that starts no conversion is text.
bool HoldsPlaceholder(std::u16string_view text) {
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (text[i] != u'%') continue;
        size_t k = i + 1;
        if (k < n && text[k] == u'%') {
            i = k;
            continue;
        }
        // An optional zero flag, then width digits, then an optional precision.
        if (k < n && text[k] == u'0') ++k;
        while (k < n && text[k] >= u'0' && text[k] <= u'9') ++k;
        if (k < n && text[k] == u'.')
            for (++k; k < n && text[k] >= u'0' && text[k] <= u'9';) ++k;
        while (k < n && (text[k] == u'l' || text[k] == u'h')) ++k;
        // Only these five letters count as conversions; any other letter leaves the "%" as text.
        if (k < n && std::u16string_view(u"sdiuf").find(text[k]) != std::u16string_view::npos) return true;
    }
    return false;
}

// The first label drawn at or below the widget that holds a placeholder, as "label <id> reads
// \"...\"", or empty. A widget tree draws every widget that is itself visible, whatever its parents.
std::string UnfilledLabelBelow(const VNT::VC_GUI_OBJECT* widget) {
    if (!widget) return {};
    if (const auto* label = dynamic_cast<const VNT::VC_GUI_WLABEL*>(widget);
        label && label->IsVisible() && HoldsPlaceholder(label->GetTextW()))
        return "label " + std::to_string(label->GetId()) + " reads \"" + Utf16ToUtf8(label->GetTextW()) + "\"";
    for (const VNT::VC_GUI_OBJECT* child : widget->GetChildren())
        if (std::string found = UnfilledLabelBelow(child); !found.empty()) return found;
    return {};
}

// The same over a window on screen: its own widgets and the tiles of its paged lists.
std::string UnfilledLabelOf(VCWindow& window) {
    // A window without a GUI has no root to search and gives empty here.
    std::string found = UnfilledLabelBelow(window.GetGui() ? window.GetGui()->GetRoot() : nullptr);
    // Paged lists keep their tiles under their own GUI root, so each one is searched too, but only
    // while nothing has been found.
    for (size_t i = 0; found.empty() && i < window.GetChildren().Size(); ++i)
        if (auto* pages = dynamic_cast<VCPages*>(window.GetChildren().At(i)))
            found = UnfilledLabelBelow(pages->GetGuiRoot().GetRoot());
    return found;
}

// Every window on the screen's stacks (the game's screens and popups, the level's HUD panels)
// and the tutorial's tip: the first label that shows a template nobody filled, or empty.
std::string FindUnfilledLabel() {
    if (GameStage != 1) return {};  // the loader may still be making windows
    // The kind names the stack in the failure message; HUD panels are searched only while a game
    // with gameplay exists.
    std::vector<std::pair<const char*, VCWindowManager*>> managers = {{"window", gcGameGlobals::GetWindowManager()}};
    if (gcGame* game = gcGameGlobals::GetGame(); game && game->GetGameplay())
        managers.emplace_back("HUD panel", game->GetGameplay()->GetHudManager());
    for (const auto& [kind, manager] : managers) {
        if (!manager) continue;
        for (VCWindow* window : manager->VisibleStack())
            if (std::string found = UnfilledLabelOf(*window); !found.empty())
                return std::string(kind) + " \"" + window->GetName() + "\" shows " + found;
    }
    VCTutorial* tutorial = gcGameGlobals::GetTutorial();
    VCTutorialStep* tip = tutorial ? tutorial->GetCurrentStep() : nullptr;
    if (std::string found = UnfilledLabelBelow(tip && tip->GetGui() ? tip->GetGui()->GetRoot() : nullptr);
        !found.empty())
        return "the tutorial tip shows " + found;
    return {};
}

// Gives the script its turn and waits until it wants frames again (or is done).
void ScriptTurn() {
    std::unique_lock lock(gStep->mutex);
    gStep->scriptTurn = true;
    gStep->turn.notify_all();
    gStep->turn.wait(lock, [] { return !gStep->scriptTurn; });
}

// The clock moves before the game's update, so at the default frameMs each update sees time 20 ms
// later. Without a saved update it just returns 1.
int32_t DriverUpdate(void* argument) {
    gClock.Advance(GameDriver::frameMs);
    return gGameUpdate ? gGameUpdate(argument) : 1;
}

int32_t DriverFrame(void* argument) {
    // A 1x1 scissor makes each draw touch a single pixel while the game's logic runs unchanged.
    // Shot frames, and every frame with drawOnlyShots off, draw whole.
    if (GameDriver::drawOnlyShots && !gStep->wantShot) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    const int32_t result = gGameFrame(argument);
    const int frames = ++gFrames;
    // The scan stops once a finding is stored; Frames clears it when reporting, so scanning starts
    // again after.
    if (!gStep->scriptDone && gStep->unfilled.empty()) gStep->unfilled = FindUnfilledLabel();
    if (GameDriver::afterFrame) GameDriver::afterFrame(frames);
    // After the script finished, frames pass freely. A failed script exits with status 1 at once,
    // with streams flushed and the game's shutdown skipped.
    if (gStep->scriptDone) {
        if (gStep->failed) {
            std::fflush(nullptr);
            std::_Exit(1);
        }
        return result;
    }
    // Read after the frame is drawn and before the script's turn, so Shot finds it ready.
    if (gStep->wantShot) {
        gStep->shot = ReadScreen();
        gStep->wantShot = false;
    }
    // Frames(3) sets 3: the first frame leaves 2 and the second leaves 1, both returning; the
    // third reaches 0 and hands over.
    if (--gStep->framesLeft > 0) return result;
    // When this returns, the script has either asked for more frames or finished.
    ScriptTurn();
    if (gStep->scriptDone && gStep->failed) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    // A script that returns normally ends the loop after this frame by clearing running.
    if (gStep->scriptDone && ApplicationInstance) ApplicationInstance->running = false;
    return result;
}

// Runs on the game thread after the loop stops. A script still waiting in Frames gets a turn there
// and throws LoopEnded, and the game waits until the script finishes. Then it joins the thread,
// exits 1 on failure, or else calls the game's own after-loop callback.
int32_t DriverAfterLoop(void* argument) {
    {
        std::unique_lock lock(gStep->mutex);
        gStep->loopEnded = true;
        if (!gStep->scriptDone) {
            gStep->scriptTurn = true;
            gStep->turn.notify_all();
            gStep->turn.wait(lock, [] { return gStep->scriptDone; });
        }
    }
    if (gScriptThread.joinable()) gScriptThread.join();
    if (gStep->failed) {
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return gGameAfterLoop ? gGameAfterLoop(argument) : 1;
}

// The draw hook's function is swapped in place. The update and after-loop hooks go through
// VCCallback::Replace and may be absent, in which case their wrappers return 1 alone.
int32_t DriverBeforeLoop(void*) {
    gGameFrame = HookDraw->function;
    HookDraw->function = &DriverFrame;
    gGameUpdate = HookUpdate ? HookUpdate->function : nullptr;
    VCCallback::Replace(HookUpdate, &DriverUpdate);
    gGameAfterLoop = HookAfterLoop ? HookAfterLoop->function : nullptr;
    VCCallback::Replace(HookAfterLoop, &DriverAfterLoop);
    // One frame is drawn before the script's first turn.
    gStep->framesLeft = 1;
    // The script starts only at its first turn. A ScriptFailure or LoopEnded is printed and marks
    // the run failed. Either way it sets scriptDone and clears scriptTurn, so the waiting game
    // thread continues.
    gScriptThread = std::thread([] {
        {
            std::unique_lock lock(gStep->mutex);
            gStep->turn.wait(lock, [] { return gStep->scriptTurn; });
        }
        bool failed = false;
        try {
            gScript(*gDriver);
        } catch (const ScriptFailure& failure) {
            std::fprintf(stderr, "play-through failed: %s\n", failure.what());
            failed = true;
        } catch (const LoopEnded&) {
            std::fprintf(stderr, "play-through failed: the game ended while the script still ran\n");
            failed = true;
        }
        std::unique_lock lock(gStep->mutex);
        gStep->failed = failed;
        gStep->scriptDone = true;
        gStep->scriptTurn = false;
        gStep->turn.notify_all();
    });
    return 1;
}

// "r,g,b" of a pixel, for failure messages; out-of-range points read as 0,0,0.
std::string Pixel(const Screenshot& s, int x, int y) {
    const Rgb c = s.At(x, y);
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace

// ---------------------------------------------------------------- start folder

fs::path MakeStartFolder(const fs::path& where, const std::string& edition, const std::string& language) {
    // Each built entry except game.plist is linked, not copied. create_directory_symlink throws
    // when a link already exists, so where must not hold these entries yet.
    const fs::path built = fs::path(SOLITAIRE_BUILD_DIR) / "Resources";
    const fs::path resources = where / "Resources";
    fs::create_directories(resources);
    for (const auto& entry : fs::directory_iterator(built)) {
        if (entry.path().filename() == "game.plist") continue;
        fs::create_directory_symlink(entry.path(), resources / entry.path().filename());
    }
    // Written fresh with the chosen edition and language, windowed, and an empty player_hash.
    std::ofstream plist(resources / "game.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
          << "\t<key>edition</key>\n\t<string>" << edition << "</string>\n"
          << "\t<key>lang</key>\n\t<string>" << language << "</string>\n"
          << "\t<key>fullscreen</key>\n\t<false/>\n"
          << "\t<key>player_hash</key>\n\t<string></string>\n</dict>\n</plist>\n";
    return where;
}

// ---------------------------------------------------------------- screenshots

Rgb Screenshot::At(int x, int y) const {
    // Points outside the picture read as black.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2]};
}

// Blank when every pixel lies within 8 of the first pixel in each of red, green and blue; alpha is
// ignored. An empty picture counts as blank.
bool Screenshot::Blank() const {
    if (rgba.empty()) return true;
    for (size_t i = 4; i < rgba.size(); i += 4)
        if (std::abs(rgba[i] - rgba[0]) > 8 || std::abs(rgba[i + 1] - rgba[1]) > 8 ||
            std::abs(rgba[i + 2] - rgba[2]) > 8)
            return false;
    return true;
}

// Pictures of different sizes are never the same. Otherwise it counts pixels off by more than 8 in
// any colour: a 1024x768 picture has 786432 pixels, so fewer than 786 may differ.
bool Screenshot::SameAs(const Screenshot& other) const {
    if (width != other.width || height != other.height) return false;
    size_t differing = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (std::abs(rgba[i] - other.rgba[i]) > 8 || std::abs(rgba[i + 1] - other.rgba[i + 1]) > 8 ||
            std::abs(rgba[i + 2] - other.rgba[i + 2]) > 8)
            ++differing;
    // A blinking caret or a floating particle alone does not make another screen.
    return differing < rgba.size() / 4 / 1000;
}

// Bounds are inclusive and clamped to the picture. A size mismatch always counts as changed.
bool Screenshot::ChangedWithin(const Screenshot& other, int left, int top, int right, int bottom) const {
    if (width != other.width || height != other.height) return true;
    for (int y = std::max(top, 0); y <= bottom && y < height; ++y)
        for (int x = std::max(left, 0); x <= right && x < width; ++x) {
            const size_t i = (size_t(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c)
                if (std::abs(rgba[i + c] - other.rgba[i + c]) > 8) return true;
        }
    return false;
}

// ---------------------------------------------------------------- run

int GameDriver::Run(const fs::path& startFolder, Script script, const fs::path& shotFolder,
                    const std::vector<std::pair<std::string, std::string>>& options) {
    ::alarm(600);
    // The alarm just set sends SIGALRM after 600 s, whose default action ends the process.
    // Changing into the start folder makes the game's relative paths resolve there.
    if (::chdir(startFolder.c_str()) != 0) {
        std::fprintf(stderr, "play-through: cannot enter %s\n", startFolder.c_str());
        return 1;
    }
    // These statics outlive the hooks and the script thread that use them through gStep and
    // gDriver. GameDriver's private constructor is reachable here because Run is a member.
    static Lockstep step;
    static GameDriver driver;
    gShotFolder = shotFolder;
    // The numbering continues from the shots found, and the last one becomes the comparison
    // picture; if it cannot be read, the first new shot is not compared.
    if (!gShotFolder.empty() && continueShots) {
        gShots = ShotsIn(gShotFolder);
        driver.m_shotCount = int(gShots.size());
        driver.m_haveShot = !gShots.empty() && ReadPng(gShots.back(), driver.m_previousShot);
    } else if (!gShotFolder.empty()) {
        // The last run's shots go; folders inside belong to other walks, running at the same time.
        fs::create_directories(gShotFolder);
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(gShotFolder, ignored))
            if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
    }
    gStep = &step;
    gDriver = &driver;
    gScript = [script = std::move(script)](GameDriver& d) { script(d); };
    // Both are installed before the game starts, so it reads time and input only from what the
    // driver controls.
    SetClock(&gClock);
    SetEventSource(&gEvents);
    CommandLineMap = new VCPropertyMap;
    // Each option becomes a command-line property the game reads.
    for (const auto& [key, value] : options) CommandLineMap->SetString(key, value.c_str());
    // Both hooks are set before HookMain, which runs the whole game, loop included, and returns
    // its code.
    VCApplication::SetEntryHook(&GameMain);
    VCCallback::Replace(HookBeforeLoop, &DriverBeforeLoop);
    const int32_t code = VCCallback::Invoke(HookMain);
    if (gScriptThread.joinable()) {
        // The loop never ran (the start failed before it).
        std::fprintf(stderr, "play-through failed: the game ended with %d before its loop\n", code);
        return 1;
    }
    // Only a run that did not fail writes the contact sheet, and failing to write it fails the
    // run.
    if (step.failed) return 1;
    if (!gShotFolder.empty() && !WriteContactSheet(gShotFolder / "contact_sheet.png")) return 1;
    // Reached when the before-loop hook never ran, so no script thread ever existed.
    if (!step.scriptDone) {
        std::fprintf(stderr, "play-through failed: the game ended with %d before the script ran\n", code);
        return 1;
    }
    return 0;
}

// Files an earlier watch left in the folder are not removed; new versions restart at 000 and
// overwrite them by number.
void GameDriver::WatchFile(const fs::path& file, const fs::path& versionFolder) {
    std::lock_guard lock(gWatch.mutex);
    gWatch.name = "/" + file.filename().string();
    gWatch.folder = versionFolder;
    gWatch.count = 0;
    fs::create_directories(versionFolder);
}

// Name order is NNN order, oldest first. A missing folder gives an empty list.
std::vector<std::string> GameDriver::ReadVersions(const fs::path& versionFolder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(versionFolder, error))
        if (entry.path().extension() == ".xml") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> versions;
    for (const fs::path& file : files) versions.push_back(ReadAll(file));
    return versions;
}

std::vector<int> GameDriver::ReadVersionFrames(const fs::path& versionFolder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(versionFolder, error))
        if (entry.path().extension() == ".frame") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<int> frames;
    // atoi turns an unreadable or non-numeric file into 0.
    for (const fs::path& file : files) frames.push_back(std::atoi(ReadAll(file).c_str()));
    return frames;
}

// ---------------------------------------------------------------- time

void GameDriver::Frames(int count) {
    // Called on the script thread. Counts below 1 become 1. It gives the turn to the game and
    // waits until DriverFrame's ScriptTurn or DriverAfterLoop hands it back.
    std::unique_lock lock(gStep->mutex);
    // Once the loop has ended no frame will ever hand the turn back, so it throws instead of
    // waiting forever.
    if (gStep->loopEnded) throw LoopEnded{};
    gStep->framesLeft = count < 1 ? 1 : count;
    gStep->scriptTurn = false;
    gStep->turn.notify_all();
    gStep->turn.wait(lock, [] { return gStep->scriptTurn; });
    if (!gStep->unfilled.empty()) {
        // Reported once: a script that expects it may go on.
        const std::string unfilled = std::move(gStep->unfilled);
        gStep->unfilled.clear();
        throw ScriptFailure(unfilled + ", a template left unfilled");
    }
    // The turn came back from DriverAfterLoop rather than from a frame.
    if (gStep->loopEnded) throw LoopEnded{};
}

void GameDriver::WaitFor(const std::function<bool()>& condition, const std::string& what, int maxFrames) {
    // The condition is checked before each of up to maxFrames + 1 single frames.
    for (int i = 0; i <= maxFrames; ++i) {
        if (condition()) return;
        Frames(1);
    }
    Fail("waited " + std::to_string(maxFrames) + " frames for " + what);
}

void GameDriver::WaitForLoading() {
    // The loader job runs on its own thread in real time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Frames take no real time under the manual clock. The sleep gives the real-time loader room
    // between them.
    while (GameStage != 1) {
        if (std::chrono::steady_clock::now() > until) Fail("the game did not load within 120 s");
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A LoopEnded during these frames means the game ended as wanted. Returning from Frames normally
// means the game is still running.
void GameDriver::WaitForGameEnd(int maxFrames) {
    if (gStep->loopEnded) return;
    try {
        Frames(maxFrames);
    } catch (const LoopEnded&) {
        return;
    }
    Fail("the game still runs " + std::to_string(maxFrames) + " frames later");
}

VCWindow* GameDriver::Window(const std::string& name) const {
    VCWindowManager* windows = gcGameGlobals::GetWindowManager();
    // Null when there is no window manager.
    return windows ? windows->FindVisible(name) : nullptr;
}

bool GameDriver::Visible(const std::string& name) const {
    VCWindow* window = Window(name);
    // Being on the stack is not enough: the window must also be shown and not hiding.
    return window && window->IsShown() && !window->IsHiding();
}

std::string GameDriver::WindowStack() const {
    VCWindowManager* windows = gcGameGlobals::GetWindowManager();
    std::string names;
    if (windows)
        for (const VCWindow* window : windows->VisibleStack())
            names += (names.empty() ? "" : ", ") + window->GetName() + (window->IsHiding() ? " (hiding)" : "");
    return "[" + names + "]";
}

// After the window appears, Seconds(0.6f) at frameMs 20 runs 0.6 * 1000 / 20 + 1 = 31 more frames.
void GameDriver::WaitForWindow(const std::string& name, int maxFrames) {
    for (int i = 0; i <= maxFrames && !Visible(name); ++i) Frames(1);
    if (!Visible(name))
        Fail("waited " + std::to_string(maxFrames) + " frames for window \"" + name + "\"; the windows are " +
             WindowStack());
    // Its show transition ends before it takes input.
    Seconds(0.6f);
}

void GameDriver::WaitUntilGone(const std::string& name, int maxFrames) {
    // A window that is still hiding is still found, so this waits until it leaves the stack
    // entirely.
    for (int i = 0; i <= maxFrames && Window(name); ++i) Frames(1);
    if (Window(name))
        Fail("waited " + std::to_string(maxFrames) + " frames for window \"" + name + "\" to close; the windows are " +
             WindowStack());
}

void GameDriver::StopLoop() {
    if (ApplicationInstance) ApplicationInstance->running = false;
}

// ---------------------------------------------------------------- input

void GameDriver::MoveTo(int x, int y) {
    // A hand's move reports the pointer more than once. A widget walk ends at the first widget
    // with news, so the button left behind takes the first report and the one arrived at the next.
    gEvents.Push(VCQueuedEventSource::Motion(x, y));
    // The second, identical report; the two frames after it let the game handle both.
    gEvents.Push(VCQueuedEventSource::Motion(x, y));
    Frames(2);
}

// Eight frames in all: two for the move, three with the button down, three after the release.
void GameDriver::Click(int x, int y) {
    MoveTo(x, y);
    gEvents.Push(VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, x, y));
    Frames(3);
    gEvents.Push(VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, x, y));
    try {
        Frames(3);
    } catch (const LoopEnded&) {
        // A click may end the game; the next wait for frames reports it unless it waits for that.
    }
}

void GameDriver::TypeText(const std::string& utf8) {
    // Key by key: each goes down with the character it types and comes up again; a letter outside
    // the US keys is typed on the A key of another layout.
    for (size_t i = 0; i < utf8.size();) {
        // The UTF-8 lead byte gives the length: 0xC0 to 0xDF starts 2 bytes, 0xE0 to 0xEF starts
        // 3, and 0xF0 and above starts 4. "é" (C3 A9) is one 2-byte character, typed as 'a'.
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        const std::string character = utf8.substr(i, length);
        i += length;
        const char c = length == 1 ? character[0] : 'a';
        // An upper-case ASCII letter is sent as its lower-case keycode with left shift. Other
        // ASCII characters are sent as their own code, and the scan code is always A.
        const bool upper = c >= 'A' && c <= 'Z';
        const SDL_Keycode key = upper ? SDL_Keycode(c - 'A' + 'a') : SDL_Keycode(c);
        const uint16_t mod = upper ? KMOD_LSHIFT : KMOD_NONE;
        gEvents.Push(VCQueuedEventSource::KeyDown(key, mod, false, SDL_SCANCODE_A));
        // The Text event carries the actual character, whatever key was reported.
        gEvents.Push(VCQueuedEventSource::Text(character.c_str()));
        Frames(1);
        gEvents.Push(VCQueuedEventSource::KeyUp(key, mod, SDL_SCANCODE_A));
        Frames(1);
    }
}

// Four frames: two held down, two after release.
void GameDriver::PressKey(SDL_Keycode key) {
    gEvents.Push(VCQueuedEventSource::KeyDown(key));
    Frames(2);
    gEvents.Push(VCQueuedEventSource::KeyUp(key));
    Frames(2);
}

// Only queues the event; no frame runs until the script's next wait.
void GameDriver::CloseWindow() { gEvents.Push(VCQueuedEventSource::Quit()); }

void GameDriver::Drag(int fromX, int fromY, int toX, int toY, int steps) {
    MoveTo(fromX, fromY);
    gEvents.Push(VCQueuedEventSource::ButtonDown(SDL_BUTTON_LEFT, fromX, fromY));
    Frames(2);
    for (int i = 1; i <= steps; ++i) {
        // Integer steps: from x 0 to 100 in 8 steps the pointer visits 12, 25, 37, 50, 62, 75, 87,
        // 100. With steps at zero or below no move is sent.
        gEvents.Push(VCQueuedEventSource::Motion(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps));
        Frames(1);
    }
    gEvents.Push(VCQueuedEventSource::ButtonUp(SDL_BUTTON_LEFT, toX, toY));
    Frames(3);
}

bool GameDriver::WidgetCentre(VNT::VC_GUI_OBJECT* widget, int& x, int& y) const {
    // Without a window there is nothing to map onto, so it returns false.
    if (!AppWindow) return false;
    // The design picture fills the window (the game's window has the design size).
    const VS_POINTi size = AppWindow->GetDrawableSize();
    return testsupport::WidgetCentre(widget, size.x, size.y, x, y);
}

void GameDriver::ClickControl(const std::string& window, int32_t id) {
    VCWindow* found = Window(window);
    // Fail throws, so the lookups below never run on a missing window or control.
    if (!found || !found->GetGui()) Fail("no visible window \"" + window + "\" to click " + std::to_string(id) + " on");
    VNT::VC_GUI_OBJECT* control = found->GetGui()->FindById(id);
    if (!control) Fail("window \"" + window + "\" has no control " + std::to_string(id));
    ClickWidget(control, "control " + std::to_string(id) + " of \"" + window + "\"");
}

void GameDriver::ClickWidget(VNT::VC_GUI_OBJECT* widget, const std::string& what) {
    int x = 0, y = 0;
    if (!WidgetCentre(widget, x, y)) Fail(what + " is nowhere on screen");
    Click(x, y);
}

void GameDriver::OpenBy(const std::string& window, int32_t control, const std::string& opened) {
    ClickControl(window, control);
    WaitForWindow(opened);
}

void GameDriver::CloseBy(const std::string& window, int32_t control) {
    ClickControl(window, control);
    WaitUntilGone(window);
}

// ---------------------------------------------------------------- pictures

Screenshot GameDriver::Shot(const std::string& name) { return Shot(name, nullptr); }

Screenshot GameDriver::Shot(const std::string& name, VNT::VC_GUI_OBJECT* changed) {
    // With pictures off, one frame passes and an empty picture returns. Nothing is counted,
    // compared or saved.
    if (!pictures) {
        Frames(1);
        return {};
    }
    // Makes DriverFrame draw this frame whole and copy the screen before the script's turn.
    gStep->wantShot = true;
    Frames(1);
    Screenshot shot = gStep->shot;
    // Counted before the checks, so a failing shot still takes its number.
    ++m_shotCount;
    if (shot.Blank()) Fail("screenshot " + name + " is blank (" + Pixel(shot, 0, 0) + ")");
    if (changed) {
        // The scanned box of the widget on screen; a label's box is replaced just below.
        testsupport::WidgetHits box = testsupport::ScanWidget(changed, shot.width, shot.height);
        if (auto* label = dynamic_cast<VNT::VC_GUI_WLABEL*>(changed)) {
            // A label has no box: its text's width and line height each way round its place
            // hold it whatever its alignment.
            const float w = label->GetTextMesh().GetLineWidth(label->GetTextW());
            const float h = float(label->GetTextMesh().lineHeight);
            box = testsupport::ScanBox(label->GetTransform(), -w, -h, w, h, shot.width, shot.height);
        }
        if (box.count == 0) Fail("the widget screenshot " + name + " shows changed is nowhere on screen");
        // The scan steps three pixels: the box reaches to the next unscanned ones.
        if (m_haveShot && !shot.ChangedWithin(m_previousShot, box.left - 2, box.top - 2, box.right + 2, box.bottom + 2))
            Fail("screenshot " + name + " shows the same as the one before where it should change (" +
                 std::to_string(box.left) + "," + std::to_string(box.top) + " to " + std::to_string(box.right) + "," +
                 std::to_string(box.bottom) + ")");
    } else if (m_haveShot && shot.SameAs(m_previousShot)) {
        Fail("screenshot " + name + " shows the same as the one before");
    }
    // Becomes the comparison picture only after passing every check.
    m_previousShot = shot;
    m_haveShot = true;
    if (!gShotFolder.empty()) {
        char number[8];
        // Shot 3 named "menu" is written as "03_menu.png", which ShotsIn and the contact sheet
        // pick up.
        std::snprintf(number, sizeof number, "%02d_", m_shotCount);
        const fs::path file = gShotFolder / (number + name + ".png");
        if (!stbi_write_png(file.c_str(), shot.width, shot.height, 4, shot.rgba.data(), shot.width * 4))
            Fail("cannot write " + file.string());
        gShots.emplace_back(file);
    }
    return shot;
}

// ---------------------------------------------------------------- checks

void GameDriver::Expect(bool condition, const std::string& what) {
    if (!condition) Fail(what);
}

// The ScriptFailure is caught on the script thread, which prints it and marks the run failed. The
// game thread then exits with status 1.
void GameDriver::Fail(const std::string& what) { throw ScriptFailure(what); }

}  // namespace playthrough

// Every rename of the process passes here: a finished save of the watched file is kept first.
extern "C" int rename(const char* from, const char* to) {
    using namespace playthrough;
    // With no watch set, the call only forwards. Otherwise the source's content is kept before the
    // real rename replaces the target, so each version is exactly what lands in place.
    if (from && to && !gWatch.name.empty() && EndsWith(to, gWatch.name)) RecordVersion(from);
    return RealRename()(from, to);
}
