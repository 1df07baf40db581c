// bench_startup: the real start of the game (shipped data, a fresh user folder, offscreen video,
// null audio), one process per sample. Reports the median and worst time from process start to
// the end of the first frame of the game stage, presented, beside an engine-only window that
// presents one frame (and the memory then: anonymous and file-backed resident pages). The game's
// samples then stay a second at the interactive title, where the memory is read again, and are
// closed (SIGTERM, which the window system's close request shares its path with): the median and
// worst time from the close request to the end of the process, with both user files checked
// complete.
//   bench_startup [samples]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "app/GameEntry.h"
#include "audio/SoundDevice.h"
#include "core/Application.h"
#include "core/Callback.h"
#include "core/PropertyMap.h"
#include "render/RenderDeviceSlot.h"
#include "headless_child.h"


namespace {

namespace fs = std::filesystem;

// ---- in the sample process ----

// "RssAnon RssFile VmRSS" in kB of this process.
std::string MemoryLine() {
    const pid_t self = ::getpid();
    return std::to_string(StatusKb(self, "RssAnon:")) + " " + std::to_string(StatusKb(self, "RssFile:")) + " " +
           std::to_string(StatusKb(self, "VmRSS:"));
}

[[noreturn]] void Report() {
    std::printf("%s\n", MemoryLine().c_str());
    std::fflush(stdout);
    std::_Exit(0);
}

VCCallback::Function gGameFrame = nullptr;
bool gGameFrameDrawn = false;

// The game's own frame hook: notes the first frame that begins in the game stage.
int32_t MeasuredFrame(void* argument) {
    const bool gameStage = GameStage == 1;
    const int32_t result = gGameFrame(argument);
    if (gameStage) gGameFrameDrawn = true;
    return result;
}

// Before the loop: wrap the frame hook the game's entry installed, and the end of the frame, where
// the first game frame is reported once it has been presented; the game runs on until it is closed.
int32_t WrapFrameHook(void*) {
    gGameFrame = HookDraw->function;
    HookDraw->function = &MeasuredFrame;
    VCApplication& app = VCApplication::Instance();
    VS_RENDER_DEVICE_SLOT slot = app.GetRenderDeviceSlot();
    slot.endFrame = [end = slot.endFrame](VCRenderDevice* device) {
        static bool reported = false;
        if (end) end(device);
        if (gGameFrameDrawn && !reported) {
            reported = true;
            std::printf("%s\n", MemoryLine().c_str());
            std::fflush(stdout);
        }
    };
    app.SetRenderDeviceSlot(slot);
    return 1;
}

int SampleGame() {
    CommandLineMap = new VCPropertyMap;
    VCCallback::Replace(HookBeforeLoop, &WrapFrameHook);
    return RunEntryAsProgram();  // the game's entry, run as main runs it
}

int32_t EngineInit(void*) { return 1; }
int32_t EngineFrame(void*) { return 1; }

int SampleEngine() {
    VCApplication& app = VCApplication::Instance();
    ApplicationInstance = &app;
    VS_RENDER_DEVICE_SLOT slot = MakeRenderDeviceSlot();
    slot.endFrame = [end = slot.endFrame](VCRenderDevice* device) {
        end(device);
        Report();  // the first frame presented
    };
    app.SetRenderDeviceSlot(slot);
    app.SetSoundDeviceSlot(VCSoundDevice::MakeApplicationSlot());
    VCCallback::Replace(HookInit, &EngineInit);
    VCCallback::Replace(HookDraw, &EngineFrame);
    if (app.Init("engine") < 0) return 1;
    app.Run();
    return 1;
}

// ---- in the measuring process ----

struct Sample {
    double ms = 0;
    long anon = 0, file = 0, total = 0;
    // The game only: at the interactive title a second later, and the close.
    long titleAnon = 0, titleTotal = 0;
    double closeMs = 0;
};

// Both files the game writes exist and read as whole XML documents.
bool UserFilesComplete(const fs::path& folder) {
    for (const char* name : {"players.xml", "game.plist"}) {
        pugi::xml_document document;
        if (!document.load_file((folder / name).c_str()) || !document.document_element()) return false;
    }
    return true;
}

bool RunSample(const std::string& self, const char* mode, Sample& sample) {
    char scratchPattern[] = "/tmp/bench_startup-XXXXXX";
    const char* scratch = ::mkdtemp(scratchPattern);
    if (!scratch) return false;
    fs::create_directories(fs::path(scratch) / "data");
    fs::create_directories(fs::path(scratch) / "run");
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int output = -1;
    const int spawned = SpawnHeadlessChild(self, mode, scratch, child, output) ? 0 : -1;
    std::string line;
    char buffer[256];
    ssize_t n = 0;
    while (spawned == 0 && (n = ::read(output, buffer, sizeof buffer)) > 0) {
        line.append(buffer, static_cast<size_t>(n));
        if (line.find('\n') != std::string::npos) break;
    }
    const auto end = std::chrono::steady_clock::now();
    const bool game = std::strcmp(mode, "--sample-game") == 0;
    bool filesComplete = true;
    int status = 0;
    if (spawned == 0 && game) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sample.titleAnon = StatusKb(child, "RssAnon:");
        sample.titleTotal = StatusKb(child, "VmRSS:");
        const auto closing = std::chrono::steady_clock::now();
        ::kill(child, SIGTERM);
        ::waitpid(child, &status, 0);
        sample.closeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
        filesComplete = UserFilesComplete(fs::path(scratch) / "data" / "Tarnwel" / "Solitaire");
    } else if (spawned == 0) {
        ::waitpid(child, &status, 0);
    }
    if (output >= 0) ::close(output);
    fs::remove_all(scratch);
    if (spawned != 0 || std::sscanf(line.c_str(), "%ld %ld %ld", &sample.anon, &sample.file, &sample.total) != 3)
        return false;
    if (!filesComplete) {
        std::fprintf(stderr, "bench_startup: the user files were not complete after the close\n");
        return false;
    }
    sample.ms = std::chrono::duration<double, std::milli>(end - start).count();
    return true;
}

