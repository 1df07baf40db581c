// The OpenGL device keeps its linked shader program in the per-user cache folder: a later device
// takes it from there and draws the same picture; a file that does not fit is passed over,
// the program compiled again and the file replaced.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/GlDevice.h"
#include "render/RenderDevice.h"
#include "render/TexturedQuad.h"
#include "render_fixture.h"

namespace {

namespace fs = std::filesystem;

// XDG_CACHE_HOME pointed at a fresh folder for the test's length.
class ScopedCacheFolder {
public:
    ScopedCacheFolder() : folder_(rendertest::ScratchFolder("program-cache")) {
        if (const char* old = std::getenv("XDG_CACHE_HOME")) previous_ = old;
        setenv("XDG_CACHE_HOME", folder_.c_str(), 1);
    }
    ~ScopedCacheFolder() {
        if (previous_)
            setenv("XDG_CACHE_HOME", previous_->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path File() const { return folder_ / "tarnwel-engine" / "gl-program.bin"; }

private:
    fs::path folder_;
    std::optional<std::string> previous_;
};

std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

struct Drawn {
    bool fromCache = false;
    std::vector<uint8_t> pixels;
};

// A fresh device draws a tinted, half-transparent quad over a textured one and reads them back.
Drawn DrawWithFreshDevice() {
    Drawn drawn;
    auto gl = VNT::VCGlDevice::CreateHidden(64, 64);
    if (!gl) return drawn;
    VNT::VCGlDevice* raw = gl.get();
    drawn.fromCache = raw->ProgramFromCache();
    VCRenderDevice device;
    if (device.Init(std::move(gl), 0.1f, 0.0f) != 1 || device.BeginFrame() != 1) return drawn;
    device.SetClearColor(0xff000000u);
    device.ClearTarget();
    VS_TEXTUREINFO* stripes = device.CreateTexture(2, 1);
    const uint32_t argb[] = {0xff20c040u, 0xffffffffu};
    stripes->UploadPixels(argb);
    VCTexturedQuad under(stripes, nullptr);
    under.SetSizeWH(40, 40);
    under.transform->SetPosition(4, 4, 0);
    under.DrawWorld();
    VCTexturedQuad over(stripes, nullptr);
    over.SetSizeWH(30, 30);
    over.SetColor(0x80ff8000u);
    over.transform->SetPosition(20, 20, 0);
    over.DrawWorld();
    device.Flush();
    drawn.pixels = raw->ReadPixels(0, 0, 64, 64);
    return drawn;
}

TEST(GlProgramCache, LaterDevicesTakeTheProgramFromTheCacheAndDrawTheSame) {
    ScopedCacheFolder cache;
    const Drawn compiled = DrawWithFreshDevice();
    ASSERT_FALSE(compiled.pixels.empty()) << "no OpenGL 3.3 context";
    EXPECT_FALSE(compiled.fromCache);
    ASSERT_TRUE(fs::exists(cache.File()));

    const Drawn cached = DrawWithFreshDevice();
    EXPECT_TRUE(cached.fromCache);
    EXPECT_EQ(cached.pixels, compiled.pixels);
}

TEST(GlProgramCache, AFileThatDoesNotFitIsPassedOverAndReplaced) {
    ScopedCacheFolder cache;
    const Drawn compiled = DrawWithFreshDevice();
    ASSERT_FALSE(compiled.pixels.empty()) << "no OpenGL 3.3 context";
    const std::vector<char> good = ReadAll(cache.File());
    ASSERT_GT(good.size(), 24u);

    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    auto changed = [&good](size_t at, char value) {
        std::vector<char> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"header only", std::vector<char>(good.begin(), good.begin() + 24)},
        {"cut short", std::vector<char>(good.begin(), good.end() - 1)},
        {"foreign magic", changed(0, 'X')},
        {"another driver or source", changed(8, char(good[8] ^ 0x5a))},
        {"length past the end", changed(20, char(good[20] + 1))},
        {"binary damaged", changed(good.size() - 1, char(good.back() ^ 0x5a))},
        {"binary damaged early", changed(24 + (good.size() - 24) / 2, char(good[24 + (good.size() - 24) / 2] ^ 0x5a))},
    };
    for (const Case& c : cases) {
        WriteAll(cache.File(), c.bytes);
        const Drawn redone = DrawWithFreshDevice();
        EXPECT_FALSE(redone.fromCache) << c.name;
        EXPECT_EQ(redone.pixels, compiled.pixels) << c.name;
        EXPECT_TRUE(DrawWithFreshDevice().fromCache) << c.name << ": the file was not replaced";
    }
}

TEST(GlProgramCache, WithoutACacheFolderTheProgramIsCompiled) {
    ScopedCacheFolder cache;
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    setenv("XDG_CACHE_HOME", "relative/not/usable", 1);
    unsetenv("HOME");
    const Drawn drawn = DrawWithFreshDevice();
    if (home) setenv("HOME", savedHome.c_str(), 1);
    ASSERT_FALSE(drawn.pixels.empty()) << "no OpenGL 3.3 context";
    EXPECT_FALSE(drawn.fromCache);
    EXPECT_FALSE(fs::exists("relative"));
}

}  // namespace
