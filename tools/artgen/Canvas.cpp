/*
 * Implements the rasteriser declared in Canvas.h: colour helpers, a premultiplied float Image with
 * compositing and PNG/JPEG encoding, signed-distance shapes and their combinators, paints, noise,
 * coverage masks and glyph rendering through stb_truetype. A Shape pairs a distance function with
 * a box; Fill, DropShadow and Glow scan only that box, turn each pixel-centre distance into
 * coverage and Blend a Paint colour into the image. Text goes the other way: Font::Render yields a
 * Mask, which Dilate, Blur or Rotate180 may reshape before DrawMask blends it in. Colours enter
 * straight and are stored premultiplied; ToRGBA8 divides the alpha back out before either encoder
 * runs.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_STATIC  // private copy: test programs that link this carry their own
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <zlib.h>

namespace art {

// Unpacks 0xRRGGBB into 0..1 channels, e.g. 0x804000 gives r = 128/255 ≈ 0.502, g = 64/255 ≈
// 0.251, b = 0; alpha is passed through as given.
RGBA Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, alpha};
}

RGBA Mix(const RGBA& a, const RGBA& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The target keeps c's alpha so only the colour moves; e.g. k = -0.25 on (0.8, 0.4, 0.2) gives
// (0.6, 0.3, 0.15).
RGBA Shade(const RGBA& c, float k) {
    RGBA t = k >= 0 ? RGBA{1, 1, 1, c.a} : RGBA{0, 0, 0, c.a};
    return Mix(c, t, std::fabs(k));
}

RGBA WithAlpha(const RGBA& c, float a) { return {c.r, c.g, c.b, a}; }

// Luma with 0.3/0.59/0.11 weights; amount 0 leaves c unchanged, 1 makes it fully grey, alpha
// untouched.
RGBA Grey(const RGBA& c, float amount) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return Mix(c, RGBA{l, l, l, c.a}, amount);
}

float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Hermite smoothstep: e.g. e0 = 0, e1 = 2, x = 1 gives t = 0.5 and a result of 0.5; x at or past
// either edge gives exactly 0 or 1.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}

// ---------------------------------------------------------------------------------------------
Image::Image(int w, int h) : w_(w), h_(h), p_(static_cast<size_t>(w) * h * 4, 0.f) {}

// Source-over of a straight colour into premultiplied storage, with effective alpha c.a times
// coverage; e.g. red at 0.5 over opaque white gives (1, 0.5, 0.5, 1). Pixels outside the image and
// zero alpha are ignored.
void Image::Blend(int x, int y, const RGBA& c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float a = c.a * coverage;
    if (a <= 0.f) return;
    float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
    float k = 1.f - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
}

// Replaces the pixel with no blending, converting the straight colour to premultiplied on the way
// in.
void Image::Set(int x, int y, const RGBA& c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
    d[0] = c.r * c.a;
    d[1] = c.g * c.a;
    d[2] = c.b * c.a;
    d[3] = c.a;
}

// Divides out alpha to return straight colour; a transparent or out-of-range pixel yields the
// all-zero RGBA.
RGBA Image::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {};
    const float* d = &p_[(static_cast<size_t>(y) * w_ + x) * 4];
    if (d[3] <= 0.f) return {};
    return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

// src is already premultiplied, so its colour is scaled by the extra alpha only, not again by its
// own alpha; pixels landing outside this image are skipped one by one.
void Image::Draw(const Image& src, int dx, int dy, float alpha) {
    for (int y = 0; y < src.h_; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= h_) continue;
        for (int x = 0; x < src.w_; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= w_) continue;
            const float* s = &src.p_[(static_cast<size_t>(y) * src.w_ + x) * 4];
            float* d = &p_[(static_cast<size_t>(ty) * w_ + tx) * 4];
            float sa = s[3] * alpha;
            float k = 1.f - sa;
            for (int i = 0; i < 3; ++i) d[i] = s[i] * alpha + d[i] * k;
            d[3] = sa + d[3] * k;
        }
    }
}

// Each destination pixel averages a block of source pixels chosen by integer division; e.g. 10
// source columns into 4 give blocks [0,2), [2,5), [5,7), [7,10). Averaging premultiplied values
// keeps transparent pixels from bleeding their colour.
void Image::DrawScaled(const Image& src, int dx, int dy, int dw, int dh) {
    if (dw <= 0 || dh <= 0 || src.Empty()) return;
    for (int y = 0; y < dh; ++y) {
        // The max keeps every block at least one pixel wide when enlarging, e.g. 2 source columns
        // into 4 give blocks of width 1 reused twice.
        int sy0 = y * src.h_ / dh, sy1 = std::max(sy0 + 1, (y + 1) * src.h_ / dh);
        for (int x = 0; x < dw; ++x) {
            int sx0 = x * src.w_ / dw, sx1 = std::max(sx0 + 1, (x + 1) * src.w_ / dw);
            float acc[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const float* s = &src.p_[(static_cast<size_t>(sy) * src.w_ + sx) * 4];
                    for (int i = 0; i < 4; ++i) acc[i] += s[i];
                }
            float n = static_cast<float>((sy1 - sy0) * (sx1 - sx0));
            int tx = dx + x, ty = dy + y;
            // Clipping happens here, after the average, so a partly offscreen rectangle still
            // samples the same source blocks.
            if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
            float* d = &p_[(static_cast<size_t>(ty) * w_ + tx) * 4];
            float sa = acc[3] / n, k = 1.f - sa;
            for (int i = 0; i < 3; ++i) d[i] = acc[i] / n + d[i] * k;
            d[3] = sa + d[3] * k;
        }
    }
}

// Areas of the rectangle outside the source stay transparent, so a crop can also pad.
Image Image::Crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
            for (int c = 0; c < 4; ++c)
                out.p_[(static_cast<size_t>(j) * w + i) * 4 + c] = p_[(static_cast<size_t>(sy) * w_ + sx) * 4 + c];
        }
    return out;
}

// Swapping pixel i with pixel n-1-i reverses both rows and columns; an odd pixel count leaves the
// centre pixel in place.
void Image::Rotate180() {
    size_t n = static_cast<size_t>(w_) * h_;
    for (size_t i = 0; i < n / 2; ++i)
        for (int c = 0; c < 4; ++c) std::swap(p_[i * 4 + c], p_[(n - 1 - i) * 4 + c]);
}

// Scaling all four premultiplied channels equals scaling the straight alpha while leaving the
// straight colour unchanged.
void Image::Fade(float f) {
    for (float& v : p_) v *= f;
}

// Works on premultiplied values; since luma is linear, mixing toward it here matches mixing the
// straight colour. darken scales colour only, so alpha is kept.
void Image::Desaturate(float amount, float darken) {
    for (size_t i = 0; i < p_.size(); i += 4) {
        float l = 0.3f * p_[i] + 0.59f * p_[i + 1] + 0.11f * p_[i + 2];
        for (int c = 0; c < 3; ++c) p_[i + c] = (p_[i + c] + (l - p_[i + c]) * amount) * (1.f - darken);
    }
}

// Un-premultiplies, clamps and rounds; e.g. stored (0.25, 0, 0, 0.5) becomes r = 128, a = 128.
// Fully transparent pixels get black colour bytes.
std::vector<uint8_t> Image::ToRGBA8() const {
    std::vector<uint8_t> out(p_.size());
    for (size_t i = 0; i < p_.size(); i += 4) {
        float a = Clamp01(p_[i + 3]);
        for (int c = 0; c < 3; ++c) {
            float v = a > 0.f ? Clamp01(p_[i + c] / a) : 0.f;
            out[i + c] = static_cast<uint8_t>(std::lround(v * 255.f));
        }
        out[i + 3] = static_cast<uint8_t>(std::lround(a * 255.f));
    }
    return out;
}

std::vector<uint8_t> Image::EncodePng() const {
    // Each row takes the filter (none, sub or up) with the smallest residuals, then one zlib stream.
    // These filters undo far faster than Paeth at load time and compress as well on this art.
    std::vector<uint8_t> px = ToRGBA8();
    // Each row in raw is one filter-type byte followed by its stride bytes, the layout PNG expects
    // inside the zlib stream.
    const size_t stride = static_cast<size_t>(w_) * 4;
    std::vector<uint8_t> raw((stride + 1) * h_);
    // Filter 1 (Sub) predicts from the same channel of the pixel to the left, 0 for the first
    // pixel; filter 2 (Up) from the byte above, 0 on the first row; filter 0 predicts nothing.
    auto predict = [](int filter, const uint8_t* row, const uint8_t* up, size_t i) -> int {
        if (filter == 1) return i >= 4 ? row[i - 4] : 0;
        if (filter == 2) return up ? up[i] : 0;
        return 0;
    };
    for (int y = 0; y < h_; ++y) {
        uint8_t* out = &raw[y * (stride + 1)];
        const uint8_t* row = &px[y * stride];
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        int best = 0;
        long bestCost = -1;
        // Cost sums residuals read as signed bytes, so 0x02 and 0xFE both cost 2; the strict
        // comparison keeps the lowest filter number on a tie.
        for (int filter = 0; filter <= 2; ++filter) {
            long cost = 0;
            for (size_t i = 0; i < stride; ++i)
                cost += std::abs(static_cast<int8_t>(static_cast<uint8_t>(row[i] - predict(filter, row, up, i))));
            if (bestCost < 0 || cost < bestCost) {
                best = filter;
                bestCost = cost;
            }
        }
        out[0] = static_cast<uint8_t>(best);
        // Residuals wrap modulo 256, which the decoder's addition undoes.
        for (size_t i = 0; i < stride; ++i) out[1 + i] = static_cast<uint8_t>(row[i] - predict(best, row, up, i));
    }
    // compressBound is zlib's worst-case output size; a failed compress2 returns an empty vector,
    // which WriteBytes refuses to write.
    uLongf zlen = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(zlen);
    if (compress2(z.data(), &zlen, raw.data(), static_cast<uLong>(raw.size()), 3) != Z_OK) return {};
    z.resize(zlen);

    // The fixed eight-byte PNG signature.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be32 = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(v >> s));
    };
    // Chunk length is big-endian and counts data only; the CRC covers the four type bytes plus the
    // data.
    auto chunk = [&](const char* type, const uint8_t* data, size_t len) {
        be32(static_cast<uint32_t>(len));
        size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data, data + len);
        be32(static_cast<uint32_t>(crc32(0, &png[start], static_cast<uInt>(len + 4))));
    };
    // IHDR is width and height as big-endian 32-bit values, then depth, colour type, and
    // compression, filter and interlace methods all 0.
    uint8_t ihdr[13];
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = static_cast<uint8_t>(w_ >> (24 - 8 * i));
        ihdr[4 + i] = static_cast<uint8_t>(h_ >> (24 - 8 * i));
    }
    ihdr[8] = 8;  // bits per channel
    ihdr[9] = 6;  // RGBA
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    chunk("IHDR", ihdr, sizeof ihdr);
    chunk("IDAT", z.data(), z.size());
    // IEND carries no data, only its length, type and CRC.
    chunk("IEND", nullptr, 0);
    return png;
}

std::vector<uint8_t> Image::EncodeJpeg() const {
    // Full-resolution colour (no chroma subsampling above quality 90): thin gold lines and small
    // glyphs keep their edges. A picture with any transparency cannot be stored this way.
    constexpr int kQuality = 95;
    const std::vector<uint8_t> px = ToRGBA8();
    std::vector<uint8_t> rgb;
    rgb.reserve(px.size() / 4 * 3);
    // Alpha is tested after rounding, so any pixel whose stored alpha rounds below 255 makes the
    // whole result empty.
    for (size_t i = 0; i < px.size(); i += 4) {
        if (px[i + 3] != 255) return {};
        rgb.insert(rgb.end(), &px[i], &px[i] + 3);
    }
    std::vector<uint8_t> jpeg;
    // The stb writer calls this repeatedly with pieces of output; context is the jpeg vector,
    // which grows by each piece.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    // A zero-sized image also gives an empty result, which Write reports as failure.
    if (w_ <= 0 || h_ <= 0 || !stbi_write_jpg_to_func(append, &jpeg, w_, h_, 3, rgb.data(), kQuality)) return {};
    return jpeg;
}

namespace {
// An empty buffer means encoding failed, so no file is created; fclose's result counts because
// buffered bytes are flushed there.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
}  // namespace

bool Image::WritePng(const std::string& path) const { return WriteBytes(path, EncodePng()); }

bool Image::Write(const std::string& path) const {
    // The test is case-sensitive and needs a name longer than the extension, so ".JPG", ".jpeg" or
    // a bare ".jpg" get PNG bytes.
    const bool jpeg = path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
    return WriteBytes(path, jpeg ? EncodeJpeg() : EncodePng());
}

// ---------------------------------------------------------------------------------------------
namespace {
Box Expand(Box b, float d) { return {b.x0 - d, b.y0 - d, b.x1 + d, b.y1 + d}; }
Box Union(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
}  // namespace

// Exact rounded-box distance: q is the distance past the inner box shrunk by r. E.g. a 20 x 20 box
// at the origin with r = 5 and point (10, -3): qx = -5, qy = 8, giving 8 - 5 = 3 above the top
// edge. r is capped at half the shorter side.
Shape RoundRect(float x, float y, float w, float h, float r) {
    float cx = x + w * 0.5f, cy = y + h * 0.5f, hw = w * 0.5f, hh = h * 0.5f;
    r = std::min({r, hw, hh});
    return {[=](float px, float py) {
                float qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
                float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
                return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
            },
            {x, y, x + w, y + h}};
}

Shape Circle(float cx, float cy, float r) {
    return {[=](float px, float py) { return std::hypot(px - cx, py - cy) - r; }, {cx - r, cy - r, cx + r, cy + r}};
}

// Normalised radial distance scaled by the smaller radius: exact for a circle, sign correct
// otherwise, but distances stretch along the longer axis, so edge softness varies around it.
Shape Ellipse(float cx, float cy, float rx, float ry) {
    float m = std::min(rx, ry);
    return {[=](float px, float py) { return (std::hypot((px - cx) / rx, (py - cy) / ry) - 1.f) * m; },
            {cx - rx, cy - ry, cx + rx, cy + ry}};
}

Shape Polygon(const std::vector<std::pair<float, float>>& pts) {
    // The box starts inverted so the first point's Union sets it.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto& p : pts) b = Union(b, {p.first, p.second, p.first, p.second});
    return {[pts](float px, float py) {
                size_t n = pts.size();
                float d = 1e30f, s = 1.f;
                // j trails i, starting at the last point, so the outline closes itself. Distance
                // is the smallest point-to-edge distance; the sign flips each time an edge crosses
                // the horizontal through the point on the matching side, an even-odd inside test.
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    float ex = pts[j].first - pts[i].first, ey = pts[j].second - pts[i].second;
                    float wx = px - pts[i].first, wy = py - pts[i].second;
                    float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
                    float bx = wx - ex * t, by = wy - ey * t;
                    d = std::min(d, bx * bx + by * by);
                    bool c1 = py >= pts[i].second, c2 = py<pts[j].second, c3 = ex * wy> ey * wx;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            b};
}

// Emits 2*points vertices alternating outer and inner radius, pi/points apart, starting at -pi/2
// so with rotation 0 the first tip points up on screen; e.g. 5 points give 10 vertices 36 degrees
// apart.
Shape Star(float cx, float cy, float outer, float inner, int points, float rotation) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2) ? inner : outer;
        float a = rotation + static_cast<float>(M_PI) * i / points - static_cast<float>(M_PI) / 2;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return Polygon(pts);
}

// Distance to the nearest point of the segment minus hw: a capsule, with t clamped so the ends are
// round.
Shape Segment(float x0, float y0, float x1, float y1, float hw) {
    return {[=](float px, float py) {
                float ex = x1 - x0, ey = y1 - y0, wx = px - x0, wy = py - y0;
                float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
                return std::hypot(wx - ex * t, wy - ey * t) - hw;
            },
            {std::min(x0, x1) - hw, std::min(y0, y1) - hw, std::max(x0, x1) + hw, std::max(y0, y1) + hw}};
}

// Subtracting d moves the boundary out by d; the box grows only for positive d, since a shrunk
// shape still fits the old box.
Shape Grow(const Shape& s, float d) {
    Sdf f = s.f;
    return {[f, d](float x, float y) { return f(x, y) - d; }, Expand(s.box, std::max(d, 0.f))};
}

// Evaluates the original at the point moved back by the offset.
Shape Shift(const Shape& s, float dx, float dy) {
    Sdf f = s.f;
    return {[f, dx, dy](float x, float y) { return f(x - dx, y - dy); },
            {s.box.x0 + dx, s.box.y0 + dy, s.box.x1 + dx, s.box.y1 + dy}};
}

// A band of half width hw centred on the boundary, inside and outside alike.
Shape Outline(const Shape& s, float hw) {
    Sdf f = s.f;
    return {[f, hw](float x, float y) { return std::fabs(f(x, y)) - hw; }, Expand(s.box, hw)};
}

Shape Unite(const Shape& a, const Shape& b) {
    Sdf fa = a.f, fb = b.f;
    return {[fa, fb](float x, float y) { return std::min(fa(x, y), fb(x, y)); }, Union(a.box, b.box)};
}

// max(a, -b) keeps the part of a outside b, so a's box still holds the result.
Shape Subtract(const Shape& a, const Shape& b) {
    Sdf fa = a.f, fb = b.f;
    return {[fa, fb](float x, float y) { return std::max(fa(x, y), -fb(x, y)); }, a.box};
}

// The result lies inside both, so a's box holds it, though b's may be smaller.
Shape Intersect(const Shape& a, const Shape& b) {
    Sdf fa = a.f, fb = b.f;
    return {[fa, fb](float x, float y) { return std::max(fa(x, y), fb(x, y)); }, a.box};
}

// Evaluates the original at the point turned backwards; the new box is a square whose half side is
// the distance to the farthest old corner, so it holds the shape at any angle.
Shape Rotate(const Shape& s, float cx, float cy, float angle) {
    Sdf f = s.f;
    float c = std::cos(angle), sn = std::sin(angle);
    float r = 0.f;
    for (float x : {s.box.x0, s.box.x1})
        for (float y : {s.box.y0, s.box.y1}) r = std::max(r, std::hypot(x - cx, y - cy));
    return {[f, c, sn, cx, cy](float x, float y) {
                float dx = x - cx, dy = y - cy;
                return f(cx + dx * c + dy * sn, cy - dx * sn + dy * c);
            },
            {cx - r, cy - r, cx + r, cy + r}};
}

// Scans the box plus a one-pixel margin, clamped to the image. Coverage is 0.5 minus the distance
// at the pixel centre: d <= -0.5 is full, d >= 0.5 nothing, d = 0.2 gives 0.3.
void Fill(Image& img, const Shape& s, const Paint& paint) {
    int x0 = std::max(0, static_cast<int>(std::floor(s.box.x0)) - 1);
    int y0 = std::max(0, static_cast<int>(std::floor(s.box.y0)) - 1);
    int x1 = std::min(img.Width() - 1, static_cast<int>(std::ceil(s.box.x1)) + 1);
    int y1 = std::min(img.Height() - 1, static_cast<int>(std::ceil(s.box.y1)) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float cov = Clamp01(0.5f - s.f(px, py));
            if (cov > 0.f) img.Blend(x, y, paint(px, py), cov);
        }
}

void Fill(Image& img, const Shape& s, const RGBA& c) { Fill(img, s, Solid(c)); }

// Offset down by 3*scale and blurred over 4*scale: coverage falls smoothly from 1 at d = -blur to
// 0 at d = +blur, e.g. d = 2 at scale 1 gives Smooth = 0.84375 and coverage 0.15625.
void DropShadow(Image& img, const Shape& s, float scale, float strength) {
    const float dy = 3.f * scale, blur = 4.f * scale;
    const RGBA ink = Hex(0x0A1216, 0.45f * strength);
    Shape sh = Shift(s, 0.f, dy);
    Shape area{sh.f, Expand(sh.box, blur)};
    int x0 = std::max(0, static_cast<int>(area.box.x0) - 1), y0 = std::max(0, static_cast<int>(area.box.y0) - 1);
    int x1 = std::min(img.Width() - 1, static_cast<int>(area.box.x1) + 1);
    int y1 = std::min(img.Height() - 1, static_cast<int>(area.box.y1) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = sh.f(x + 0.5f, y + 0.5f);
            float cov = 1.f - Smooth(-blur, blur, d);
            if (cov > 0.f) img.Blend(x, y, ink, cov);
        }
}

// Full inside the shape, then smoothstep falloff reaching 0 at distance radius; zero-coverage
// pixels are passed on and Blend drops them.
void Glow(Image& img, const Shape& s, float radius, const RGBA& c) {
    Box b = Expand(s.box, radius);
    int x0 = std::max(0, static_cast<int>(b.x0) - 1), y0 = std::max(0, static_cast<int>(b.y0) - 1);
    int x1 = std::min(img.Width() - 1, static_cast<int>(b.x1) + 1);
    int y1 = std::min(img.Height() - 1, static_cast<int>(b.y1) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = s.f(x + 0.5f, y + 0.5f);
            float t = 1.f - Clamp01(d / radius);
            float cov = d <= 0.f ? 1.f : t * t * (3.f - 2.f * t);
            img.Blend(x, y, c, cov);
        }
}

// Same colour at every position.
Paint Solid(const RGBA& c) {
    return [c](float, float) { return c; };
}

// c0 at y0 and above, c1 at y1 and below, mixed in straight colour.
Paint VGradient(float y0, float y1, const RGBA& c0, const RGBA& c1) {
    return [=](float, float y) { return Mix(c0, c1, Clamp01((y - y0) / (y1 - y0))); };
}

// c0 at the centre moving to c1 at radius r and beyond.
Paint Radial(float cx, float cy, float r, const RGBA& c0, const RGBA& c1) {
    return [=](float x, float y) { return Mix(c0, c1, Clamp01(std::hypot(x - cx, y - cy) / r)); };
}

// Integer hash with wrapping 32-bit products; the low 24 bits over 0xFFFFFF give a value in [0,
// 1], the same for the same x, y and seed.
float Hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Value noise: hashes the four surrounding lattice points and blends them with smoothstep weights,
// so it equals the hash at integer points and stays within [0, 1].
float Noise(float x, float y, uint32_t seed) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    float c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}

// ---------------------------------------------------------------------------------------------
Mask Dilate(const Mask& m, int r) {
    // The output grows by r on every side so dilated ink is not clipped; source pixel (sx, sy)
    // lands at (sx + r, sy + r).
    Mask out{m.w + 2 * r, m.h + 2 * r, {}};
    out.a.assign(static_cast<size_t>(out.w) * out.h, 0.f);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float best = 0.f;
            // Maximum over a disc of radius r + 0.5 with a soft rim; e.g. r = 2: offset (1, 1)
            // weighs 1, (2, 0) weighs 0.5, (2, 1) weighs about 0.26. The loop stops once best
            // reaches 1.
            for (int dy = -r; dy <= r && best < 1.f; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    if (dist > r + 0.5f) continue;
                    float w = Clamp01(r + 0.5f - dist);
                    best = std::max(best, m.At(x - r + dx, y - r + dy) * w);
                }
            out.a[static_cast<size_t>(y) * out.w + x] = best;
        }
    return out;
}

Mask Blur(const Mask& m, int r) {
    // Separable box blur grown by r per side: the horizontal pass reads the source through At
    // (zero outside), the vertical pass reads tmp and skips rows outside; both divide by 2r + 1,
    // so the border counts as empty.
    Mask out{m.w + 2 * r, m.h + 2 * r, {}};
    out.a.assign(static_cast<size_t>(out.w) * out.h, 0.f);
    std::vector<float> tmp(out.a.size(), 0.f);
    float n = 2.f * r + 1.f;
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float s = 0;
            for (int d = -r; d <= r; ++d) s += m.At(x - r + d, y - r);
            tmp[static_cast<size_t>(y) * out.w + x] = s / n;
        }
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            float s = 0;
            for (int d = -r; d <= r; ++d) {
                int yy = y + d;
                if (yy >= 0 && yy < out.h) s += tmp[static_cast<size_t>(yy) * out.w + x];
            }
            out.a[static_cast<size_t>(y) * out.w + x] = s / n;
        }
    return out;
}

// Reversing the row-major coefficients turns the mask half a turn.
Mask Rotate180(const Mask& m) {
    Mask out = m;
    std::reverse(out.a.begin(), out.a.end());
    return out;
}

void DrawMask(Image& img, const Mask& m, float x, float y, const Paint& paint) {
    // Position is rounded to whole pixels; paint is sampled at destination pixel centres, so
    // gradients follow image coordinates.
    int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    for (int j = 0; j < m.h; ++j)
        for (int i = 0; i < m.w; ++i) {
            float a = m.a[static_cast<size_t>(j) * m.w + i];
            if (a > 0.f) img.Blend(ox + i, oy + j, paint(ox + i + 0.5f, oy + j + 0.5f), a);
        }
}

void DrawMask(Image& img, const Mask& m, float x, float y, const RGBA& c) { DrawMask(img, m, x, y, Solid(c)); }

void DrawMaskCentred(Image& img, const Mask& m, float cx, float cy, const RGBA& c) {
    // The half size is subtracted before DrawMask rounds, so odd-sized masks land on the nearer
    // whole pixel.
    DrawMask(img, m, cx - m.w * 0.5f, cy - m.h * 0.5f, c);
}

// ---------------------------------------------------------------------------------------------
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // n counts continuation bytes from the lead byte: 0xxxxxxx 0, 110xxxxx 1, 1110xxxx 2,
        // 11110xxx 3; any other byte is skipped alone.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // For n > 0 a sequence running past the end is dropped one byte at a time; for n = 0 the
        // extra 1 makes the test never true.
        if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        // The lead keeps 0x3F >> n payload bits, then each continuation adds six; e.g. C3 A9 gives
        // (0x03 << 6) | 0x29 = 0xE9.
        uint32_t cp = n == 0 ? c : (c & (0x3F >> n));
        for (int k = 1; k <= n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n + 1;
    }
    return out;
}

// data_ holds the file bytes that stbtt_fontinfo points into, so it must stay unchanged while
// info_ is used; only the first font in the file is opened. Empty or missing files fail.
bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info_.assign(sizeof(stbtt_fontinfo), 0);
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    return !data_.empty() && stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
}

// Glyph index 0 is the font's missing glyph, so nonzero means present; an unloaded font has none.
bool Font::HasGlyph(uint32_t cp) const {
    if (info_.empty()) return false;
    return stbtt_FindGlyphIndex(reinterpret_cast<const stbtt_fontinfo*>(info_.data()), static_cast<int>(cp)) != 0;
}

Mask Font::Render(const std::string& utf8, float em, float spacing) const {
    Mask out;
    if (info_.empty()) return out;
    const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
    float scale = stbtt_ScaleForMappingEmToPixels(info, em);
    std::vector<uint32_t> cps = DecodeUtf8(utf8);
    // Lay out on a generous canvas, then trim to the ink.
    float width = em;
    for (uint32_t cp : cps) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &adv, &lsb);
        width += adv * scale + spacing + em * 0.2f;
    }
    int W = static_cast<int>(width) + 4, H = static_cast<int>(em * 2.2f) + 4;
    float baseline = em * 1.5f;
    std::vector<float> canvas(static_cast<size_t>(W) * H, 0.f);
    float pen = em * 0.2f;
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < cps.size(); ++i) {
        int cp = static_cast<int>(cps[i]);
        int adv, lsb;
        stbtt_GetCodepointHMetrics(info, cp, &adv, &lsb);
        // The pen's fractional part renders each glyph at its subpixel offset, while the bitmap is
        // placed at the floored pen.
        float fx = pen - std::floor(pen);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(info, cp, scale, scale, fx, 0.f, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0) {
            glyph.assign(static_cast<size_t>(gw) * gh, 0);
            stbtt_MakeCodepointBitmapSubpixel(info, glyph.data(), gw, gh, gw, scale, scale, fx, 0.f, cp);
            int ox = static_cast<int>(std::floor(pen)) + x0, oy = static_cast<int>(baseline) + y0;
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x) {
                    int tx = ox + x, ty = oy + y;
                    if (tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
                    float& d = canvas[static_cast<size_t>(ty) * W + tx];
                    // Overlapping glyph coverage adds and is capped at 1.
                    d = std::min(1.f, d + glyph[static_cast<size_t>(y) * gw + x] / 255.f);
                }
        }
        pen += adv * scale + spacing;
        // Kerning with the next codepoint is added after the advance.
        if (i + 1 < cps.size()) pen += stbtt_GetCodepointKernAdvance(info, cp, static_cast<int>(cps[i + 1])) * scale;
    }
    // Trims to pixels above 0.01 coverage, so leading and trailing spaces vanish and the baseline
    // position is lost; a run with no ink returns an empty 0 x 0 mask.
    int minx = W, miny = H, maxx = -1, maxy = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (canvas[static_cast<size_t>(y) * W + x] > 0.01f) {
                minx = std::min(minx, x), maxx = std::max(maxx, x);
                miny = std::min(miny, y), maxy = std::max(maxy, y);
            }
    if (maxx < 0) return out;
    out.w = maxx - minx + 1;
    out.h = maxy - miny + 1;
    out.a.resize(static_cast<size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.a[static_cast<size_t>(y) * out.w + x] = canvas[static_cast<size_t>(y + miny) * W + x + minx];
    return out;
}

}  // namespace art
