/*
 * Compiles the stb PNG writer privately here for SavePicture, which draws the screen and writes it
 * as a 1024x768 four-channel PNG under the build folder.
 */
#define STB_IMAGE_WRITE_STATIC  // private copy: other test files carry their own
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>

#include "level_screens_fixture.h"

namespace screenstest {

void LevelScreensFixture::SavePicture(const std::string& name) {
    Draw();
    const fs::path folder = fs::path(SOLITAIRE_BUILD_DIR) / "art" / "screens";
    std::error_code ignored;
    // A failed creation doesn't throw; it surfaces as the write's zero return below.
    fs::create_directories(folder, ignored);
    EXPECT_NE(stbi_write_png((folder / (name + ".png")).c_str(), 1024, 768, 4, pixels.data(), 1024 * 4), 0) << name;
}

}  // namespace screenstest
