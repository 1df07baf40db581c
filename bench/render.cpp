// One frame of 2,000 textured quads in 4 textures with a few blend changes, drawn through our
// batching device and through SDL2's own renderer (SDL_RenderGeometry), both headless on the
// same OpenGL implementation, presented each frame. CPU time is the calling thread's.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/GlDevice.h"
#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"

namespace {

// The 2000 quads are split into kRuns consecutive runs of 250, which sets how many texture and
// blend changes a frame has.
constexpr int kQuads = 2000;
constexpr int kTextures = 4;
constexpr int kRuns = 8;  // each texture twice, every second run additive
// Both the texture side in texels and the side of each drawn quad.
constexpr int kSize = 32;

struct QuadSpec {
    float x, y, angle;
    int texture;
    bool additive;
};

std::vector<QuadSpec> Scene() {
    std::vector<QuadSpec> quads;
    for (int i = 0; i < kQuads; ++i) {
        // run = i * 8 / 2000: i = 300 gives run 1, texture 1, blended; i = 1500 gives run 6,
        // texture 2, additive. Textures go 0..3 twice, with runs 0-3 blended and 4-7 additive.
        const int run = i * kRuns / kQuads;
        // Positions stay inside 0..999 by 0..739, within the 1024x768 target; the angle is i % 360
        // degrees turned into radians.
        quads.push_back({float((i * 37) % 1000), float((i * 53) % 740), float(i % 360) * 0.0174533f, run % kTextures,
                         (run / kTextures) % 2 == 1});
    }
    return quads;
}

std::vector<uint32_t> Pixels(int seed) {
    std::vector<uint32_t> px(kSize * kSize);
    // Alpha is forced to 0xff, so every texel is opaque; the other bits vary with seed and index,
    // so the four textures differ.
    for (int i = 0; i < kSize * kSize; ++i) px[size_t(i)] = 0xff000000u | uint32_t(seed * 0x3f1f7 + i * 2654435761u);
    return px;
}

void BM_EngineDevice(benchmark::State& state) {
    // All setup stays outside the timed loop; without a hidden OpenGL context the benchmark is
    // skipped.
    auto gl = VNT::VCGlDevice::CreateHidden(1024, 768);
    if (!gl) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    VCRenderDevice device;
    device.Init(std::move(gl), 0.1f, 0.0f);
    std::vector<VS_TEXTUREINFO*> textures;
    for (int t = 0; t < kTextures; ++t) {
        textures.push_back(device.CreateTexture(kSize, kSize));
        const auto px = Pixels(t);
        textures.back()->UploadPixels(px.data());
    }
    std::vector<std::unique_ptr<VCTexturedQuad>> quads;
    for (const QuadSpec& s : Scene()) {
        auto q = std::make_unique<VCTexturedQuad>(textures[size_t(s.texture)], nullptr);
        q->SetHotSpot(4, 0, 0);
        q->SetAdditive(s.additive);
        // Clears the filter field of the state word and puts the benchmark argument in its place.
        q->state = (q->state & ~RS::kFilterMask) | (uint32_t(state.range(0)) << RS::kFilterShift);
        q->transform->SetPosition(s.x, s.y, 0);
        q->transform->SetAngle(s.angle);
        quads.push_back(std::move(q));
    }
    int draws = 0;
    for (auto _ : state) {
        // The counter is reset each frame, so draws ends up holding the last frame's draw calls,
        // showing how far the 2000 quads were batched.
        device.ResetDrawCalls();
        // A frame that BeginFrame does not accept draws nothing and skips EndFrame.
        if (device.BeginFrame() != 1) continue;
        for (auto& q : quads) q->DrawWorld();
        device.EndFrame();
        draws = device.GetDrawCalls();
    }
    state.counters["draw_calls"] = draws;
}
// Argument: the filter field of the state word; 2 (linear) draws the same picture as SDL's
// renderer with linear scaling, 3 is the word sprites start from (anisotropic).
BENCHMARK(BM_EngineDevice)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_SdlRenderGeometry(benchmark::State& state) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Set before the textures are created, since SDL reads the scale-quality hint at texture
    // creation; linear matches argument 2 of the engine benchmark.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("sdl", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError("no SDL renderer");
        if (window) SDL_DestroyWindow(window);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    std::vector<SDL_Texture*> textures;
    for (int t = 0; t < kTextures; ++t) {
        SDL_Texture* tex =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
        const auto px = Pixels(t);
        // The pitch is bytes per row: 32 texels of 4 bytes.
        SDL_UpdateTexture(tex, nullptr, px.data(), kSize * 4);
        textures.push_back(tex);
    }
    const std::vector<QuadSpec> scene = Scene();
    // Two triangles sharing the 0-2 diagonal cover the quad.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const QuadSpec& s : scene) {
            // The same work as the engine: place, turn and colour four corners on the CPU.
            const float c = std::cos(s.angle), sn = std::sin(s.angle), h = kSize / 2.0f;
            const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                v[k].position.x = s.x + corners[k][0] * c - corners[k][1] * sn;
                v[k].position.y = s.y + corners[k][0] * sn + corners[k][1] * c;
                v[k].color = SDL_Color{255, 255, 255, 255};
                v[k].tex_coord.x = uv[k][0];
                v[k].tex_coord.y = uv[k][1];
            }
            SDL_Texture* tex = textures[size_t(s.texture)];
            // Each texture is drawn both blended and additive (texture 0 in runs 0 and 4), so its
            // mode is set again before every quad.
            SDL_SetTextureBlendMode(tex, s.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, tex, v, 4, indices, 6);
        }
        SDL_RenderPresent(renderer);
    }
    // Textures go before the renderer that made them, and the renderer before its window.
    for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_SdlRenderGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
