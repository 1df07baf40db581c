#pragma once
// Small software rasteriser for the asset generators: premultiplied float RGBA images,
// shapes given as signed distance functions (anti-aliased by their distance), gradients,
// soft shadows and glyph masks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

// Straight (not premultiplied) colour, components 0..1.
struct RGBA {
    float r = 0, g = 0, b = 0, a = 0;
};

RGBA Hex(uint32_t rgb, float alpha = 1.0f);
RGBA Mix(const RGBA& a, const RGBA& b, float t);
// k > 0 moves toward white, k < 0 toward black.
RGBA Shade(const RGBA& c, float k);
RGBA WithAlpha(const RGBA& c, float a);
RGBA Grey(const RGBA& c, float amount);

float Clamp01(float v);
float Smooth(float e0, float e1, float x);

class Image {
public:
    Image() = default;
    Image(int w, int h);

    int Width() const { return w_; }
    int Height() const { return h_; }
    bool Empty() const { return w_ == 0 || h_ == 0; }

    // Composites c (straight) with the given coverage over the pixel.
    void Blend(int x, int y, const RGBA& c, float coverage);
    void Set(int x, int y, const RGBA& c);
    RGBA Get(int x, int y) const;  // straight colour

    // Source-over of a whole image at an integer offset.
    void Draw(const Image& src, int dx, int dy, float alpha = 1.0f);
    // Source-over scaled down (box filter) into the rectangle at (dx, dy) of size dw x dh.
    void DrawScaled(const Image& src, int dx, int dy, int dw, int dh);
    Image Crop(int x, int y, int w, int h) const;
    void Rotate180();
    // Multiplies every pixel's alpha (and premultiplied colour) by f.
    void Fade(float f);
    void Desaturate(float amount, float darken);

    std::vector<uint8_t> ToRGBA8() const;
    std::vector<uint8_t> EncodePng() const;
    // Opaque pictures only: empty when any pixel is not fully opaque.
    std::vector<uint8_t> EncodeJpeg() const;
    bool WritePng(const std::string& path) const;
    // JPEG for a ".jpg" path, PNG otherwise.
    bool Write(const std::string& path) const;

private:
    int w_ = 0, h_ = 0;
    std::vector<float> p_;  // premultiplied RGBA
};

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

using Sdf = std::function<float(float, float)>;
using Paint = std::function<RGBA(float, float)>;

// A shape: distance function (negative inside) and a box that holds it.
struct Shape {
    Sdf f;
    Box box;
};

Shape RoundRect(float x, float y, float w, float h, float r);
Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape Polygon(const std::vector<std::pair<float, float>>& pts);
Shape Star(float cx, float cy, float outer, float inner, int points, float rotation);
Shape Segment(float x0, float y0, float x1, float y1, float halfWidth);
Shape Grow(const Shape& s, float d);
Shape Shift(const Shape& s, float dx, float dy);
Shape Outline(const Shape& s, float halfWidth);
Shape Unite(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape Intersect(const Shape& a, const Shape& b);
// The shape turned by angle radians (clockwise on screen) around (cx, cy).
Shape Rotate(const Shape& s, float cx, float cy, float angle);

void Fill(Image& img, const Shape& s, const Paint& paint);
void Fill(Image& img, const Shape& s, const RGBA& c);
// The one drop shadow of the art: the shape offset downward and blurred.
void DropShadow(Image& img, const Shape& s, float scale = 1.0f, float strength = 1.0f);
// Soft glow around a shape (used by highlights).
void Glow(Image& img, const Shape& s, float radius, const RGBA& c);

Paint Solid(const RGBA& c);
Paint VGradient(float y0, float y1, const RGBA& c0, const RGBA& c1);
Paint Radial(float cx, float cy, float r, const RGBA& c0, const RGBA& c1);

// Deterministic value noise in 0..1.
float Noise(float x, float y, uint32_t seed);
float Hash01(int x, int y, uint32_t seed);

// Coverage mask (glyph runs, outlines).
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    float At(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.f : a[y * w + x]; }
};

Mask Dilate(const Mask& m, int r);
Mask Blur(const Mask& m, int r);
Mask Rotate180(const Mask& m);
// Draws the mask with its top-left corner at (x, y).
void DrawMask(Image& img, const Mask& m, float x, float y, const Paint& paint);
void DrawMask(Image& img, const Mask& m, float x, float y, const RGBA& c);
// Centres the mask on (cx, cy).
void DrawMaskCentred(Image& img, const Mask& m, float cx, float cy, const RGBA& c);

class Font {
public:
    bool Load(const std::string& path);
    // A text run rasterised at the given em size in pixels, trimmed to its ink.
    Mask Render(const std::string& utf8, float emPixels, float letterSpacing = 0.f) const;
    bool HasGlyph(uint32_t codepoint) const;

private:
    std::vector<unsigned char> data_;
    std::vector<unsigned char> info_;  // stbtt_fontinfo storage
};

std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace art
