// The OpenGL driver loaded for a window stays loaded after the window, its context and SDL's video
// have gone: what the driver keeps for the whole run stays reachable until the process ends.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <link.h>

#include <set>
#include <string>

#include "platform/GlDevice.h"

namespace {

std::set<std::string> LoadedLibraries() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* user) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(user)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

TEST(GraphicsDriver, StaysLoadedAfterTheWindowAndTheVideoGo) {
    const std::set<std::string> before = LoadedLibraries();
    std::set<std::string> driver;
    {
        auto gl = VNT::VCGlDevice::CreateHidden(64, 64);
        ASSERT_NE(gl, nullptr) << "no OpenGL 3.3 context";
        for (const std::string& name : LoadedLibraries())
            if (!before.count(name)) driver.insert(name);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_FALSE(driver.empty());
    const std::set<std::string> after = LoadedLibraries();
    for (const std::string& name : driver) EXPECT_TRUE(after.count(name)) << name << " was unloaded";
}

}  // namespace
