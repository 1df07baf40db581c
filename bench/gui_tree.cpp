// One frame of a widget tree of 240 widgets: images in four textures interleaved, buttons and
// labels, nested two deep. Drawn through the layers that the root groups by texture, and, for
// comparison, in plain tree order. The recording device stands in for the GPU, so the time is
// the CPU side: walking the widgets, building their vertices and batching.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "gui/widgets/GuiRoot.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"
#include "support/tga_file.h"

namespace {

using testsupport::WriteTga;

// Each group holds 1 + 4 + 2 + 4 = 11 widgets, so the document has 220.
constexpr int kGroups = 20;  // each: an image holding 4 images, 2 buttons and 4 labels

// Ids run from 1 in document order, with no gaps. Each outer image uses texture t(g % 4), and its
// four child images use t((g + i) % 4). For example, group 1 gives t1 outside and t1, t2, t3, t0
// inside, so consecutive images in tree order keep switching texture.
std::string Document() {
    std::string text = "<GUI>";
    int id = 1;
    for (int g = 0; g < kGroups; ++g) {
        // Outer images sit 40 units apart along x at y 100; group 3, for example, is at "120 100".
        text += "<IMAGE ID=\"" + std::to_string(id++) + "\" TEXTURE=\"t" + std::to_string(g % 4) +
                ".tga\"><ANIMATION/><POSITION>" + std::to_string(g * 40) + " 100</POSITION><CONTEXT>";
        for (int i = 0; i < 4; ++i)
            text += "<IMAGE ID=\"" + std::to_string(id++) + "\" TEXTURE=\"t" + std::to_string((g + i) % 4) +
                    ".tga\"><ANIMATION/><POSITION>" + std::to_string(i * 8) + " 40</POSITION></IMAGE>";
        // Buttons sit at y 80 and 110 inside their group.
        for (int i = 0; i < 2; ++i)
            text += "<BUTTON5 ID=\"" + std::to_string(id++) + "\" TEXTURE=\"button.tga\"><POSITION>0 " +
                    std::to_string(80 + i * 30) + "</POSITION></BUTTON5>";
        // Labels sit at y 150, 170, 190 and 210. Their text "1234" uses only the digits the
        // generated font defines.
        for (int i = 0; i < 4; ++i)
            text += "<WLABEL ID=\"" + std::to_string(id++) +
                    "\" FONT=\"font.xml\" FONT_TEXTURE=\"font.tga\" TEXT=\"1234\"><POSITION>0 " +
                    std::to_string(150 + i * 20) + "</POSITION></WLABEL>";
        text += "</CONTEXT></IMAGE>";
    }
    return text + "</GUI>";
}

// Holds everything one frame needs. The members are destroyed in reverse order, so the root goes
// before the document, repository and device, and the destructor releases it even earlier.
struct Scene {
    Scene() {
        folder = std::filesystem::temp_directory_path() / ("bench-gui-tree-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // Adding t to the colour makes the four 16×16 textures differ in content as well as in
        // name.
        for (int t = 0; t < 4; ++t) WriteTga(folder / ("t" + std::to_string(t) + ".tga"), 16, 16, 0xff203040u + t);
        WriteTga(folder / "button.tga", 100, 20, 0xff808080u);
        WriteTga(folder / "font.tga", 128, 16, 0xffffffffu);
        // Defines glyphs for '0' to '9' only: 8×10 cells on a 9-unit step. '3', for example, is at
        // x 27, and the ten cells end at x 89, inside the 128-wide texture.
        std::string font = "<font><common lineHeight=\"12\" scaleW=\"128\" scaleH=\"16\"/><chars>";
        for (int c = '0'; c <= '9'; ++c)
            font += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string((c - '0') * 9) +
                    "\" y=\"0\" width=\"8\" height=\"10\" xadvance=\"9\"/>";
        std::ofstream(folder / "font.xml") << font << "</chars></font>";

        // The raw pointer is kept before ownership moves into the device, so the frame loop can
        // still clear the fake's log.
        auto fake = std::make_unique<VNT::VCFakeGpuDevice>();
        gpu = fake.get();
        device.Init(std::move(fake), 0.1f, 0.0f);
        repository.SetTextureFactory(device.GetTextureFactory());
        repository.SetDataFolder(folder.string());
        repository.MountMain();
        // LoadXml and Restore below load their textures and font through the global repository, so
        // it is set first.
        AppRepository = &repository;
        doc.load_string(Document().c_str());
        root.LoadXml(doc.document_element());
        root.Restore();
    }
    ~Scene() {
        // Releases the root's resources while the repository is still the global one; only then is
        // it cleared.
        root.Release();
        AppRepository = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    VCRenderDevice device;
    VNT::VCFakeGpuDevice* gpu = nullptr;
    VCResourceRepository repository;
    pugi::xml_document doc;
    VCGuiRoot root;
};

// Draw calls are reset after BeginFrame and read after Flush, so batched draws still pending are
// counted. The counter reports the last frame's number. Clearing the fake's log each frame keeps
// it from growing over the run.
template <class Draw>
void Frames(benchmark::State& state, Draw draw) {
    Scene scene;
    int calls = 0;
    for (auto _ : state) {
        scene.device.BeginFrame();
        scene.device.ResetDrawCalls();
        draw(scene);
        scene.device.Flush();
        calls = scene.device.GetDrawCalls();
        scene.device.EndFrame();
        scene.gpu->ClearLog();
    }
    state.counters["draw_calls"] = calls;
}

void BM_DrawByLayers(benchmark::State& state) {
    Frames(state, [](Scene& s) { s.root.Draw(); });
}
BENCHMARK(BM_DrawByLayers);

void BM_DrawInTreeOrder(benchmark::State& state) {
    Frames(state, [](Scene& s) {
        // Calls DrawTree on each top-level child directly, bypassing the layers the root keeps.
        for (VNT::VC_GUI_OBJECT* w : s.root.GetRoot()->GetChildren()) w->DrawTree();
    });
}
BENCHMARK(BM_DrawInTreeOrder);

void BM_RebuildLayers(benchmark::State& state) {
    Scene scene;
    // Times only regrouping the tree into layers, with no frame or drawing.
    for (auto _ : state) scene.root.RebuildLayers();
}
BENCHMARK(BM_RebuildLayers);

}  // namespace

BENCHMARK_MAIN();
