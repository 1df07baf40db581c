// A window's pictures are decoded when it is first shown, not at start-up, and it looks the same
// as with its pictures decoded beforehand: on the shipped data the options window's panel is not
// decoded at the title and is once the window shows, and every frame of its show tween matches,
// the same frames of a start that decoded every picture before the click; at
// two frame lengths, in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/GameGlobals.h"
#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowManager.h"
#include "platform/Image.h"
#include "playthrough_fixture.h"
#include "render/RenderDevice.h"

namespace {

using namespace playthrough;

// The texture the repository holds for the file, or null when it holds none.
VS_TEXTUREINFO* HeldTexture(const char* file) {
    std::lock_guard lock(AppRepository->GetMutex());
    VCResourceEntry* entry = AppRepository->GetEntry(file);
    if (!entry || !entry->IsLoaded() || entry->GetKind() != RESOURCE_KIND_TEXTURE) return nullptr;
    return static_cast<VS_TEXTUREINFO*>(entry->GetData());
}

bool Decoded(const VS_TEXTUREINFO* t) { return t && !AppRenderDevice->InspectTexture(t).deferred && t->texture != 0; }

// Set after a frame that drew the options window while its panel was not decoded yet.
bool gPanelLate = false;

// After every frame: a frame that drew the options window has decoded its panel.
void CheckPanelDrawn(int) {
    VCWindowManager* windows = gcGameGlobals::GetWindowManager();
    VCWindow* options = windows ? windows->FindLoaded("options") : nullptr;
    if (options && options->IsShown() && !Decoded(HeldTexture("popup_large.png"))) gPanelLate = true;
}

// A start that opens the options window from the title and shoots the first frames of its show
// tween (where a picture not ready in time would show) into the folder; with decodeFirst every
// picture is decoded before the click.
int ShowOptions(const fs::path& start, const fs::path& user, const fs::path& shots, bool decodeFirst) {
    return RunGame(
        start, user,
        [decodeFirst](GameDriver& d) {
            d.WaitForLoading();
            d.WaitForWindow("title");
            d.Expect(HeldTexture("popup_large.png") && !Decoded(HeldTexture("popup_large.png")),
                     "the options panel is taken at start-up but not decoded at the title");
            if (decodeFirst) {
                d.Expect(AppRenderDevice->RealizeDeferredTextures() > 10, "pictures wait undecoded at the title");
                d.Frames(1);
                d.Expect(Decoded(HeldTexture("popup_large.png")), "every picture decoded before the click");
            }
            d.ClickControl("title", 2);
            for (int i = 0; i < 4; ++i) {
                VCWindow* options = d.Window("options");
                if (i > 0 && !(options && options->IsAnimating())) break;
                d.Shot("options_" + std::to_string(i));
                d.Expect(Decoded(HeldTexture("popup_large.png")),
                         "the panel is decoded by the first frame it shows in");
            }
            d.Expect(!gPanelLate, "no frame drew the options window before its panel was decoded");
            d.StopLoop();
        },
        shots);
}

// The largest difference of one colour channel between two pictures of one size.
int LargestDifference(const VNT::VCImage& x, const VNT::VCImage& y) {
    int largest = 0;
    for (size_t i = 0; i < x.pixels.size() && i < y.pixels.size(); ++i)
        largest = std::max(largest, std::abs(int(x.pixels[i]) - int(y.pixels[i])));
    return largest;
}

std::vector<fs::path> Pictures(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".png" && e.path().filename().string().find("options_") != std::string::npos)
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class TextureOnDemandTest : public ::testing::TestWithParam<std::pair<uint32_t, const char*>> {};

TEST_P(TextureOnDemandTest, WindowPicturesDecodeWhenFirstShownAndDrawAsWhenDecodedBefore) {
    Scratch onDemand, before;
    const fs::path start = MakeStartFolder(onDemand.root / "start", "standard", GetParam().second);
    GameDriver::frameMs = GetParam().first;
    fs::create_directories(onDemand.root / "shots");
    fs::create_directories(before.root / "shots");
    GameDriver::afterFrame = &CheckPanelDrawn;
    const int onDemandRun = ShowOptions(start, onDemand.root, onDemand.root / "shots", false);
    const int beforeRun = ShowOptions(start, before.root, before.root / "shots", true);
    GameDriver::afterFrame = nullptr;
    ASSERT_EQ(onDemandRun, 0);
    ASSERT_EQ(beforeRun, 0);

    const std::vector<fs::path> a = Pictures(onDemand.root / "shots"), b = Pictures(before.root / "shots");
    ASSERT_GE(a.size(), 3u) << "the show tween takes several frames";
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        VNT::VCImage x, y;
        ASSERT_TRUE(VNT::VCImage::DecodeFile(a[i].string(), x) && VNT::VCImage::DecodeFile(b[i].string(), y));
        ASSERT_EQ(x.pixels.size(), y.pixels.size());
        // Two starts may step a fade a hair apart (a few levels); a picture missing in a frame
        // differs by far more.
        EXPECT_LE(LargestDifference(x, y), 6) << a[i].filename() << " differs from the start that decoded first";
    }
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, TextureOnDemandTest,
                         ::testing::Values(std::pair<uint32_t, const char*>{16u, "en"},
                                           std::pair<uint32_t, const char*>{33u, "ru"}),
                         [](const auto& info) { return std::to_string(info.param.first) + "ms_" + info.param.second; });

}  // namespace
