#pragma once
// The game's own mouse pointer: a sprite drawn at the mouse position on top of everything.
#include <memory>
#include <string>

#include "render/Sprite.h"

class VCCursor {
public:
    VCCursor() = default;
    ~VCCursor() = default;

    // Reads the cursor XML (root's child "file" names the image); false without the document.
    bool Load(const std::string& resourceName);
    void Restore() {
        if (sprite) sprite->Restore();
    }
    void Release() {
        if (sprite) sprite->Release();
    }
    // Decodes the picture now (any thread), so CanDraw knows whether it can be drawn.
    void Realize();
    // There is a picture to draw: a texture of its own that did not fail to decode.
    bool CanDraw() const;
    void SetVisible(bool v) { visible = v; }
    bool IsVisible() const { return visible; }
    // Draws the sprite with its top-left corner at (x, y) when visible.
    void Draw(float x, float y);
    // The same at the input object's mouse position.
    void Draw();
    VNT::G_SPRITE* GetSprite() const { return sprite.get(); }

private:
    bool visible = true;
    std::unique_ptr<VNT::G_SPRITE> sprite;
};
