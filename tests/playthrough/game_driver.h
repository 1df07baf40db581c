#pragma once
// The real game, started as scripts/run starts it (start folder, HookMain, the whole loop), driven
// by a script that runs on its own thread in lockstep with the frames: while the script runs the
// game waits, and while frames run the script waits. The clock moves only with the frames, input
// comes only from the events the script queues, and screenshots are read back from the real
// OpenGL context after a frame is drawn. After every frame the labels on screen (the game's
// windows, the level's HUD panels, the tutorial's tip) are looked over: one that shows a template
// nobody filled ("Level %d") fails the script at its next turn.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL2/SDL_keycode.h>

class VCWindow;
namespace VNT {
class VC_GUI_OBJECT;
}

namespace playthrough {

namespace fs = std::filesystem;

// A failed expectation of the script; it ends the run.
struct ScriptFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A start folder like the build folder: "Resources" holds links to every entry of the built data
// tree except "game.plist", which is written with the edition and language asked for.
fs::path MakeStartFolder(const fs::path& where, const std::string& edition, const std::string& language = "en");

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    bool Blank() const;
    bool SameAs(const Screenshot& other) const;
    // Some pixel of the box (inclusive bounds) differs from the other picture's.
    bool ChangedWithin(const Screenshot& other, int left, int top, int right, int bottom) const;
    Rgb At(int x, int y) const;
};

class GameDriver {
public:
    using Script = std::function<void(GameDriver&)>;

    // Milliseconds the clock moves per turn of the loop (a game at 50 frames a second unless
    // changed before Run).
    static inline uint32_t frameMs = 20;

    // When set before Run, the shots go on after those already in the shot folder (a later start
    // of the same play): numbering, the contact sheet and the comparison with the previous shot.
    static inline bool continueShots = false;

    // Runs the game from the start folder in this process with the script, and returns the
    // process exit status to use: 0 when the script ran through and the game ended by itself
    // afterwards, 1 otherwise (the reasons on stderr). Call it in a child process: the game
    // takes the process's globals.
    static int Run(const fs::path& startFolder, Script script, const fs::path& shotFolder = {},
                   const std::vector<std::pair<std::string, std::string>>& options = {});

    // Every content the game's saves rename over a file of that name is kept, in order, as
    // <folder>/NNN.xml, before the rename itself. Call before Run.
    static void WatchFile(const fs::path& file, const fs::path& versionFolder);
    // The versions a watch kept, oldest first.
    static std::vector<std::string> ReadVersions(const fs::path& versionFolder);
    // The frame during which each of those versions was renamed into place, oldest first.
    static std::vector<int> ReadVersionFrames(const fs::path& versionFolder);

    // While set, only the frames a shot reads are drawn whole; the others draw into one pixel
    // (the game's logic runs the same, and software GL spends little on them).
    static inline bool drawOnlyShots = true;
    // When cleared before Run, a shot only lets its frame pass: no drawing, reading or checks
    // (the kill trials need the frames of the play, not its pictures).
    static inline bool pictures = true;

    // Called on the game's thread after each frame with the count of frames drawn so far in
    // this run. Set before Run.
    static inline std::function<void(int)> afterFrame;

    // ---- time ----
    void Frames(int count);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 1000.0f / float(frameMs)) + 1); }
    // Runs frames until the condition holds (checked between frames); fails after maxFrames.
    void WaitFor(const std::function<bool()>& condition, const std::string& what, int maxFrames = 600);
    // Waits until the named window is on the stack, shown and not hiding, and takes input.
    void WaitForWindow(const std::string& name, int maxFrames = 600);
    void WaitUntilGone(const std::string& name, int maxFrames = 600);
    // Runs frames until the loading screen has handed over to the game.
    void WaitForLoading();
    // Runs frames until the game's loop ends by itself; fails after maxFrames. The script may do
    // nothing with the game afterwards.
    void WaitForGameEnd(int maxFrames = 600);
    // True while the named window is visible and not hiding.
    bool Visible(const std::string& name) const;
    // The window visible under that name or null.
    VCWindow* Window(const std::string& name) const;
    // The names of the windows on the stack, topmost first, as "[a, b (hiding)]".
    std::string WindowStack() const;

    // ---- input, in window pixels ----
    void MoveTo(int x, int y);
    void Click(int x, int y);
    void TypeText(const std::string& utf8);
    void PressKey(SDL_Keycode key);
    // The system asks the window to close (its close button); WaitForGameEnd sees the game out.
    void CloseWindow();
    // Presses the left button at the start, moves in even steps (a frame each) to the end and
    // releases it there.
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 8);
    // The centre of a widget as the pointer meets it (its hit test), in window pixels.
    bool WidgetCentre(VNT::VC_GUI_OBJECT* widget, int& x, int& y) const;
    // Clicks a control of a visible window at its drawn position; fails when it is not there.
    void ClickControl(const std::string& window, int32_t id);
    // Clicks a widget at its drawn position; fails when it is not on screen.
    void ClickWidget(VNT::VC_GUI_OBJECT* widget, const std::string& what);
    // Clicks the control and waits for the window it opens to take input.
    void OpenBy(const std::string& window, int32_t control, const std::string& opened);
    // Clicks the window's own control and waits until the window is gone.
    void CloseBy(const std::string& window, int32_t control);

    // ---- pictures ----
    // The picture the next drawn frame shows; saved as NN_<name>.png in the shot folder when one
    // was given. Fails when it is blank or equal to the previous one.
    Screenshot Shot(const std::string& name);
    // The same for a step whose whole change is the widget's picture (a changed number, say), too
    // small for the whole screen to count as another: fails unless the widget's box changed.
    Screenshot Shot(const std::string& name, VNT::VC_GUI_OBJECT* changed);

    // ---- checks ----
    void Expect(bool condition, const std::string& what);
    [[noreturn]] void Fail(const std::string& what);

    // Ends the run at once (the game's loop stops after this frame, without its own quit path).
    void StopLoop();

    int ShotCount() const { return m_shotCount; }

private:
    friend struct DriverAccess;
    GameDriver() = default;
    int m_shotCount = 0;
    Screenshot m_previousShot;
    bool m_haveShot = false;
};

}  // namespace playthrough
