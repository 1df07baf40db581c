#pragma once
// Shared setup of the widget tests: a render device on the recording fake, a repository over a
// scratch folder of small generated textures and a font, an input object and a frame delta.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>
#include <pugixml.hpp>

#include "core/Application.h"
#include "core/FrameTimer.h"
#include "core/Input.h"
#include "core/ResourceRepository.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"
#include "support/tga_file.h"

namespace widgettest {

using testsupport::WriteTga;

// Colour of frame n of the strips: the frame number shows in the red channel.
inline uint32_t FrameColour(int n) { return 0xff000000u | uint32_t(40 * (n + 1)) << 16 | 0x0000ff00u; }

// A strip of `frames` frames, each fw x fh, frame n filled with FrameColour(n).
inline void WriteStrip(const std::filesystem::path& path, int frames, int fw, int fh) {
    WriteTga(path, frames * fw, fh, [fw](int x, int) { return FrameColour(x / fw); });
}

// A bitmap font of the glyphs '0'-'9' and '%', each 8 x 10 advancing 9.
inline void WriteFont(const std::filesystem::path& xml, const std::filesystem::path& texture) {
    WriteTga(texture, 128, 16, [](int, int) { return 0xffffffffu; });
    std::string text =
        "<font><info face=\"test\"/><common lineHeight=\"12\" base=\"10\" scaleW=\"128\" scaleH=\"16\"/><chars>";
    const std::string glyphs = "0123456789%";
    for (size_t i = 0; i < glyphs.size(); ++i)
        text += "<char id=\"" + std::to_string(int(glyphs[i])) + "\" x=\"" + std::to_string(i * 9) +
                "\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"0\" yoffset=\"0\" xadvance=\"9\"/>";
    text += "</chars></font>";
    std::ofstream(xml) << text;
}

// A repository over the folder whose textures load into the device.
inline void ServeFolder(VCResourceRepository& repository, VCRenderDevice& device, const std::filesystem::path& folder) {
    repository.SetTextureFactory(device.GetTextureFactory());
    repository.SetDataFolder(folder.string());
    repository.MountMain();
}

class WidgetEnvironment {
public:
    // The textures every widget test can name.
    explicit WidgetEnvironment(const std::string& name) {
        // One folder per process: ctest runs tests of one fixture side by side.
        folder = ScratchFolder(name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WriteStrip(folder / "button.tga", 5, 20, 20);
        WriteStrip(folder / "check.tga", 5, 16, 16);
        WriteTga(folder / "panel.tga", 60, 20, [](int, int) { return 0xff203040u; });
        WriteTga(folder / "knob.tga", 20, 20, [](int, int) { return 0xffe0e0e0u; });
        WriteStrip(folder / "bar.tga", 2, 100, 10);
        WriteStrip(folder / "dots.tga", 2, 10, 10);
        WriteTga(folder / "a.tga", 8, 8, [](int, int) { return 0xffff0000u; });
        WriteTga(folder / "b.tga", 8, 8, [](int, int) { return 0xff0000ffu; });
        WriteFont(folder / "font.xml", folder / "font.tga");

        auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
        gpu = fake.get();
        device.Init(std::move(fake), 0.1f, 0.0f);
        ServeFolder(repository, device, folder);
        previousRepository = AppRepository;
        AppRepository = &repository;
        FrameDeltaSeconds = 0.0f;
    }
    ~WidgetEnvironment() {
        AppRepository = previousRepository;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static std::filesystem::path ScratchFolder(const std::string& name) {
        return std::filesystem::path(SOLITAIRE_BUILD_DIR) / "test-scratch" / "gui-widgets" /
               (name + "-" + std::to_string(::getpid()));
    }

    int Uses(const std::string& file) {
        VCResourceEntry* e = repository.FindEntryByFileName(file);
        return e ? e->GetUseCount() : 0;
    }
    void Mouse(int x, int y) { input.mousePosition = VS_POINTi(x, y); }
    // Key 1 (the left button) or any other key: pressed or released this frame, nothing else.
    void Key(uint32_t code, uint8_t state) {
        input.BeginFrame();
        for (uint8_t& s : input.keyStates) s = VCInput::kUp;
        input.keyStates[code] = state;
    }
    void Press(uint32_t code = 1) { Key(code, VCInput::kPressed); }
    void Release(uint32_t code = 1) { Key(code, VCInput::kReleased); }

    // The vertices the device received while fn drew.
    std::vector<VNT::VCFakeGpuDevice::DrawCall> Draws(const std::function<void()>& fn) {
        device.BeginFrame();
        gpu->ClearLog();
        fn();
        device.Flush();
        std::vector<VNT::VCFakeGpuDevice::DrawCall> out = gpu->draws;
        device.EndFrame();
        return out;
    }

    std::filesystem::path folder;
    VCRenderDevice device;
    VNT::VCFakeGpuDevice* gpu = nullptr;
    VCResourceRepository repository;
    VCResourceRepository* previousRepository = nullptr;
    VCInput input;
};

// A document parsed from text, kept alive with the node.
struct Xml {
    explicit Xml(const char* text) { EXPECT_TRUE(doc.load_string(text)) << text; }
    pugi::xml_node Root() const { return doc.document_element(); }
    pugi::xml_document doc;
};

}  // namespace widgettest