void Summarize(const char* name, std::vector<Sample>& samples) {
    std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.ms < b.ms; });
    const Sample& median = samples[samples.size() / 2];
    long maxAnon = 0, maxFile = 0, maxTotal = 0;
    for (const Sample& s : samples) {
        maxAnon = std::max(maxAnon, s.anon);
        maxFile = std::max(maxFile, s.file);
        maxTotal = std::max(maxTotal, s.total);
    }
    std::printf("%-12s median %7.1f ms  worst %7.1f ms  anon %6.1f MB  file %6.1f MB  total %6.1f MB  (%zu samples)\n",
                name, median.ms, samples.back().ms, maxAnon / 1024.0, maxFile / 1024.0, maxTotal / 1024.0,
                samples.size());
    if (samples.front().closeMs <= 0) return;
    long titleAnon = 0, titleTotal = 0;
    std::vector<long> titleTotals;
    for (const Sample& s : samples) {
        titleAnon = std::max(titleAnon, s.titleAnon);
        titleTotal = std::max(titleTotal, s.titleTotal);
        titleTotals.push_back(s.titleTotal);
    }
    std::sort(titleTotals.begin(), titleTotals.end());
    std::vector<double> close;
    for (const Sample& s : samples) close.push_back(s.closeMs);
    std::sort(close.begin(), close.end());
    std::printf("%-12s anon %6.1f MB  rss %6.1f MB  (worst sample, 1 s after the first frame; median rss %.1f MB)\n",
                "at the title", titleAnon / 1024.0, titleTotal / 1024.0, titleTotals[titleTotals.size() / 2] / 1024.0);
    std::printf("%-12s median %7.1f ms  worst %7.1f ms  (close request to process end, user files complete)\n",
                "close", close[close.size() / 2], close.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--sample-game") == 0) return SampleGame();
    if (argc > 1 && std::strcmp(argv[1], "--sample-engine") == 0) return SampleEngine();
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string self = fs::canonical("/proc/self/exe").string();
    for (const char* mode : {"--sample-engine", "--sample-game"}) {
        std::vector<Sample> samples;
        for (int i = 0; i < count; ++i) {
            Sample s;
            if (!RunSample(self, mode, s)) {
                std::fprintf(stderr, "bench_startup: sample %s failed\n", mode);
                return 1;
            }
            samples.push_back(s);
        }
        Summarize(std::strcmp(mode, "--sample-game") == 0 ? "game start" : "engine only", samples);
    }
    std::printf("targets: game start <= 250 ms; at the title anonymous memory <= 50 MB, rss <= 108 MB; close <= 500 ms\n");
    return 0;
}
