/*
 * Animates a sprite from a sheet: the texture is split into a grid of cells, and SetFrame maps a
 * frame number to one cell's texel rectangle. Tick advances playback using fps and an optional
 * start delay. How it ends, wraps or bounces depends on loop, pingPong and reverese. Play starts
 * playback.
 */
#include "render/Animation.h"

#include <cstdlib>

#include "core/FrameTimer.h"

namespace VNT {

G_ANIMATION::G_ANIMATION() { InitDefaults(); }

G_ANIMATION::G_ANIMATION(const pugi::xml_node& node) : G_ANIMATION() { LoadXml(node); }

void G_ANIMATION::InitDefaults() {
    reverese = true;
    pingPong = false;
    loop = true;
    flip = false;
    playing = false;
    grid = VS_POINTi(1, 1);
    currentFrame = 0;
    frameCount = 1;
    direction = 1;
    fps = 1.0f;
    accumulator = 0.0f;
    startDelay = 0.0f;
    invCols = invRows = 1.0f;
    state &= ~RS::kAddressMask;
    SetFrame(0);
}

bool G_ANIMATION::LoadXml(const pugi::xml_node& node) {
    if (!G_SPRITE::LoadXml(node)) return false;
    pugi::xml_node anim = node.child("ANIMATION");
    if (!anim) return false;
    loop = anim.attribute("loop").as_bool(loop);
    flip = anim.attribute("flip").as_bool(flip);
    pingPong = anim.attribute("ping_pong").as_bool(pingPong);
    reverese = anim.attribute("reverese").as_bool(reverese);
    // The current grid is the starting value handed to Parse.
    if (pugi::xml_attribute g = anim.attribute("grid")) {
        VS_POINTi cells = grid;
        cells.Parse(g.value());
        SetGrid(cells.x, cells.y);
    }
    if (pugi::xml_attribute f = anim.attribute("frames")) SetFrameCount(f.as_int(1));
    fps = anim.attribute("fps").as_float(fps);
    // Re-applies the current frame so the texels match the loaded grid and flip.
    SetFrame(currentFrame);
    return true;
}

void G_ANIMATION::Restore() {
    G_SPRITE::Restore();
    // The cell size is recomputed from the texture as it is after the restore.
    SetGrid(grid.x, grid.y);
}

void G_ANIMATION::SetGrid(int cols, int rows) {
    // A grid needs at least one cell each way.
    if (cols < 1) cols = 1;
    if (rows < 1) rows = 1;
    grid = VS_POINTi(cols, rows);
    invCols = 1.0f / float(cols);
    invRows = 1.0f / float(rows);
    // Integer division: a 100-pixel-wide texture in 3 columns gives 33-pixel cells. A 1x1 grid
    // leaves the sprite size alone.
    if ((cols != 1 || rows != 1) && texture) SetSizeWH(float(texture->width / cols), float(texture->height / rows));
}

void G_ANIMATION::SetFrame(int n) {
    if (frameCount < 1) frameCount = 1;
    // Wraps n into 0..frameCount-1, negatives included: with 4 frames, -1 becomes 3.
    n %= frameCount;
    if (n < 0) n += frameCount;
    currentFrame = n;
    accumulator = 0.0f;
    const int cols = grid.x < 1 ? 1 : grid.x;
    // Frames run left to right, then top to bottom. With 4 columns, frame 5 is column 1, row 1,
    // with u from 0.25 to 0.5.
    const int col = n % cols, row = n / cols;
    float l = float(col) * invCols, r = float(col + 1) * invCols;
    const float t = float(row) * invRows, b = float(row + 1) * invRows;
    // Swapping the left and right edges mirrors the cell horizontally.
    if (flip) std::swap(l, r);
    SetTexel(l, t, r, b);
}

void G_ANIMATION::Play(float delay) {
    playing = true;
    direction = 1;
    startDelay = delay;
    // With reverese set, playback starts at frame 0, otherwise at the last frame. Direction starts
    // at +1 either way.
    currentFrame = reverese ? 0 : frameCount - 1;
    SetFrame(currentFrame);
}

int G_ANIMATION::Tick() { return Tick(FrameDeltaSeconds); }

int G_ANIMATION::Tick(float dt) {
    // A zero step does nothing, not even counting down the delay.
    if (!playing || dt == 0.0f) return 0;
    if (startDelay > 0.0f) {
        startDelay -= dt;
        if (startDelay > 0.0f) return 0;
    }
    accumulator += fps * dt;
    // A step happens only once accumulator exceeds 1. SetFrame then resets it to 0, dropping
    // leftover time: fps 10 and dt 0.15 give 1.5, one step, then 0.
    if (accumulator <= 1.0f) return 0;
    // Shows currentFrame; the increment below picks the frame to show next time.
    SetFrame(currentFrame);
    currentFrame += direction;
    // Past the end: ping-pong reverses direction and steps back two, so with 4 frames, 4 becomes
    // 2. With loop and reverese, playback restarts at 0. Without loop, ping-pong or reverese stops
    // playback.
    if (std::abs(currentFrame) > frameCount - 1) {
        if (pingPong && (loop || reverese)) {
            direction = -direction;
            currentFrame += 2 * direction;
        } else if (loop && reverese) {
            currentFrame = 0;
        } else if (!loop && (pingPong || reverese)) {
            playing = false;
        }
    }
    // Below zero, as ping-pong reaches going backward: with loop, playback turns forward at frame
    // 1; otherwise it stops.
    if (currentFrame < 0) {
        if (loop) {
            direction = 1;
            currentFrame = 1;
        } else {
            playing = false;
        }
    }
    // 1 means a frame was set this tick.
    return 1;
}

}  // namespace VNT
