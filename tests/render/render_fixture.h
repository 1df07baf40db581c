#pragma once
// Shared test setup: a render device on the recording fake, a repository over a scratch folder
// and small generated images.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Application.h"
#include "core/ResourceRepository.h"
#include "platform/FakeGpuDevice.h"
#include "render/RenderDevice.h"

namespace rendertest {

// Writes a w x h PNG filled with one RGBA colour.
void WritePng(const std::filesystem::path& path, int w, int h, uint32_t rgba = 0xffffffffu);

// A fresh scratch folder below the build's test scratch.
std::filesystem::path ScratchFolder(const std::string& name);

// Render device on the fake plus a repository published as AppRepository.
class FakeEnvironment {
public:
    explicit FakeEnvironment(const std::filesystem::path& dataFolder = {});
    ~FakeEnvironment();

    VCRenderDevice device;
    VNT::VCFakeGpuDevice* gpu = nullptr;
    VCResourceRepository repository;
    VCResourceRepository* previousRepository = nullptr;
};

}  // namespace rendertest
