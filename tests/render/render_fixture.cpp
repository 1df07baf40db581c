/*
 * Test helpers for the render tests: writing a one-colour PNG, making a fresh scratch folder for
 * each process, and building a render device on the fake GPU with a repository that reads textures
 * through the device's factory. FakeEnvironment makes its repository the global AppRepository for
 * its lifetime and restores the previous one when destroyed.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "render_fixture.h"

#include <unistd.h>
#include <string>
#include <vector>

namespace rendertest {

void WritePng(const std::filesystem::path& path, int w, int h, uint32_t rgba) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // The top byte is red: 0xff0000ff gives ff 00 00 ff.
        px[i] = uint8_t(rgba >> 24);
        px[i + 1] = uint8_t(rgba >> 16);
        px[i + 2] = uint8_t(rgba >> 8);
        px[i + 3] = uint8_t(rgba);
    }
    stbi_write_png(path.string().c_str(), w, h, 4, px.data(), w * 4);
}

std::filesystem::path ScratchFolder(const std::string& name) {
    // Per process: ctest runs the cases of one binary in parallel processes.
    const auto dir = std::filesystem::path(SOLITAIRE_BUILD_DIR) / "test-scratch" / "render" /
                     (std::to_string(getpid()) + "-" + name);
    // Removed first, so a folder left by an earlier run starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

FakeEnvironment::FakeEnvironment(const std::filesystem::path& dataFolder) {
    auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
    gpu = fake.get();
    device.Init(std::move(fake), 0.1f, 0.0f);
    repository.SetTextureFactory(device.GetTextureFactory());
    if (!dataFolder.empty()) {
        repository.SetDataFolder(dataFolder.string());
        repository.MountMain();
    }
    // Saved to restore, so nested environments unwind in reverse order.
    previousRepository = AppRepository;
    AppRepository = &repository;
}

FakeEnvironment::~FakeEnvironment() { AppRepository = previousRepository; }

}  // namespace rendertest
