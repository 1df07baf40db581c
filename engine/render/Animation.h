#pragma once
// A sprite whose texture is a grid of frames played at a frame rate.
#include "render/Sprite.h"

namespace VNT {

class G_ANIMATION : public G_SPRITE {
public:
    G_ANIMATION();
    explicit G_ANIMATION(const pugi::xml_node& node);
    ~G_ANIMATION() override = default;

    void InitDefaults();
    // The sprite XML plus a required "ANIMATION" child.
    bool LoadXml(const pugi::xml_node& node) override;
    // The sprite's restore, then the grid again so the cell size comes from the real texture.
    void Restore() override;

    void SetGrid(int cols, int rows);
    void SetFrame(int n);
    void Play(float delay = 0.0f);
    void Stop() { playing = false; }
    // One step with the frame delta; 1 when a frame was shown.
    int Tick();
    int Tick(float dt);

    bool IsPlaying() const { return playing; }
    int GetFrame() const { return currentFrame; }
    int GetFrameCount() const { return frameCount; }
    void SetFrameCount(int n) { frameCount = n < 1 ? 1 : n; }
    void SetFps(float f) { fps = f; }
    VS_POINTi GetGrid() const { return grid; }

    bool reverese = true, pingPong = false, loop = true, flip = false;
    bool playing = false;
    VS_POINTi grid{1, 1};
    int currentFrame = 0, frameCount = 1, direction = 1;
    float fps = 1.0f, accumulator = 0.0f, startDelay = 0.0f;
    float invCols = 1.0f, invRows = 1.0f;
};

}  // namespace VNT
